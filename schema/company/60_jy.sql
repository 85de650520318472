-- Jy production: code tables, the nomenclatures (Tipo "PA" a finished
-- product's, "BASE" a base; Base names another nomenclature), the
-- productions' raw materials and the processes.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[Jy_TabAgrupamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Jy_TabAgrupamentos_Codigo] ON [dbo].[Jy_TabAgrupamentos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Jy_Nomenclatura] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [ProdutoAcabado] varchar(20) NULL,
    [Tipo] varchar(4) NULL,
    [Base] varchar(5) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Jy_Nomenclatura_Codigo] ON [dbo].[Jy_Nomenclatura] ( [Codigo] ) ON [PRIMARY];
CREATE INDEX [IDX_Jy_Nomenclatura_ProdutoAcabado] ON [dbo].[Jy_Nomenclatura] ( [ProdutoAcabado] ) ON [PRIMARY];

CREATE TABLE [dbo].[Jy_TabSeccoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Jy_TabSeccoes_Codigo] ON [dbo].[Jy_TabSeccoes] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Jy_TabItensDespesa] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Jy_TabItensDespesa_Codigo] ON [dbo].[Jy_TabItensDespesa] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Jy_TabClassificacao] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Jy_TabClassificacao_Codigo] ON [dbo].[Jy_TabClassificacao] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Jy_ProducaoMP] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Processo] varchar(8) NULL,
    [ProdutoMPrima] varchar(20) NULL,
    [Quantidade] money NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Jy_ProducaoMP_ProdutoMPrima] ON [dbo].[Jy_ProducaoMP] ( [ProdutoMPrima] ) ON [PRIMARY];

CREATE TABLE [dbo].[Jy_Producao] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Processo] varchar(8) NULL,
    [Descricao] varchar(50) NULL,
    [Data] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Jy_Producao_Processo] ON [dbo].[Jy_Producao] ( [Processo] ) ON [PRIMARY];
