-- PRF: plots, labels, categories and calibres.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[PRFTabParcelas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PRFTabParcelas_Codigo] ON [dbo].[PRFTabParcelas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[PRFTabEtiquetas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PRFTabEtiquetas_Codigo] ON [dbo].[PRFTabEtiquetas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[PRFTabCategorias] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PRFTabCategorias_Codigo] ON [dbo].[PRFTabCategorias] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[PRFTabCalibres] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PRFTabCalibres_Codigo] ON [dbo].[PRFTabCalibres] ( [Codigo] ) ON [PRIMARY];
