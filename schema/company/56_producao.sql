-- Production: batches (their description is the product's), the
-- nomenclature's finished products, instant nomenclatures, processes and
-- equipment (Utilizadores: the users' codes each followed by ";", empty for
-- every user).
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[Lotes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Lote] varchar(10) NULL,
    [Produto] varchar(20) NULL,
    [Quantidade] money NULL,
    [DataFabrico] varchar(10) NULL,
    [DataValidade] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Lotes_Lote] ON [dbo].[Lotes] ( [Lote] ) ON [PRIMARY];
CREATE INDEX [IDX_Lotes_Produto] ON [dbo].[Lotes] ( [Produto] ) ON [PRIMARY];

CREATE TABLE [dbo].[nomenclatura] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [ProdutoAcabado] varchar(20) NULL,
    [DescProdutoAcabado] varchar(50) NULL,
    [Componente] varchar(20) NULL,
    [Quantidade] money NULL
) ON [PRIMARY];

CREATE INDEX [IDX_nomenclatura_ProdutoAcabado] ON [dbo].[nomenclatura] ( [ProdutoAcabado] ) ON [PRIMARY];

CREATE TABLE [dbo].[NomenclaturaInstantanea] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Produto] varchar(20) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_NomenclaturaInstantanea_Codigo] ON [dbo].[NomenclaturaInstantanea] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Prod_Processos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Processo] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [DataInicio] varchar(10) NULL,
    [DataPrevista] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Prod_Processos_Processo] ON [dbo].[Prod_Processos] ( [Processo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Prod_Equipamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizadores] varchar(2000) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Prod_Equipamentos_Codigo] ON [dbo].[Prod_Equipamentos] ( [Codigo] ) ON [PRIMARY];
