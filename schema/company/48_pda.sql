-- The handheld (PDA) tables: the server's export job fills them for one
-- salesman (Vendedor) before the program writes his handheld files; the
-- program only reads them. NumRegisto is the number of the row the job
-- copied (rows above 0 are counted; 0 or Null are written, not counted).
-- Exact types only (money, int, varchar, datetime): no value takes an
-- exponent form in the files.

-- PDA_Config: the salesman's handheld settings, one row per salesman.
CREATE TABLE [dbo].[PDA_Config] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Armazem] varchar(10) NULL,
    [TabDescontosMandaDataVazia] varchar(5) NULL,
    [TipoPreco] varchar(5) NULL,
    [Preco] varchar(5) NULL,
    [TipoDesconto] varchar(5) NULL,
    [Desconto1] varchar(5) NULL,
    [Desconto2] varchar(5) NULL,
    [Desconto3] varchar(5) NULL,
    [DecimaisPreco] varchar(5) NULL,
    [DecimaisQuantidade] varchar(5) NULL,
    [DecimaisGeral] varchar(5) NULL,
    [VendedorDescricao] varchar(60) NULL,
    [Fornecedor_CodigoQEM] varchar(10) NULL,
    [Fornecedor_Contribuinte] varchar(20) NULL,
    [NomeEmpresa] varchar(100) NULL,
    [AlteraPrecos] varchar(5) NULL,
    [AlteraDescontos] varchar(5) NULL,
    [TipoREC] varchar(10) NULL,
    [UltNumeroREC] varchar(20) NULL,
    [MovimentaClientesBloqueados] varchar(5) NULL,
    [Cabecalho1] varchar(100) NULL,
    [Cabecalho2] varchar(100) NULL,
    [Cabecalho3] varchar(100) NULL,
    [Cabecalho4] varchar(100) NULL,
    [Cabecalho5] varchar(100) NULL,
    [Cabecalho6] varchar(100) NULL,
    [Cabecalho7] varchar(100) NULL,
    [TipoREC1] varchar(10) NULL,
    [UltNumeroREC1] varchar(20) NULL,
    [AlterarNumeroRecibo] varchar(5) NULL,
    [PermiteEliminarRecibos] varchar(5) NULL,
    [PermiteMovimentarPrecoVendaZero] varchar(5) NULL,
    [FornecedorDefault] varchar(20) NULL,
    [ProdutoDefault] varchar(30) NULL,
    [Subcentro] varchar(100) NULL,
    [ArmazemDescricao] varchar(100) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Config_Vendedor] ON [dbo].[PDA_Config] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Clientes: the salesman's customers.
CREATE TABLE [dbo].[PDA_Clientes] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(100) NULL,
    [Deferencia] varchar(40) NULL,
    [Morada] varchar(100) NULL,
    [Localidade] varchar(100) NULL,
    [CodigoPostal] varchar(82) NULL,
    [Contribuinte] varchar(30) NULL,
    [Situacao] varchar(5) NULL,
    [Telefone] varchar(60) NULL,
    [Telemovel] varchar(60) NULL,
    [Fax] varchar(60) NULL,
    [Email] varchar(150) NULL,
    [Precario] varchar(5) NULL,
    [LimiteCredito] money NULL,
    [Desconto1] money NULL,
    [Desconto2] money NULL,
    [Desconto3] money NULL,
    [Saldo] money NULL,
    [NumVornak] varchar(20) NULL,
    [DecValor] int NULL,
    [DecDesc] int NULL,
    [DecIva] int NULL,
    [DecMerLin] int NULL,
    [DecDescLin] int NULL,
    [DecIvaLin] int NULL,
    [DecMerGeral] int NULL,
    [DecDescGeral] int NULL,
    [DecIvaGeral] int NULL,
    [DecTotalGeral] int NULL,
    [ArreValor] int NULL,
    [ArreDesc] int NULL,
    [ArreIva] int NULL,
    [ArreMerLin] int NULL,
    [ArreDescLin] int NULL,
    [ArreIvaLin] int NULL,
    [ArreMerGeral] int NULL,
    [ArreDescGeral] int NULL,
    [ArreIvaGeral] int NULL,
    [ArreTotalGeral] int NULL,
    [FormulaIVA] varchar(5) NULL,
    [Diversos] varchar(5) NULL,
    [CodigoPostal_Codigo] varchar(20) NULL,
    [CondPag] varchar(12) NULL,
    [Grupo] varchar(70) NULL,
    [Familia] varchar(70) NULL,
    [Subfamilia] varchar(70) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Clientes_Vendedor] ON [dbo].[PDA_Clientes] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Produtos: the salesman's products with prices, discounts, costs and stock.
