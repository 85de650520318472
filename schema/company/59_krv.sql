-- KRV agriculture: the company's code tables (the means are with the VAT
-- rights; departments and programmes are in the accounting database).
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[KRV_TabFamiliasMeios] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabFamiliasMeios_Codigo] ON [dbo].[KRV_TabFamiliasMeios] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabZonas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabZonas_Codigo] ON [dbo].[KRV_TabZonas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabFreguesias] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabFreguesias_Codigo] ON [dbo].[KRV_TabFreguesias] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabConcelhos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabConcelhos_Codigo] ON [dbo].[KRV_TabConcelhos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabTiposColheitas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabTiposColheitas_Codigo] ON [dbo].[KRV_TabTiposColheitas] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabTiposSementeiras] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabTiposSementeiras_Codigo] ON [dbo].[KRV_TabTiposSementeiras] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabEncarregados] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabEncarregados_Codigo] ON [dbo].[KRV_TabEncarregados] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabTerras] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabTerras_Codigo] ON [dbo].[KRV_TabTerras] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_TabTiposContratos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_TabTiposContratos_Codigo] ON [dbo].[KRV_TabTiposContratos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[KRV_Contratos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Ano] varchar(4) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_KRV_Contratos_Codigo] ON [dbo].[KRV_Contratos] ( [Codigo] ) ON [PRIMARY];
