-- Budgets: the three price tables' products, the budgets and their autos.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[ORCTabPrecosSimples] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(15) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ORCTabPrecosSimples_Codigo] ON [dbo].[ORCTabPrecosSimples] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[OrcTabPrecosCompostos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(15) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_OrcTabPrecosCompostos_Codigo] ON [dbo].[OrcTabPrecosCompostos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[OrcTabPrecosConjuntos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(15) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_OrcTabPrecosConjuntos_Codigo] ON [dbo].[OrcTabPrecosConjuntos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[OrcOrcamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [OrcamentoNumero] varchar(10) NULL,
    [OrcamentoSerie] varchar(5) NULL,
    [OrcamentoDescricao] varchar(50) NULL,
    [Cliente] varchar(10) NULL,
    [ClienteDescricao] varchar(50) NULL,
    [Data] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_OrcOrcamentos_OrcamentoNumero] ON [dbo].[OrcOrcamentos] ( [OrcamentoNumero] ) ON [PRIMARY];

CREATE TABLE [dbo].[OrcOrcamentosAutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [OrcamentoNumero] varchar(10) NULL,
    [OrcamentoSerie] varchar(5) NULL,
    [Auto] varchar(4) NULL,
    [AutoDescricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_OrcOrcamentosAutos_Auto] ON [dbo].[OrcOrcamentosAutos] ( [Auto] ) ON [PRIMARY];
