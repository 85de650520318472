-- Tenders: the code tables and the processes.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[CONTabDocumentosLinhas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONTabDocumentosLinhas_Codigo] ON [dbo].[CONTabDocumentosLinhas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[CONTabSituacoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONTabSituacoes_Codigo] ON [dbo].[CONTabSituacoes] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[ConTabModelosImp] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ConTabModelosImp_Codigo] ON [dbo].[ConTabModelosImp] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[CONTabFases] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONTabFases_Codigo] ON [dbo].[CONTabFases] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[CONTabConcorre] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONTabConcorre_Codigo] ON [dbo].[CONTabConcorre] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[CONTabClassificaProc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONTabClassificaProc_Codigo] ON [dbo].[CONTabClassificaProc] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[CONTabOportunidades] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONTabOportunidades_Codigo] ON [dbo].[CONTabOportunidades] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[CONMovProcessos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [ProcessoNumero] varchar(15) NULL,
    [ProcessoDescricao] varchar(50) NULL,
    [Cliente] varchar(10) NULL,
    [ClienteDescricaoOficial] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONMovProcessos_ProcessoNumero] ON [dbo].[CONMovProcessos] ( [ProcessoNumero] ) ON [PRIMARY];

CREATE TABLE [dbo].[CONTabAgrupamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CONTabAgrupamentos_Codigo] ON [dbo].[CONTabAgrupamentos] ( [Codigo] ) ON [PRIMARY];
