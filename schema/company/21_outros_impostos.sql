-- Other per-product taxes beside VAT: the taxes, their definitions per
-- product, the list of taxes each customer and supplier is charged, the taxes
-- charged on each document line and summed per document, and those of
-- process lines.

-- The other taxes; Descricao is what a document's tax summary prints.
CREATE TABLE [dbo].[ImpostosConfig] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Descricao] varchar(100) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_ImpostosConfig_Codigo] ON [dbo].[ImpostosConfig] ( [Codigo] ) ON [PRIMARY];

-- One tax of one product. ValorUnitario above 0: that amount per unit.
-- Otherwise Incid_Iliquido 1 (from the gross value) and Incid_Desconto 1
-- (less the line's discount) make the Factors percentages applied in turn;
-- with neither, the Factors multiply the quantity. ValorResulSujeitoIVA 1:
-- the tax bears the line's VAT (else MotivoIseIva is its exemption reason);
-- CalculaPrecoZero 0: not charged on a line of price 0. ConvertePV1 to
-- ConvertePV7 multiply the tax per unit under sale prices 1 to 7.
CREATE TABLE [dbo].[ProdutosImpostos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Produto] varchar(15) NULL,
    [Codigo] varchar(10) NULL,
    [ValorUnitario] money NULL,
    [Factor1] money NULL,
    [Factor2] money NULL,
    [Factor3] money NULL,
    [Incid_Iliquido] smallint NULL,
    [Incid_Desconto] smallint NULL,
    [ValorResulSujeitoIVA] smallint NULL,
    [CalculaPrecoZero] smallint NULL,
    [MotivoIseIva] varchar(5) NULL,
    [ConvertePV1] money NULL,
    [ConvertePV2] money NULL,
    [ConvertePV3] money NULL,
    [ConvertePV4] money NULL,
    [ConvertePV5] money NULL,
    [ConvertePV6] money NULL,
    [ConvertePV7] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ProdutosImpostos_Produto] ON [dbo].[ProdutosImpostos] ( [Produto] ) ON [PRIMARY];

-- The taxes a customer or supplier is charged, each entry behind a "§": a
-- customer's the tax code; a supplier's the code, one separator, then the
-- Act_UPC and Processa flags ("S" or "N").
ALTER TABLE [dbo].[Clientes] ADD [Impostos] varchar(500) NULL;
ALTER TABLE [dbo].[Fornece] ADD [Impostos] varchar(500) NULL;

-- The other taxes charged on a document line (Identifica is the line's), one
-- row per line and tax. Processa "S": the tax counts in the document's taxes;
-- Act_UPC "S": it is an expense of a supplier's stock-entry line.
CREATE TABLE [dbo].[ImpostosMovProduto] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Produto] varchar(15) NULL,
    [Identifica] varchar(50) NULL,
    [CodigoImposto] varchar(10) NULL,
    [ValorUnitario] money NULL,
    [Factor1] money NULL,
    [Factor2] money NULL,
    [Factor3] money NULL,
    [Incidencia] money NULL,
    [Imposto] money NULL,
    [ValorIVA] money NULL,
    [TaxaIVA] money NULL,
    [TabIVA] varchar(2) NULL,
    [MotivoIseIva] varchar(5) NULL,
    [Processa] varchar(1) NULL,
    [Act_UPC] varchar(1) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ImpostosMovProduto_Documento] ON [dbo].[ImpostosMovProduto] ( [Tipo], [Numero], [Ano], [CliFor], [Terceiro] ) ON [PRIMARY];
CREATE INDEX [IDX_ImpostosMovProduto_Identifica] ON [dbo].[ImpostosMovProduto] ( [Identifica] ) ON [PRIMARY];

-- The line taxes of annulled documents, as they were.
CREATE TABLE [dbo].[LOG_ImpostosMovProduto] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Produto] varchar(15) NULL,
    [Identifica] varchar(50) NULL,
    [CodigoImposto] varchar(10) NULL,
    [ValorUnitario] money NULL,
    [Factor1] money NULL,
    [Factor2] money NULL,
    [Factor3] money NULL,
    [Incidencia] money NULL,
    [Imposto] money NULL,
    [ValorIVA] money NULL,
    [TaxaIVA] money NULL,
    [TabIVA] varchar(2) NULL,
    [MotivoIseIva] varchar(5) NULL,
    [Processa] varchar(1) NULL,
    [Act_UPC] varchar(1) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_LOG_ImpostosMovProduto_Documento] ON [dbo].[LOG_ImpostosMovProduto] ( [Tipo], [Numero], [Ano], [CliFor], [Terceiro] ) ON [PRIMARY];

-- A document's other taxes, one row per tax code: the total, its incidence,
-- the VAT it bears, and the part that bears VAT over four slots of VAT codes
-- (IncidIVA the taxed amount, ValIVA its VAT).
CREATE TABLE [dbo].[ImpostosMovTerceiro] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [CodigoImposto] varchar(10) NULL,
    [Incidencia] money NULL,
    [Imposto] money NULL,
    [TabIVA1] varchar(2) NULL,
    [TaxaIVA1] money NULL,
    [IncidIVA1] money NULL,
    [ValIVA1] money NULL,
    [TabIVA2] varchar(2) NULL,
    [TaxaIVA2] money NULL,
    [IncidIVA2] money NULL,
    [ValIVA2] money NULL,
    [TabIVA3] varchar(2) NULL,
    [TaxaIVA3] money NULL,
    [IncidIVA3] money NULL,
    [ValIVA3] money NULL,
    [TabIVA4] varchar(2) NULL,
    [TaxaIVA4] money NULL,
    [IncidIVA4] money NULL,
    [ValIVA4] money NULL,
    [ValorIVA] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ImpostosMovTerceiro_Documento] ON [dbo].[ImpostosMovTerceiro] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];

-- The lines of process documents (MovProcessos).
CREATE TABLE [dbo].[MovProcessosLinhas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(10) NULL,
    [Numero] varchar(10) NULL,
    [Ano] varchar(4) NULL,
    [Identifica] varchar(50) NULL,
    [Produto] varchar(15) NULL,
    [Descricao] varchar(50) NULL,
    [Quantidade] money NULL,
    [Preco] money NULL,
    [ValorIliquido] money NULL,
    [ValorDesconto] money NULL,
    [TabIva] varchar(2) NULL,
    [TaxaIva] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovProcessosLinhas_Documento] ON [dbo].[MovProcessosLinhas] ( [Tipo], [Numero], [Ano], [Identifica] ) ON [PRIMARY];

-- The other taxes of a process line, one row per line and tax.
CREATE TABLE [dbo].[MovProcessosImpostos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(10) NULL,
    [Numero] varchar(10) NULL,
    [Ano] varchar(4) NULL,
    [Identifica] varchar(50) NULL,
    [CodigoImposto] varchar(10) NULL,
    [ValorUnitario] money NULL,
    [Imposto] money NULL,
    [ValorIVA] money NULL,
    [TaxaIVA] money NULL,
    [TabIVA] varchar(2) NULL,
    [MotivoIseIva] varchar(5) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovProcessosImpostos_Documento] ON [dbo].[MovProcessosImpostos] ( [Tipo], [Numero], [Ano], [Identifica] ) ON [PRIMARY];
