-- The small shared code tables that the lookups read and this program does
-- not maintain: routes, transporters, product and supplier classifications,
-- tills, ticket printers, displays, delegates, packaging, stock breaks,
-- reasons, tabled discounts, points-card types and cards, late-payment
-- processes, stored observations, and the users' rights on movement types.
-- A row is real when its NumRegisto is above 0.

CREATE TABLE [dbo].[TabRotas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabRotas_Codigo] ON [dbo].[TabRotas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabTransportadores] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabTransportadores_Codigo] ON [dbo].[TabTransportadores] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabClassProdutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabClassProdutos_Codigo] ON [dbo].[TabClassProdutos] ( [Codigo] ) ON [PRIMARY];

-- Tills, ticket printers and displays: two-character codes.
CREATE TABLE [dbo].[Caixas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Caixas_Codigo] ON [dbo].[Caixas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[ImpTaloes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ImpTaloes_Codigo] ON [dbo].[ImpTaloes] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabDisplay] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabDisplay_Codigo] ON [dbo].[TabDisplay] ( [Codigo] ) ON [PRIMARY];

-- Delegates; ID_QueltComNet is the file-exchange code (empty: no partner).
CREATE TABLE [dbo].[Delegados] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL,
    [ID_QueltComNet] varchar(20) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Delegados_Codigo] ON [dbo].[Delegados] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabClassificaFornecedores] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabClassificaFornecedores_Codigo] ON [dbo].[TabClassificaFornecedores] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabEmbalagens] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabEmbalagens_Codigo] ON [dbo].[TabEmbalagens] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabRoturas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabRoturas_Codigo] ON [dbo].[TabRoturas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabMotivos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabMotivos_Codigo] ON [dbo].[TabMotivos] ( [Codigo] ) ON [PRIMARY];

-- A code naming a set of three line discounts.
CREATE TABLE [dbo].[TabDescontosTabelados] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Desconto1] money NULL,
    [Desconto2] money NULL,
    [Desconto3] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabDescontosTabelados_Codigo] ON [dbo].[TabDescontosTabelados] ( [Codigo] ) ON [PRIMARY];

-- Points cards and their types. A card belongs to one customer; its
-- situation (TabSituacao) says whether it may move points, its validity
-- dates ("yyyy-mm-dd", both days inside, NULL no limit) when. The type's
-- period is one of the period codes of the points rules ("0", "7", "15",
-- "30", "90", "120", "180", "360").
CREATE TABLE [dbo].[PontosTiposCartoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL,
    [Periodicidade] varchar(5) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PontosTiposCartoes_Codigo] ON [dbo].[PontosTiposCartoes] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[PontosCartoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumCartao] varchar(20) NULL,
    [TipoCartao] varchar(3) NULL,
    [Cliente] varchar(10) NULL,
    [Situacao] varchar(3) NULL,
    [DataValidadeInicial] varchar(10) NULL,
    [DataValidadeFinal] varchar(10) NULL,
    -- 1 = the customer's default card
    [CartaoDefault] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PontosCartoes_NumCartao] ON [dbo].[PontosCartoes] ( [NumCartao] ) ON [PRIMARY];
CREATE INDEX [IDX_PontosCartoes_Cliente] ON [dbo].[PontosCartoes] ( [Cliente], [NumCartao] ) ON [PRIMARY];

-- Late-payment processes: several document rows may carry one process.
CREATE TABLE [dbo].[ProcessoDocsMora] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Processo] varchar(10) NULL,
    [Observa] varchar(100) NULL,
    [DataFinal] datetime NULL,
    [Documento] varchar(20) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ProcessoDocsMora_Processo] ON [dbo].[ProcessoDocsMora] ( [Processo] ) ON [PRIMARY];

-- Stored observation texts, offered to the observation boxes.
CREATE TABLE [dbo].[HistoricoOBS] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Observa] varchar(255) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- The movement types a user (Util) may use; a user without rows may use all.
CREATE TABLE [dbo].[TabTipoMovUtilizador] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(5) NULL,
    [Util] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabTipoMovUtilizador_Util] ON [dbo].[TabTipoMovUtilizador] ( [Util], [Tipo] ) ON [PRIMARY];

-- The legal norm of each VAT-exemption reason, listed beside its wording.
ALTER TABLE [dbo].[TabMotivosIseIva] ADD [Norma] varchar(255) NULL;
