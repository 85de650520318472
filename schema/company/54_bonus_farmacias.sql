-- Bonus movements, the restaurant's invoice products, the credit module's
-- items (a value or a percentage) and the pharmacies.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[MovBonus] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Numero] varchar(8) NULL,
    [Cliente] varchar(10) NULL,
    [Bonus] money NULL,
    [DataMov] varchar(10) NULL,
    [DataValidade] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovBonus_Numero] ON [dbo].[MovBonus] ( [Numero] ) ON [PRIMARY];

CREATE TABLE [dbo].[ProdutosFacturaREST] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    [Descricao] varchar(50) NULL,
    [DataInicial] varchar(10) NULL,
    [DataFinal] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ProdutosFacturaREST_Codigo] ON [dbo].[ProdutosFacturaREST] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Pelnor_TabItens] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Tipo] varchar(1) NULL,
    [Valor] money NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Pelnor_TabItens_Codigo] ON [dbo].[Pelnor_TabItens] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Farmacias] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Farmacias_Codigo] ON [dbo].[Farmacias] ( [Codigo] ) ON [PRIMARY];
