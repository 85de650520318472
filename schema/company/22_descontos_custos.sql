-- Discounts and costs: the discount table of customers and products
-- (TabDescontos), the financial discounts by customer and product and by
-- classes (TabDescontosFinanceiros, TabDescontosFinanceirosPatamares), the
-- manual changes of a product's average cost (MovProdutoAlteraPMC), the
-- withholding of a receipt line, and the indexes the cost walks, the
-- discount table and the customer balance read by.

-- One agreement of a customer for a product: where (warehouse codes, each
-- followed by ";"), for which movement types (empty: all), when (dates
-- "yyyy-mm-dd", both empty: no period; hours "hh:mm", "00:00" to "00:00" the
-- whole day) and from which stock on (ControloQuant above 0). PrecoDesc "P"
-- grants the price, "D" the discounts, "T" both; the price is PrecoDigit or
-- else sale price PrecoPro ("1" to "7"); DescCli or DescPro not empty take
-- the customer's or the product's discounts instead of the typed ones.
CREATE TABLE [dbo].[TabDescontos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [Produto] varchar(15) NULL,
    [Armazem] varchar(255) NULL,
    [Tipo] varchar(255) NULL,
    [DataInicial] varchar(10) NULL,
    [DataFinal] varchar(10) NULL,
    [HoraIni] varchar(5) NULL,
    [HoraFim] varchar(5) NULL,
    [ControloQuant] money NULL,
    [PrecoDesc] varchar(1) NULL,
    [PrecoDigit] money NULL,
    [PrecoPro] varchar(1) NULL,
    [Desc1Digit] money NULL,
    [Desc2Digit] money NULL,
    [Desc3Digit] money NULL,
    [DescCli] varchar(1) NULL,
    [DescPro] varchar(1) NULL,
    [DescontoValor] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabDescontos_ClienteProduto] ON [dbo].[TabDescontos] ( [Cliente], [Produto] ) ON [PRIMARY];

-- The financial discount (a percentage) of a customer for a product.
CREATE TABLE [dbo].[TabDescontosFinanceiros] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [Produto] varchar(15) NULL,
    [DescontoFinanceiro] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabDescontosFinanceiros_ClienteProduto] ON [dbo].[TabDescontosFinanceiros] ( [Cliente], [Produto] ) ON [PRIMARY];

-- The financial discount of a tier: the customer's and the product's
-- group, family and subfamily it applies to (empty: any).
CREATE TABLE [dbo].[TabDescontosFinanceirosPatamares] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [GrupoCli] varchar(10) NULL,
    [FamiliaCli] varchar(10) NULL,
    [SubFamiliaCli] varchar(10) NULL,
    [GrupoPro] varchar(10) NULL,
    [FamiliaPro] varchar(10) NULL,
    [SubFamiliaPro] varchar(10) NULL,
    [DescontoFinanceiro] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- A manual change of a product's average cost, carried by the MovProduto
-- line whose Identifica is IdentificaMP on the date Data.
CREATE TABLE [dbo].[MovProdutoAlteraPMC] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Produto] varchar(15) NULL,
    [Data] varchar(10) NULL,
    [IdentificaMP] varchar(50) NULL,
    [PMCusto] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovProdutoAlteraPMC_ProdutoData] ON [dbo].[MovProdutoAlteraPMC] ( [Produto], [Data] ) ON [PRIMARY];

-- The withholding a receipt line settles besides its value and discount.
ALTER TABLE [dbo].[LinRec] ADD [ValorIRS_Integra] money NULL;

-- A product's lines in date order, and its entries in a warehouse.
CREATE INDEX [IDX_MovProduto_CodigoData] ON [dbo].[MovProduto] ( [Codigo], [Data], [NumRegisto] ) ON [PRIMARY];
CREATE INDEX [IDX_MovProduto_CodigoArmazemStk] ON [dbo].[MovProduto] ( [Codigo], [Armazem], [AfectaStk], [Data], [NumRegisto] ) ON [PRIMARY];
-- A customer's documents from a year on.
CREATE INDEX [IDX_MovCliente_CodigoAno] ON [dbo].[MovCliente] ( [Codigo], [Ano] ) ON [PRIMARY];
