-- Where the company reaches outside databases: its identity in the
-- inter-company exchange and the maintenance program's database. Passwords
-- are kept as the suite keeps them (scrambled).

-- First row: the company's exchange code and its head office's, and the
-- server and credentials of the exchange database.
CREATE TABLE [dbo].[QueltComNet_Config] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [CodigoSEDE] varchar(4) NULL,
    -- the number kept while a company identifies itself
    [CodigoTMP] varchar(10) NULL,
    [Servidor] varchar(50) NULL,
    [Login] varchar(50) NULL,
    [Password] varchar(50) NULL
) ON [PRIMARY];

-- First row: the maintenance program's server, company and credentials.
CREATE TABLE [dbo].[WKelvor] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Servidor] varchar(50) NULL,
    [Empresa] varchar(50) NULL,
    [Utilizador] varchar(50) NULL,
    [Password] varchar(50) NULL
) ON [PRIMARY];
