-- The subscriptions and advertising module's tables that the lookups read:
-- responsibles, colours, modules, columns, pages, editions, contract and
-- complaint types, the products and the contracts. A row is real when its
-- NumRegisto is above 0; codes keep room for codes longer than their width.

-- Responsibles.
CREATE TABLE [dbo].[SelkitTabResponsaveis] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabResponsaveis_Codigo] ON [dbo].[SelkitTabResponsaveis] ( [Codigo] ) ON [PRIMARY];

-- Colours.
CREATE TABLE [dbo].[SelkitTabCores] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabCores_Codigo] ON [dbo].[SelkitTabCores] ( [Codigo] ) ON [PRIMARY];

-- Modules.
CREATE TABLE [dbo].[SelkitTabModulos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabModulos_Codigo] ON [dbo].[SelkitTabModulos] ( [Codigo] ) ON [PRIMARY];

-- Columns.
CREATE TABLE [dbo].[SelkitTabColunas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabColunas_Codigo] ON [dbo].[SelkitTabColunas] ( [Codigo] ) ON [PRIMARY];

-- Pages.
CREATE TABLE [dbo].[SelkitTabPaginas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabPaginas_Codigo] ON [dbo].[SelkitTabPaginas] ( [Codigo] ) ON [PRIMARY];

-- Editions.
CREATE TABLE [dbo].[SelkitTabEdicoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabEdicoes_Codigo] ON [dbo].[SelkitTabEdicoes] ( [Codigo] ) ON [PRIMARY];

-- Contract types of subscriptions.
CREATE TABLE [dbo].[SelkitTabTiposContratosAss] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabTiposContratosAss_Codigo] ON [dbo].[SelkitTabTiposContratosAss] ( [Codigo] ) ON [PRIMARY];

-- Contract types of advertising.
CREATE TABLE [dbo].[SelkitTabTiposContratosPub] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabTiposContratosPub_Codigo] ON [dbo].[SelkitTabTiposContratosPub] ( [Codigo] ) ON [PRIMARY];

-- Complaint types of subscriptions.
CREATE TABLE [dbo].[SelkitTabTiposReclamacoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabTiposReclamacoes_Codigo] ON [dbo].[SelkitTabTiposReclamacoes] ( [Codigo] ) ON [PRIMARY];

-- Advertising products.
CREATE TABLE [dbo].[SelkitTabProdutosPub] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [ProdutoPub] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabProdutosPub_ProdutoPub] ON [dbo].[SelkitTabProdutosPub] ( [ProdutoPub] ) ON [PRIMARY];

-- Subscription products.
CREATE TABLE [dbo].[SelkitTabProdutosAss] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [ProdutoAss] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitTabProdutosAss_ProdutoAss] ON [dbo].[SelkitTabProdutosAss] ( [ProdutoAss] ) ON [PRIMARY];

-- Advertising contracts; dates "yyyy-mm-dd".
CREATE TABLE [dbo].[SelkitPublicidade] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumContrato] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Cliente] varchar(10) NULL,
    [Situacao] varchar(1) NULL,
    [DataInicial] varchar(10) NULL,
    [DataFinal] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitPublicidade_NumContrato] ON [dbo].[SelkitPublicidade] ( [NumContrato] ) ON [PRIMARY];

-- Subscription contracts; dates "yyyy-mm-dd".
CREATE TABLE [dbo].[SelkitAssinaturas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumContrato] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Cliente] varchar(10) NULL,
    [Situacao] varchar(1) NULL,
    [DataInicial] varchar(10) NULL,
    [DataFinal] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_SelkitAssinaturas_NumContrato] ON [dbo].[SelkitAssinaturas] ( [NumContrato] ) ON [PRIMARY];
