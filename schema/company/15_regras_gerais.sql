-- What the general business rules read: situation notes, the listing
-- addresses of customers and suppliers,
-- the customers' and suppliers' notes, the Multibanco configuration, the
-- backup history, blocked lots, products refused to customers and the
-- products of the subscription and advertising contracts.

-- The note shown when a situation blocks a record (Movimenta 0).
ALTER TABLE [dbo].[TabSituacao] ADD [NotaBloqueio] varchar(255) NULL;

-- The address each listing of a customer or supplier is sent to
-- (CodigoListagem "001" account statement, "002" balance confirmation,
-- "003" debit/credit notes confirmation, "004" overdue notices).
CREATE TABLE [dbo].[ClientesMoradasListagens] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [CodigoListagem] varchar(3) NULL,
    [CodigoMorada] varchar(3) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ClientesMoradasListagens_Cliente] ON [dbo].[ClientesMoradasListagens] ( [Cliente], [CodigoListagem] ) ON [PRIMARY];

CREATE TABLE [dbo].[ForneceMoradasListagens] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Fornecedor] varchar(10) NULL,
    [CodigoListagem] varchar(3) NULL,
    [CodigoMorada] varchar(3) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ForneceMoradasListagens_Fornecedor] ON [dbo].[ForneceMoradasListagens] ( [Fornecedor], [CodigoListagem] ) ON [PRIMARY];

-- Free notes of the customer's and supplier's records.
ALTER TABLE [dbo].[Clientes] ADD [Observa] text NULL;
ALTER TABLE [dbo].[Fornece] ADD [Observa] text NULL;

-- The company's Multibanco entity and how references are made (one row;
-- a blank Entidade: no references).
CREATE TABLE [dbo].[ConfigSIBS] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Entidade] varchar(5) NULL,
    [SubEntidade] varchar(3) NULL,
    [CortaNumero] int NULL,
    [CortaAno] int NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Backups and restores of the company database, every value as text.
CREATE TABLE [dbo].[Log_DB] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Accao] varchar(20) NULL,
    [Data] varchar(10) NULL,
    [Hora] varchar(5) NULL,
    [Ficheiro] varchar(255) NULL,
    [Utilizador] varchar(2) NULL,
    [Posto] varchar(50) NULL,
    [Modulo] varchar(50) NULL
) ON [PRIMARY];

-- 1: the lot may not move (null counts as 0).
ALTER TABLE [dbo].[TabLotes] ADD [Bloqueado] smallint NULL;

-- Products a customer may not be given: a product, or a class of products
-- (an empty Produto; a blank Grupo, Familia or SubFamilia matches any).
CREATE TABLE [dbo].[ProdutosCliente] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [Produto] varchar(15) NULL,
    [Grupo] varchar(10) NULL,
    [Familia] varchar(10) NULL,
    [SubFamilia] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ProdutosCliente_Cliente] ON [dbo].[ProdutosCliente] ( [Cliente], [Produto] ) ON [PRIMARY];

-- Products of the advertising and subscription contracts.
CREATE TABLE [dbo].[SelkitPublicidadeProdutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumContrato] varchar(10) NULL,
    [ProdutoPub] varchar(15) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[SelkitAssinaturasProdutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumContrato] varchar(10) NULL,
    [ProdutoAss] varchar(15) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];