CREATE TABLE [dbo].[PDA_Produtos] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Codigo] varchar(30) NULL,
    [Descricao] varchar(100) NULL,
    [Situacao] varchar(5) NULL,
    [Unidade] varchar(10) NULL,
    [IvaIncluido] varchar(5) NULL,
    [TaxaIva] money NULL,
    [PrecoVenda1] money NULL,
    [PrecoVenda2] money NULL,
    [PrecoVenda3] money NULL,
    [PrecoVenda4] money NULL,
    [Desconto1] money NULL,
    [Desconto2] money NULL,
    [Desconto3] money NULL,
    [Lote] varchar(5) NULL,
    [Existencia] money NULL,
    [QtyConverteEtiquetas] money NULL,
    [UltPrecoCompra] money NULL,
    [UltPrecoCusto] money NULL,
    [PrecoMedioCusto] money NULL,
    [PrecoVenda5] money NULL,
    [PrecoVenda6] money NULL,
    [PrecoVenda7] money NULL,
    [ValorImposto] money NULL,
    [TabIva] varchar(5) NULL,
    [Grupo] varchar(70) NULL,
    [Familia] varchar(70) NULL,
    [Subfamilia] varchar(70) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Produtos_Vendedor] ON [dbo].[PDA_Produtos] ( [Vendedor] ) ON [PRIMARY];

-- PDA_ArmazensExistencia: stock by product, warehouse and batch.
CREATE TABLE [dbo].[PDA_ArmazensExistencia] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Produto] varchar(30) NULL,
    [Armazem] varchar(10) NULL,
    [Lote] varchar(20) NULL,
    [DataFabrico] varchar(20) NULL,
    [DataValidade] varchar(20) NULL,
    [Existencia] money NULL,
    [Localizacao] varchar(20) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_ArmazensExistencia_Vendedor] ON [dbo].[PDA_ArmazensExistencia] ( [Vendedor] ) ON [PRIMARY];

-- PDA_MovCliente: the customers' documents with their open balance.
CREATE TABLE [dbo].[PDA_MovCliente] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Cliente] varchar(20) NULL,
    [Data] datetime NULL,
    [DataVenc] varchar(20) NULL,
    [Tipo] varchar(70) NULL,
    [Numero] varchar(20) NULL,
    [Afecta] int NULL,
    [TotalDoc] money NULL,
    [SaldoDoc] money NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_MovCliente_Vendedor] ON [dbo].[PDA_MovCliente] ( [Vendedor] ) ON [PRIMARY];

-- PDA_MovProduto: the customers' product lines.
CREATE TABLE [dbo].[PDA_MovProduto] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Cliente] varchar(20) NULL,
    [Produto] varchar(30) NULL,
    [Data] datetime NULL,
    [Tipo] varchar(70) NULL,
    [Numero] varchar(20) NULL,
    [AfectaStk] int NULL,
    [AfectaCli] int NULL,
    [Quantidade] money NULL,
    [Preco] money NULL,
    [Desconto1] money NULL,
    [Desconto2] money NULL,
    [Desconto3] money NULL,
    [Bonus] varchar(5) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_MovProduto_Vendedor] ON [dbo].[PDA_MovProduto] ( [Vendedor] ) ON [PRIMARY];

-- PDA_TabDescontos: price and discount promotions.
CREATE TABLE [dbo].[PDA_TabDescontos] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Cliente] varchar(20) NULL,
    [Produto] varchar(30) NULL,
    [Armazem] varchar(10) NULL,
    [DataInicial] datetime NULL,
    [DataFinal] datetime NULL,
    [PrecoDesc] varchar(5) NULL,
    [PrecoDigit] money NULL,
    [Desc1Digit] money NULL,
    [Desc2Digit] money NULL,
    [Desc3Digit] money NULL,
    [DescCli] varchar(5) NULL,
    [DescPro] varchar(5) NULL,
    [PrecoPro] varchar(5) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_TabDescontos_Vendedor] ON [dbo].[PDA_TabDescontos] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Bonus: bonuses.
CREATE TABLE [dbo].[PDA_Bonus] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Codigo] varchar(30) NULL,
    [Armazem] varchar(10) NULL,
    [DataInicial] datetime NULL,
    [DataFinal] datetime NULL,
    [Cliente] varchar(20) NULL,
    [Produto] varchar(30) NULL,
    [FormulaAcumulativa] varchar(5) NULL,
    [FormulaPatamar] varchar(5) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Bonus_Vendedor] ON [dbo].[PDA_Bonus] ( [Vendedor] ) ON [PRIMARY];

-- PDA_BonusPatamares: the tiers of the bonuses.
CREATE TABLE [dbo].[PDA_BonusPatamares] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Codigo] varchar(30) NULL,
    [LimiteMinimo] money NULL,
    [LimiteMaximo] money NULL,
    [BonusQuantidade] money NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_BonusPatamares_Vendedor] ON [dbo].[PDA_BonusPatamares] ( [Vendedor] ) ON [PRIMARY];

