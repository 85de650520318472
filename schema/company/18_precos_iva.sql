-- What the price, VAT and settlement rules read beside the documents: the
-- VAT codes' inclusion, inherent rate and services flag, the VAT-code
-- equivalences of warehouses and customers, works and their quotations,
-- tabled and tier discounts, the settlement links between documents and
-- their cash-basis VAT split.

-- Incluido 1: prices under the code include VAT; TaxaInerente: the inherent
-- (intra-community) rate, 0 for none; IvaServicos 1: a rate of services.
ALTER TABLE [dbo].[TabIva] ADD [Incluido] smallint NULL;
ALTER TABLE [dbo].[TabIva] ADD [TaxaInerente] money NULL;
ALTER TABLE [dbo].[TabIva] ADD [IvaServicos] smallint NULL;

-- The VAT code a warehouse uses in place of a code.
CREATE TABLE [dbo].[ArmazensIVAS] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Armazem] varchar(3) NULL,
    [TabIva] varchar(2) NULL,
    [TabIvaEquivalencia] varchar(2) NULL
) ON [PRIMARY];

-- The VAT code a customer is charged in place of a code.
CREATE TABLE [dbo].[ClientesTabIVA] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [TabIva] varchar(2) NULL,
    [TabIvaEquivalente] varchar(2) NULL
) ON [PRIMARY];

-- Works (construction jobs): the customer, the type and the quotation.
CREATE TABLE [dbo].[Obras] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumObra] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Cliente] varchar(10) NULL,
    [TipoObra] varchar(5) NULL,
    [NumeroDocOrcamento] varchar(8) NULL,
    [AnoDocOrcamento] varchar(4) NULL
) ON [PRIMARY];

-- Works types; Precario names the Produtos price column ("PrecoStock": the
-- customer's own price level).
CREATE TABLE [dbo].[TabTipoObra] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL,
    [Precario] varchar(30) NULL
) ON [PRIMARY];

-- Product lines of quotations.
CREATE TABLE [dbo].[MovOrcamentoProdutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumeroDoc] varchar(8) NULL,
    [AnoDoc] varchar(4) NULL,
    [Produto] varchar(15) NULL,
    [Preco] money NULL,
    [Desconto1] money NULL,
    [Desconto2] money NULL,
    [Desconto3] money NULL
) ON [PRIMARY];

-- Tier discounts by customer class, product discount code, movement type
-- and price band (both ends included).
CREATE TABLE [dbo].[TabPatamaresDescontos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [TipoPatamarCliente] varchar(20) NULL,
    [PatamarCliente] varchar(10) NULL,
    [CodigoDesconto] varchar(10) NULL,
    [TipoMovimento] varchar(3) NULL,
    [LimiteMinimoPreco] money NULL,
    [LimiteMaximoPreco] money NULL,
    [DescontoVenda1] money NULL,
    [DescontoVenda2] money NULL,
    [DescontoVenda3] money NULL
) ON [PRIMARY];

-- Settlement links: one row per pair of documents settled against each
-- other (side 0 and side 1); AValor is the amount settled.
CREATE TABLE [dbo].[Atribui] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo0] varchar(3) NULL,
    [Num0] varchar(8) NULL,
    [Ano0] varchar(4) NULL,
    [Data0] varchar(10) NULL,
    [Tipo1] varchar(3) NULL,
    [Num1] varchar(8) NULL,
    [Ano1] varchar(4) NULL,
    [Data1] varchar(10) NULL,
    [AValor] money NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL,
    [DocManual] smallint NULL,
    [Identifica] varchar(38) NULL
) ON [PRIMARY];

-- The cash-basis VAT split of settlements: per settled document and VAT code.
CREATE TABLE [dbo].[AtribuiIvaCaixa] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo0] varchar(3) NULL,
    [Num0] varchar(8) NULL,
    [Ano0] varchar(4) NULL,
    [Tipo1] varchar(3) NULL,
    [Num1] varchar(8) NULL,
    [Ano1] varchar(4) NULL,
    [TabIva] varchar(2) NULL,
    [TaxIva] money NULL,
    [Incidencia] money NULL,
    [Montante] money NULL,
    [DescontoPP] money NULL,
    [OutImpostosSemIva] money NULL,
    [DescontoFinanceiro] money NULL,
    [ValorIRS] money NULL,
    [Processado] varchar(1) NULL,
    [Identifica] varchar(38) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];
