-- What the inter-company exchange messages read: the exchange settings'
-- taxpayer number and equivalence switch (the own and the head office's
-- codes wide enough for the codes partners use, the identification's
-- temporary code of 50), the
-- transaction types, the order headers' party and address columns, the
-- supplier and customer order lines, the salesmen's orders and the
-- requisitions of a document.
ALTER TABLE [dbo].[QueltComNet_Config] ALTER COLUMN [Codigo] varchar(20) NULL;
ALTER TABLE [dbo].[QueltComNet_Config] ALTER COLUMN [CodigoSEDE] varchar(20) NULL;
ALTER TABLE [dbo].[QueltComNet_Config] ALTER COLUMN [CodigoTMP] varchar(50) NULL;
ALTER TABLE [dbo].[QueltComNet_Config] ADD
    [Contribuinte] varchar(20) NULL,
    [CriaEquivalenciaNovosProdutos] smallint NULL;

-- One row per transaction code: the description a sending shows and puts
-- into its text messages, and the one a reception shows.
CREATE TABLE [dbo].[QueltComNet_TiposTransaccoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [DescricaoEnvia] varchar(100) NULL,
    [DescricaoRecebe] varchar(100) NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_QueltComNet_TiposTransaccoes_Codigo] ON [dbo].[QueltComNet_TiposTransaccoes] ( [Codigo] ) ON [PRIMARY];

-- Supplier orders: the supplier and the address as the order keeps them.
ALTER TABLE [dbo].[ForMovEnc] ADD
    [CodFornece] varchar(10) NULL,
    [DataPedido] varchar(10) NULL,
    [Morada] varchar(100) NULL,
    [Local] varchar(50) NULL,
    [CodPostal] varchar(10) NULL,
    [Deferencia] varchar(50) NULL,
    [Contribuinte] varchar(20) NULL,
    [Observa] text NULL,
    [Armazem] varchar(3) NULL;

-- Lines of a supplier order; TipoMov "P" is a product line.
CREATE TABLE [dbo].[ForLinEnc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumEnc] varchar(10) NULL,
    [TipoMov] varchar(1) NULL,
    [CodProduto] varchar(15) NULL,
    [Descricao] varchar(100) NULL,
    [Quantidade] money NULL,
    [DescC1] money NULL,
    [DescC2] money NULL,
    [DescC3] money NULL,
    [IvaTabCompra] varchar(2) NULL,
    [IvaTaxaCompra] money NULL,
    [UnidadeCompra] varchar(3) NULL,
    [Observa] text NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ForLinEnc_NumEnc] ON [dbo].[ForLinEnc] ( [NumEnc] ) ON [PRIMARY];

-- Customer orders: the customer and the address as the order keeps them.
ALTER TABLE [dbo].[CliMovEnc] ADD
    [CodCliente] varchar(10) NULL,
    [DataPedido] varchar(10) NULL,
    [Morada] varchar(100) NULL,
    [Local] varchar(50) NULL,
    [CodPostal] varchar(10) NULL,
    [Deferencia] varchar(50) NULL,
    [Contribuinte] varchar(20) NULL,
    [Observa] text NULL,
    [Armazem] varchar(3) NULL;

-- Lines of a customer order; TipoMov "P" is a product line.
CREATE TABLE [dbo].[CliLinEnc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumEnc] varchar(10) NULL,
    [TipoMov] varchar(1) NULL,
    [CodProduto] varchar(15) NULL,
    [Descricao] varchar(100) NULL,
    [Quantidade] money NULL,
    [Desc1] money NULL,
    [Desc2] money NULL,
    [Desc3] money NULL,
    [IvaTabVenda] varchar(2) NULL,
    [IvaTaxaVenda] money NULL,
    [UnidadeVenda] varchar(3) NULL,
    [ObsLinha] text NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CliLinEnc_NumEnc] ON [dbo].[CliLinEnc] ( [NumEnc] ) ON [PRIMARY];

-- Orders taken by salesmen: the header and its lines.
CREATE TABLE [dbo].[VendEncCab] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumEnc] varchar(10) NULL,
    [Data] varchar(10) NULL,
    [Cliente] varchar(10) NULL,
    [Vendedor] varchar(2) NULL,
    [Observa] text NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_VendEncCab_NumEnc] ON [dbo].[VendEncCab] ( [NumEnc] ) ON [PRIMARY];

CREATE TABLE [dbo].[VendEncCli] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumEnc] varchar(10) NULL,
    [Produto] varchar(15) NULL,
    [Quantidade] money NULL,
    [Desc1] money NULL,
    [Desc2] money NULL,
    [Desc3] money NULL,
    [Observa] varchar(255) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_VendEncCli_NumEnc] ON [dbo].[VendEncCli] ( [NumEnc] ) ON [PRIMARY];