-- PDA_TabObjectivos: the salesman's objectives by product and period.
CREATE TABLE [dbo].[PDA_TabObjectivos] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [DataInicial] datetime NULL,
    [DataFinal] datetime NULL,
    [Produto] varchar(30) NULL,
    [Quantidade] money NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_TabObjectivos_Vendedor] ON [dbo].[PDA_TabObjectivos] ( [Vendedor] ) ON [PRIMARY];

-- PDA_PagaComo: payment methods.
CREATE TABLE [dbo].[PDA_PagaComo] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_PagaComo_Vendedor] ON [dbo].[PDA_PagaComo] ( [Vendedor] ) ON [PRIMARY];

-- PDA_ClienteProdutos: the products listed for each customer.
CREATE TABLE [dbo].[PDA_ClienteProdutos] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Cliente] varchar(20) NULL,
    [Produto] varchar(30) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_ClienteProdutos_Vendedor] ON [dbo].[PDA_ClienteProdutos] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Obras: works and their customers.
CREATE TABLE [dbo].[PDA_Obras] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [ObraNumero] varchar(20) NULL,
    [ObraDescricao] varchar(100) NULL,
    [Cliente] varchar(20) NULL,
    [ClienteDescricao] varchar(100) NULL,
    [ObraDataInicio] datetime NULL,
    [ObraDataPrevista] datetime NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Obras_Vendedor] ON [dbo].[PDA_Obras] ( [Vendedor] ) ON [PRIMARY];

-- PDA_ObrasEmpregados: employees.
CREATE TABLE [dbo].[PDA_ObrasEmpregados] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Empregado] varchar(10) NULL,
    [Descricao] varchar(100) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_ObrasEmpregados_Vendedor] ON [dbo].[PDA_ObrasEmpregados] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Vet_TabAnimais: animals.
CREATE TABLE [dbo].[PDA_Vet_TabAnimais] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [NumSanitario] varchar(22) NULL,
    [Descricao] varchar(100) NULL,
    [Tipo] varchar(100) NULL,
    [Raca] varchar(100) NULL,
    [Activo] varchar(5) NULL,
    [ProprietarioActual] varchar(20) NULL,
    [DiasQuebraParto] int NULL,
    [DiasGestacao] int NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Vet_TabAnimais_Vendedor] ON [dbo].[PDA_Vet_TabAnimais] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Vet_TabSemen: semen entries.
CREATE TABLE [dbo].[PDA_Vet_TabSemen] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [NumSanitario] varchar(22) NULL,
    [Descricao] varchar(100) NULL,
    [Tipo] varchar(100) NULL,
    [Raca] varchar(100) NULL,
    [Activo] varchar(5) NULL,
    [Fornecedor] varchar(20) NULL,
    [Produto] varchar(30) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Vet_TabSemen_Vendedor] ON [dbo].[PDA_Vet_TabSemen] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Vet_TabTipoMov: veterinary movement types and their series.
CREATE TABLE [dbo].[PDA_Vet_TabTipoMov] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Tipo] varchar(10) NULL,
    [Descricao] varchar(60) NULL,
    [UltNumero] int NULL,
    [UltData] datetime NULL,
    [UltHash] varchar(400) NULL,
    [AfectaCli] int NULL,
    [AfectaStk] int NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Vet_TabTipoMov_Vendedor] ON [dbo].[PDA_Vet_TabTipoMov] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Vet_Vendedores: veterinary salesmen and inseminators.
CREATE TABLE [dbo].[PDA_Vet_Vendedores] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(100) NULL,
    [ArmazemINS] varchar(10) NULL,
    [CodigoInseminador] varchar(10) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Vet_Vendedores_Vendedor] ON [dbo].[PDA_Vet_Vendedores] ( [Vendedor] ) ON [PRIMARY];

-- PDA_Vet_MovProduto: movements recorded for animals.
CREATE TABLE [dbo].[PDA_Vet_MovProduto] (
    [NumRegisto] numeric(18,0) NULL,
    [Vendedor] varchar(2) NULL,
    [Data] datetime NULL,
    [Cliente] varchar(20) NULL,
    [Movimento] varchar(10) NULL,
    [NumSanitario_ANIMAl] varchar(22) NULL,
    [NumSanitario_Semen] varchar(22) NULL,
    [Patologia] varchar(100) NULL,
    [Produto] varchar(30) NULL,
    [ProdutoDescricao] varchar(100) NULL,
    [Quantidade] money NULL,
    [Preco] money NULL,
    [DescontoPer1] money NULL,
    [DescontoPer2] money NULL,
    [DescontoPer3] money NULL,
    [IvaTaxa] money NULL
) ON [PRIMARY];
CREATE INDEX [IDX_PDA_Vet_MovProduto_Vendedor] ON [dbo].[PDA_Vet_MovProduto] ( [Vendedor] ) ON [PRIMARY];
