-- What the reflection of a journal entry reads in the accounting database:
-- the templates of the main accounts (one row a branch, linked to its parent
-- by path), the VAT codes and their rates, and the chart of accounts. Account
-- codes are kept with dots (ContaCP, contacp) and without them (ContaSP,
-- contasp, contaprincipalsp).
CREATE TABLE [dbo].[templatesreflexaoramos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [contaprincipalsp] varchar(20) NULL,
    [tipo] int NULL,
    [path] varchar(255) NULL,
    [pathrelative] varchar(255) NULL,
    [contacp] varchar(20) NULL,
    [contasp] varchar(20) NULL,
    [percreflex] money NULL,
    [acerto1] int NULL,
    [NaoSomaPai] int NULL,
    [afecta] varchar(1) NULL,
    [diario] varchar(5) NULL,
    [codiva] varchar(4) NULL,
    [contaiva] varchar(20) NULL,
    [descricao] varchar(100) NULL,
    [DescritivoPrincipal] int NULL,
    [SinalRecap] int NULL,
    [podealterar] int NULL
) ON [PRIMARY];

CREATE INDEX [IDX_templatesreflexaoramos_conta] ON [dbo].[templatesreflexaoramos] ( [contaprincipalsp], [tipo], [path] ) ON [PRIMARY];

-- A VAT code of the accounting (codigo) and the rate it takes (codiva, a
-- code of taxasiva).
CREATE TABLE [dbo].[CodigosIVA] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL,
    [codiva] varchar(4) NULL
) ON [PRIMARY];

-- A VAT rate in percent; incluido 1: its amounts include the VAT;
-- combustiveis 1: a fuel rate, of whose VAT ValImposto percent is deductible.
CREATE TABLE [dbo].[taxasiva] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL,
    [taxa] money NULL,
    [incluido] smallint NULL,
    [combustiveis] smallint NULL,
    [ValImposto] money NULL
) ON [PRIMARY];

-- The chart of accounts; Tipo "M" an account that takes movements;
-- contribuinte the tax number of the account's entity.
CREATE TABLE [dbo].[Contas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [ContaCP] varchar(20) NULL,
    [ContaSP] varchar(20) NULL,
    [Titulo] varchar(50) NULL,
    [Tipo] varchar(1) NULL,
    [contribuinte] varchar(15) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Contas_ContaSP] ON [dbo].[Contas] ( [ContaSP] ) ON [PRIMARY];
