-- Code tables: warehouses, movement types, countries and postal codes.

-- Warehouses; codes are three characters ("7" is typed for "007").
CREATE TABLE [dbo].[Armazens] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL,
    -- first line of the heading printed for the warehouse
    [Linha1] varchar(100) NULL,
    -- 1 = the warehouse controls no stock
    [IgnoraCtrlExistencia] smallint NULL,
    -- tax region of a document without any VAT code
    [ClassificacaoIvaIsento] varchar(10) NULL,
    -- the warehouse as a loading place of transport documents
    [Carga_EntregaID] varchar(20) NULL,
    [Carga_ArmazemDescricao] varchar(50) NULL,
    [Carga_Localizacao] varchar(50) NULL,
    [Carga_Morada] varchar(100) NULL,
    [Carga_Rua] varchar(100) NULL,
    [Carga_Policia] varchar(20) NULL,
    [Carga_Localidade] varchar(50) NULL,
    [Carga_CodPostal] varchar(10) NULL,
    [Carga_Distrito] varchar(50) NULL,
    [Carga_Pais] varchar(5) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_Armazens_Codigo] ON [dbo].[Armazens] ( [Codigo] ) ON [PRIMARY];

-- Movement (document) types, three-character codes.
-- Modulo: "FC"/"CL" customer documents, "FF"/"FO" supplier documents,
-- "ST" stock, "BA" bank, "CA" cash. Afecta* are two-character effects
-- ("D+", "C+", "S+", "E+", "NA"...). Flags are smallint, 1 = on.
CREATE TABLE [dbo].[TabTipoMov] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL,
    -- last number given, eight digits
    [UltNumero] varchar(8) NULL,
    [IncrementaMes] smallint NULL,
    [Observa] varchar(255) NULL,
    [Modulo] varchar(2) NULL,
    [AfectaCli] varchar(2) NULL,
    [AfectaFor] varchar(2) NULL,
    [AfectaStk] varchar(2) NULL,
    [AfectaCaixa] varchar(2) NULL,
    [AfectaBan] varchar(2) NULL,
    [AfectaIVA] varchar(2) NULL,
    -- SAF-T class ("FT", "FS", "RC"...; "@@@" for none)
    [TipoMovClassifica] varchar(3) NULL,
    [RecClassificaAnt2018] varchar(3) NULL,
    [Recibo] smallint NULL,
    [GuiaTransp] smallint NULL,
    [Autorizacao] smallint NULL,
    [IvaCaixa] smallint NULL,
    [ControloHash] smallint NULL,
    [CopiaDocumentoOriginal] smallint NULL,
    [CopiaDocumentoOriginal_Manual] smallint NULL,
    [CopiaDocumentoOriginal_Integrado] smallint NULL,
    [CopiaDocumentoOriginal_ConfirmaEnvioWebS] smallint NULL,
    [AutoFacturacao] smallint NULL,
    [DocTranspEnviaAT] smallint NULL,
    [DocContaTerc] smallint NULL,
    [PedeDadosTransp] smallint NULL,
    [Saft_DocResumo] smallint NULL,
    [MotivoIseIVA] varchar(5) NULL,
    [Adiantamento] smallint NULL,
    [CodigoEDI] varchar(10) NULL,
    -- printing: copies proposed, layouts of the first and second copy
    [Vias] smallint NULL,
    [ImpDoc] varchar(10) NULL,
    [ImpDoc2Via] varchar(10) NULL,
    [Situacao] varchar(3) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_TabTipoMov_Codigo] ON [dbo].[TabTipoMov] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabPais] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_TabPais_Codigo] ON [dbo].[TabPais] ( [Codigo] ) ON [PRIMARY];

-- Postal codes: one row per code and street, so a code may repeat.
CREATE TABLE [dbo].[TabPostal] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    -- the locality
    [Descricao] varchar(50) NULL,
    [Rua] varchar(100) NULL,
    [Distrito] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabPostal_Codigo] ON [dbo].[TabPostal] ( [Codigo] ) ON [PRIMARY];

-- One row per postal code, so that a document joined to it by its code
-- stays one row.
CREATE VIEW [dbo].[v_TabPostal] AS
    Select Codigo, Min(Descricao) as Descricao from TabPostal Group by Codigo;
