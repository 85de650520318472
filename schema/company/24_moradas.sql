-- The further delivery addresses of customers and suppliers, as their entry
-- windows keep them. Codigo is three characters, a number left-padded with
-- "0"; "000" stands for the address of the entity's own record and has no
-- row. TipoMorada is "T" (only for transport data) or "N". The widths are
-- those the windows enforce; empty fields are empty texts.
CREATE TABLE [dbo].[ClientesMoradas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL DEFAULT (''),
    [Codigo] varchar(3) NULL DEFAULT (''),
    [Descricao] varchar(50) NULL DEFAULT (''),
    [Deferencia] varchar(20) NULL DEFAULT (''),
    [Morada] varchar(50) NULL DEFAULT (''),
    [Local] varchar(50) NULL DEFAULT (''),
    [CodPost] varchar(10) NULL DEFAULT (''),
    [Rua] varchar(50) NULL DEFAULT (''),
    [Policia] varchar(20) NULL DEFAULT (''),
    [Telefone] varchar(30) NULL DEFAULT (''),
    [Telemovel] varchar(30) NULL DEFAULT (''),
    [Fax] varchar(30) NULL DEFAULT (''),
    [Observa] text NULL DEFAULT (''),
    [Latitude] varchar(20) NULL DEFAULT (''),
    [Longitude] varchar(20) NULL DEFAULT (''),
    [Altitude] varchar(20) NULL DEFAULT (''),
    [TipoMorada] varchar(1) NULL DEFAULT (''),
    [Utilizador] varchar(2) NULL DEFAULT (''),
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_ClientesMoradas_Cliente] ON [dbo].[ClientesMoradas] ( [Cliente], [Codigo] ) ON [PRIMARY];

-- The supplier's addresses keep no geographic position.
CREATE TABLE [dbo].[ForneceMoradas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Fornece] varchar(10) NULL DEFAULT (''),
    [Codigo] varchar(3) NULL DEFAULT (''),
    [Descricao] varchar(50) NULL DEFAULT (''),
    [Deferencia] varchar(20) NULL DEFAULT (''),
    [Morada] varchar(50) NULL DEFAULT (''),
    [Local] varchar(50) NULL DEFAULT (''),
    [CodPost] varchar(10) NULL DEFAULT (''),
    [Rua] varchar(50) NULL DEFAULT (''),
    [Policia] varchar(20) NULL DEFAULT (''),
    [Telefone] varchar(30) NULL DEFAULT (''),
    [Telemovel] varchar(30) NULL DEFAULT (''),
    [Fax] varchar(30) NULL DEFAULT (''),
    [Observa] text NULL DEFAULT (''),
    [TipoMorada] varchar(1) NULL DEFAULT (''),
    [Utilizador] varchar(2) NULL DEFAULT (''),
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_ForneceMoradas_Fornece] ON [dbo].[ForneceMoradas] ( [Fornece], [Codigo] ) ON [PRIMARY];

-- The address a receipt line was made for; an address that documents or
-- receipt lines name is not deleted, and these indexes answer that check.
ALTER TABLE [dbo].[LinRec] ADD [CodigoMorada] varchar(3) NULL;

CREATE INDEX [IDX_MovCliente_Morada] ON [dbo].[MovCliente] ( [Codigo], [CodigoMorada] ) ON [PRIMARY];
CREATE INDEX [IDX_MovFornece_Morada] ON [dbo].[MovFornece] ( [Codigo], [CodigoMorada] ) ON [PRIMARY];
CREATE INDEX [IDX_LinRec_Morada] ON [dbo].[LinRec] ( [clifor], [terceiro], [CodigoMorada] ) ON [PRIMARY];