-- Requisitions, each row naming the document (TipoSTK, NumSTK, AnoSTK) that
-- orders it from its supplier.
CREATE TABLE [dbo].[ReqPedidos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [TipoSTK] varchar(3) NULL,
    [NumSTK] varchar(8) NULL,
    [AnoSTK] varchar(4) NULL,
    [Fornece] varchar(10) NULL,
    [Produto] varchar(15) NULL,
    [Descricao] varchar(100) NULL,
    [Quantidade] money NULL,
    [PrecoCompra] money NULL,
    [DescC1] money NULL,
    [DescC2] money NULL,
    [DescC3] money NULL,
    [IvaTabC] varchar(2) NULL,
    [IvaTxC] money NULL,
    [Utilizador] varchar(2) NULL,
    [datasys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ReqPedidos_Documento] ON [dbo].[ReqPedidos] ( [TipoSTK], [NumSTK], [AnoSTK] ) ON [PRIMARY];

-- Partners' product codes: a partner's code (ProdutoFicheiro) of a customer
-- mapped to the own product (Produto); rows with an empty Cliente register
-- an own product under its own code.
CREATE TABLE [dbo].[QueltComNetProdutosEquivalencias] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [ProdutoFicheiro] varchar(50) NULL,
    [Produto] varchar(15) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_QueltComNetProdutosEquivalencias_Produto] ON [dbo].[QueltComNetProdutosEquivalencias] ( [Produto] ) ON [PRIMARY];
CREATE INDEX [IDX_QueltComNetProdutosEquivalencias_Cliente] ON [dbo].[QueltComNetProdutosEquivalencias] ( [Cliente], [ProdutoFicheiro] ) ON [PRIMARY];

-- Pairs of customer and document type whose documents are not exported.
CREATE TABLE [dbo].[QueltComNet_ConfigClienteTipos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [TipoMov] varchar(3) NULL
) ON [PRIMARY];

-- Reference tables prepared for the central node, one settings row per key
-- (table name + customer; Automatico "N": not on an automatic request) and
-- the prepared rows under the key, with the columns of every kind of table.
CREATE TABLE [dbo].[QueltComNetTabelasEnviar] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Chave] varchar(60) NULL,
    [Automatico] varchar(1) NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[QueltComNetTabelasEnviarRegistos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Chave] varchar(60) NULL,
    [Accao] varchar(1) NULL,
    [Codigo] varchar(15) NULL,
    [Descricao] varchar(100) NULL,
    [OutroDiscritivo] varchar(100) NULL,
    [PrecoVenda] money NULL,
    [Desc1] money NULL,
    [Desc2] money NULL,
    [Desc3] money NULL,
    [TaxaIVA] money NULL,
    [IvaIncluido] smallint NULL,
    [PromoPreco] money NULL,
    [PromoDesc1] money NULL,
    [PromoDataInicial] varchar(10) NULL,
    [PromoDataFinal] varchar(10) NULL,
    [Existencia] money NULL,
    [PrecoPublico] money NULL,
    [Categoria] varchar(50) NULL,
    [LimiteMinimo] money NULL,
    [LimiteMaximo] money NULL,
    [Bonus] money NULL,
    [Localizacao] varchar(50) NULL,
    [TipoTransporte] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_QueltComNetTabelasEnviarRegistos_Chave] ON [dbo].[QueltComNetTabelasEnviarRegistos] ( [Chave], [Codigo] ) ON [PRIMARY];

-- The order portal's tables per key (customer + table name): enabled when
-- Activo is "SIM", the products chosen by a stored SELECT statement.
CREATE TABLE [dbo].[QueltComNetTabelasEnviar_EncoQEM] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Chave] varchar(60) NULL,
    [Activo] varchar(3) NULL,
    [SelectEnviar] text NULL
) ON [PRIMARY];

-- Receipts taken on salesmen's handhelds, and veterinary movements of users,
-- until they are processed and sent.
CREATE TABLE [dbo].[PDA_Recibos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Vendedor] varchar(2) NULL,
    [Numero] varchar(10) NULL,
    [Cliente] varchar(10) NULL,
    [Data] varchar(10) NULL,
    [Valor] money NULL,
    [Processado] varchar(1) NULL,
    [EnviadoQEM] varchar(1) NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[Vet_MovCliente] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [Data] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [Integrado] varchar(1) NULL
) ON [PRIMARY];
