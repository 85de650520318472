-- The hotel module's tables that the lookups read. A price list holds its
-- code once per price.

-- Departments.
CREATE TABLE [dbo].[HotelTabDepartamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabDepartamentos_Codigo] ON [dbo].[HotelTabDepartamentos] ( [Codigo] ) ON [PRIMARY];

-- Sub-departments.
CREATE TABLE [dbo].[HotelTabSubDepartamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabSubDepartamentos_Codigo] ON [dbo].[HotelTabSubDepartamentos] ( [Codigo] ) ON [PRIMARY];

-- Services and products.
CREATE TABLE [dbo].[HotelTabServicosProdutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabServicosProdutos_Codigo] ON [dbo].[HotelTabServicosProdutos] ( [Codigo] ) ON [PRIMARY];

-- Rooms.
CREATE TABLE [dbo].[HotelTabQuartos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabQuartos_Codigo] ON [dbo].[HotelTabQuartos] ( [Codigo] ) ON [PRIMARY];

-- Marital states.
CREATE TABLE [dbo].[HotelTabEstadoCivil] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabEstadoCivil_Codigo] ON [dbo].[HotelTabEstadoCivil] ( [Codigo] ) ON [PRIMARY];

-- Kinds of identification document.
CREATE TABLE [dbo].[HotelTabTiposID] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabTiposID_Codigo] ON [dbo].[HotelTabTiposID] ( [Codigo] ) ON [PRIMARY];

-- Languages.
CREATE TABLE [dbo].[HotelTabIdiomas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabIdiomas_Codigo] ON [dbo].[HotelTabIdiomas] ( [Codigo] ) ON [PRIMARY];

-- Nationalities.
CREATE TABLE [dbo].[HotelTabNacionalidades] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabNacionalidades_Codigo] ON [dbo].[HotelTabNacionalidades] ( [Codigo] ) ON [PRIMARY];

-- Guests.
CREATE TABLE [dbo].[HotelTabHospedes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabHospedes_Codigo] ON [dbo].[HotelTabHospedes] ( [Codigo] ) ON [PRIMARY];

-- Natures of reservations.
CREATE TABLE [dbo].[HotelTabNaturezaReservas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabNaturezaReservas_Codigo] ON [dbo].[HotelTabNaturezaReservas] ( [Codigo] ) ON [PRIMARY];

-- Types of reservations.
CREATE TABLE [dbo].[HotelTabTiposReservas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabTiposReservas_Codigo] ON [dbo].[HotelTabTiposReservas] ( [Codigo] ) ON [PRIMARY];

-- Situations of reservations.
CREATE TABLE [dbo].[HotelTabSituacaoReservas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabSituacaoReservas_Codigo] ON [dbo].[HotelTabSituacaoReservas] ( [Codigo] ) ON [PRIMARY];

-- Price lists, one row per price.
CREATE TABLE [dbo].[HotelTabPrecos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Preco] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HotelTabPrecos_Codigo] ON [dbo].[HotelTabPrecos] ( [Codigo] ) ON [PRIMARY];
