-- The code tables that the table lookups read: labels and shipping modes,
-- product equivalences, links, suppliers' references and bar codes,
-- currencies, situations, delivery addresses, payment forms, banks and
-- accounts, salespeople, pumps, collectors, EDI delivery places, orders,
-- units, and the groups, families and subfamilies of products, customers
-- and suppliers. Code tables hold Codigo and Descricao; a row is real when
-- its NumRegisto is above 0.

-- Label layouts and shipping modes.
CREATE TABLE [dbo].[TabExpedicoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabExpedicoes_Codigo] ON [dbo].[TabExpedicoes] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[SelkitTabModoExpedicao] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[SelkitTabEtiquetas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[Etiquetas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[Etiq] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Equivalent products: a base product and one of its equivalents per row.
-- Interactividade 0: a product typed in a lookup tells the user it has
-- equivalents.
CREATE TABLE [dbo].[ProdutosEquivalentes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [ProdutoBase] varchar(15) NULL,
    [ProdutoEquivalente] varchar(15) NULL,
    [Interactividade] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ProdutosEquivalentes_Base] ON [dbo].[ProdutosEquivalentes] ( [ProdutoBase] ) ON [PRIMARY];
CREATE INDEX [IDX_ProdutosEquivalentes_Equivalente] ON [dbo].[ProdutosEquivalentes] ( [ProdutoEquivalente] ) ON [PRIMARY];

-- Product links: the components of a product.
CREATE TABLE [dbo].[Composicao] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Produto] varchar(15) NULL,
    [Componente] varchar(15) NULL,
    [Quantidade] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Composicao_Produto] ON [dbo].[Composicao] ( [Produto] ) ON [PRIMARY];

-- A supplier's own reference of a product.
CREATE TABLE [dbo].[ProdutosOutrosDados] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Produto] varchar(15) NULL,
    [Fornecedor] varchar(10) NULL,
    [RefProduto] varchar(30) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ProdutosOutrosDados_Ref] ON [dbo].[ProdutosOutrosDados] ( [Fornecedor], [RefProduto] ) ON [PRIMARY];

-- Bar codes; ProdutoBase is the product a code identifies.
CREATE TABLE [dbo].[ProdutosCodigosBarras] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [CodigoBarras] varchar(30) NULL,
    [ProdutoBase] varchar(15) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ProdutosCodigosBarras_Codigo] ON [dbo].[ProdutosCodigosBarras] ( [CodigoBarras] ) ON [PRIMARY];

-- Currencies; Valor is the exchange rate, to six decimals.
CREATE TABLE [dbo].[Cambios] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Abreviatura] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Valor] float NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Cambios_Codigo] ON [dbo].[Cambios] ( [Codigo] ) ON [PRIMARY];

-- Situations of customers and suppliers (Movimenta 1: may be used in
-- movements) and the document situations of the contracts module.
CREATE TABLE [dbo].[TabSituacao] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL,
    [Movimenta] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[PRVTabSituacoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- EDI delivery places of customers, by EAN code.
CREATE TABLE [dbo].[EDI_ClientesMoradas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [Codigo_EAN] varchar(13) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Payment forms, banks, bank-account types and the company's bank
-- accounts (Banco is a Bancos code).
CREATE TABLE [dbo].[PagaComo] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[Bancos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabTipBanConta] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[ContaBan] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Conta] varchar(25) NULL,
    [Banco] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [TipoConta] varchar(5) NULL,
    [Nib] varchar(21) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Salespeople, fuel pumps and collectors.
CREATE TABLE [dbo].[TabVendedor] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabBombas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabCobradores] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Supplier orders beside the customer orders; both headers carry the
-- entity's description and the order's situation.
CREATE TABLE [dbo].[ForMovEnc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumEnc] varchar(10) NULL,
    [Fornecedor] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Situacao] varchar(3) NULL,
    [Data] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ForMovEnc_NumEnc] ON [dbo].[ForMovEnc] ( [NumEnc] ) ON [PRIMARY];

ALTER TABLE [dbo].[CliMovEnc] ADD [Descricao] varchar(50) NULL;
ALTER TABLE [dbo].[CliMovEnc] ADD [Situacao] varchar(3) NULL;

-- Units of measure and the other units.
CREATE TABLE [dbo].[TabUnidades] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[OutUnidades] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Groups, families and subfamilies of products, customers and suppliers.
CREATE TABLE [dbo].[TabGrupoPro] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabGrupoCli] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabGrupoFor] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabFamPro] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabFamCli] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabFamFor] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabSubFamPro] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabSubFamCli] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TabSubFamFor] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- The situation of a VAT code, for the users' situation filter.
ALTER TABLE [dbo].[TabIva] ADD [Situacao] varchar(3) NULL;
