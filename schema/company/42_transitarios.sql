-- The freight-forwarding and shipping-agency tables that the lookups read:
-- shippers, ships, items (TabItem by code, CliItem by item and customer),
-- origins, forwarders, the agency's items and the routes.

-- Shippers.
CREATE TABLE [dbo].[TransitExpedidores] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TransitExpedidores_Codigo] ON [dbo].[TransitExpedidores] ( [Codigo] ) ON [PRIMARY];

-- The forwarders' ships.
CREATE TABLE [dbo].[TransitNavios] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TransitNavios_Codigo] ON [dbo].[TransitNavios] ( [Codigo] ) ON [PRIMARY];

-- The shipping agency's ships.
CREATE TABLE [dbo].[BorvanNavios] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_BorvanNavios_Codigo] ON [dbo].[BorvanNavios] ( [Codigo] ) ON [PRIMARY];

-- Items.
CREATE TABLE [dbo].[TabItem] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabItem_Codigo] ON [dbo].[TabItem] ( [Codigo] ) ON [PRIMARY];

-- Customers' items.
CREATE TABLE [dbo].[CliItem] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Item] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Cliente] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CliItem_Item] ON [dbo].[CliItem] ( [Item] ) ON [PRIMARY];

-- Origins.
CREATE TABLE [dbo].[TransitProcedencias] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TransitProcedencias_Codigo] ON [dbo].[TransitProcedencias] ( [Codigo] ) ON [PRIMARY];

-- Freight forwarders.
CREATE TABLE [dbo].[TransitTransitarios] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TransitTransitarios_Codigo] ON [dbo].[TransitTransitarios] ( [Codigo] ) ON [PRIMARY];

-- The shipping agency's items.
CREATE TABLE [dbo].[BorvanItems] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_BorvanItems_Codigo] ON [dbo].[BorvanItems] ( [Codigo] ) ON [PRIMARY];

-- Routes.
CREATE TABLE [dbo].[TransitTabRotas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TransitTabRotas_Codigo] ON [dbo].[TransitTabRotas] ( [Codigo] ) ON [PRIMARY];
