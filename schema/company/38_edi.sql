-- EDI documents: the settings, the partners' and products' EDI data and
-- code equivalences, the EDI side records of invoices and orders and the
-- history of the EDI documents handed over. Switches and ask flags (Para_)
-- are numbers: 1 is yes, any other value and NULL no. Texts are at least as
-- wide as the entry forms accept.

-- The one settings row: the send folders (flat text and XML) and the switches.
CREATE TABLE [dbo].[EDI_Config] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [PastaEnvio] varchar(255) NULL,
    [PastaEnvioXML] varchar(255) NULL,
    [DeleteFileEncCli] smallint NULL,
    [DeleteFileFacFor] smallint NULL,
    [MostraConfirmacaoFicheiro] smallint NULL,
    [MostraFicheiro] smallint NULL,
    [PrecosWPravenor] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- Customers taking part in EDI: their EAN codes (further ones each followed
-- by ";"), the column of a received order's header carrying their code, the
-- file format ("TXT", "XML", "XM2") and the defaults of an invoice's EDI header.
CREATE TABLE [dbo].[EDI_Clientes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Cliente] varchar(10) NULL,
    [Cliente_EAN] varchar(20) NULL,
    [Cliente_EAN_Outros] varchar(255) NULL,
    [CoordenadaIDCliente] int NULL,
    [TipoFicheiroExportar] varchar(3) NULL,
    [TextoLivre1] varchar(150) NULL,
    [TextoLivre2] varchar(150) NULL,
    [TextoLivre3] varchar(150) NULL,
    [TextoLivre4] varchar(150) NULL,
    [TextoLivre5] varchar(150) NULL,
    [Para_TextoLivre] smallint NULL,
    [Referencia1] varchar(35) NULL,
    [Referencia2] varchar(35) NULL,
    [Referencia3] varchar(35) NULL,
    [Referencia4] varchar(35) NULL,
    [Referencia5] varchar(35) NULL,
    [Para_Referencias] smallint NULL,
    [RefNumeroEncomenda] varchar(35) NULL,
    [Para_RefNumeroEncomenda] smallint NULL,
    [RefNumeroFactura] varchar(35) NULL,
    [Para_RefNumeroFactura] smallint NULL,
    [NumeroAvisoExpedicao] varchar(35) NULL,
    [Para_NumeroAvisoExpedicao] smallint NULL,
    [CodigoLocalEntrega] varchar(20) NULL,
    [Para_CodigoLocalEntrega] smallint NULL,
    [FormaPagamento] varchar(3) NULL,
    [Para_FormaPagamento] smallint NULL,
    [TipoDesconto] varchar(3) NULL,
    [Para_TipoDesconto] smallint NULL,
    [TipoPercentagem] varchar(1) NULL,
    [Para_TipoPercentagem] smallint NULL,
    [CodigoPais] varchar(3) NULL,
    [Para_CodigoPais] smallint NULL,
    [CargaLocal] varchar(35) NULL,
    [CargaData] varchar(8) NULL,
    [Para_Carga] smallint NULL,
    [DescargaLocal] varchar(35) NULL,
    [DescargaData] varchar(8) NULL,
    [Para_Descarga] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_Clientes_Cliente] ON [dbo].[EDI_Clientes] ( [Cliente] ) ON [PRIMARY];
CREATE INDEX [IDX_EDI_Clientes_EAN] ON [dbo].[EDI_Clientes] ( [Cliente_EAN] ) ON [PRIMARY];

-- Suppliers taking part in EDI and the defaults of an order's EDI header.
CREATE TABLE [dbo].[EDI_Fornece] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Fornece] varchar(10) NULL,
    [Fornece_EAN] varchar(20) NULL,
    [TipoFicheiroExportar] varchar(3) NULL,
    [PreencheObsLinhaEncFornece] smallint NULL,
    [PreencheObsGeralEncFornece] smallint NULL,
    [TextoLivre1] varchar(150) NULL,
    [TextoLivre2] varchar(150) NULL,
    [TextoLivre3] varchar(150) NULL,
    [TextoLivre4] varchar(150) NULL,
    [TextoLivre5] varchar(150) NULL,
    [Para_TextoLivre] smallint NULL,
    [Referencia1] varchar(35) NULL,
    [Referencia2] varchar(35) NULL,
    [Referencia3] varchar(35) NULL,
    [Referencia4] varchar(35) NULL,
    [Referencia5] varchar(35) NULL,
    [Para_Referencias] smallint NULL,
    [CodigoLocalEntrega] varchar(20) NULL,
    [Para_CodigoLocalEntrega] smallint NULL,
    [NomeLocalEntrega] varchar(35) NULL,
    [Para_NomeLocalEntrega] smallint NULL,
    [MoradaLocalEntrega] varchar(70) NULL,
    [Para_MoradaLocalEntrega] smallint NULL,
    [LocalidadeLocalEntrega] varchar(35) NULL,
    [Para_LocalidadeLocalEntrega] smallint NULL,
    [CodigoPostalLocalEntrega] varchar(9) NULL,
    [Para_CodigoPostalLocalEntrega] smallint NULL,
    [CodigoPaisLocalEntrega] varchar(3) NULL,
    [Para_CodigoPaisLocalEntrega] smallint NULL,
    [CodigoCondicoesEntrega] varchar(3) NULL,
    [Para_CodigoCondicoesEntrega] smallint NULL,
    [ModoTransporte] varchar(3) NULL,
    [Para_ModoTransporte] smallint NULL,
    [FormaPagamento] varchar(3) NULL,
    [Para_FormaPagamento] smallint NULL,
    [TipoDocumento] varchar(3) NULL,
    [Para_TipoDocumento] smallint NULL,
    [TipoEncomenda] varchar(3) NULL,
    [Para_TipoEncomenda] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_Fornece_Fornece] ON [dbo].[EDI_Fornece] ( [Fornece] ) ON [PRIMARY];
CREATE INDEX [IDX_EDI_Fornece_EAN] ON [dbo].[EDI_Fornece] ( [Fornece_EAN] ) ON [PRIMARY];

-- Products taking part in EDI: their EAN and the defaults of EDI lines.
CREATE TABLE [dbo].[EDI_Produtos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Produto] varchar(15) NULL,
    [Produto_EAN] varchar(20) NULL,
    [QuantidadePorEmbalagem] float NULL,
    [Para_QuantidadePorEmbalagem] smallint NULL,
    [TipoEmbalagem] varchar(3) NULL,
    [Para_TipoEmbalagem] smallint NULL,
    [TipoDesconto] varchar(3) NULL,
    [Para_TipoDesconto] smallint NULL,
    [TipoPercentagem] varchar(1) NULL,
    [Para_TipoPercentagem] smallint NULL,
    [QuantidadeGratuita] float NULL,
    [Para_QuantidadeGratuita] smallint NULL,
    [PackSize] varchar(10) NULL,
    [Para_PackSize] smallint NULL,
    [Niveis] varchar(10) NULL,
    [Para_Niveis] smallint NULL,
    [Lastro] varchar(10) NULL,
    [Para_Lastro] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_Produtos_Produto] ON [dbo].[EDI_Produtos] ( [Produto] ) ON [PRIMARY];
CREATE INDEX [IDX_EDI_Produtos_EAN] ON [dbo].[EDI_Produtos] ( [Produto_EAN] ) ON [PRIMARY];

-- A partner's own code (ProdutoEquivalente) for a product of the company.
CREATE TABLE [dbo].[EDI_ProdutosCliFor] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Produto] varchar(15) NULL,
    [ProdutoEquivalente] varchar(20) NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_ProdutosCliFor_Equivalente] ON [dbo].[EDI_ProdutosCliFor] ( [CliFor], [Terceiro], [ProdutoEquivalente] ) ON [PRIMARY];

-- The EDI record of a customer invoice's line (Numero and Ano empty while
-- the document is open, Fechado "N").
CREATE TABLE [dbo].[EDI_MovProduto] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [OrdemLancamento] varchar(6) NULL,
    [Produto] varchar(15) NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Terceiro] varchar(10) NULL,
    [CliFor] varchar(1) NULL,
    [Fechado] varchar(1) NULL,
    [QuantidadePorEmbalagem] float NULL,
    [TipoEmbalagem] varchar(3) NULL,
    [TipoDesconto] varchar(3) NULL,
    [TipoPercentagem] varchar(1) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_MovProduto_Documento] ON [dbo].[EDI_MovProduto] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];

-- The EDI record of an order's line.
CREATE TABLE [dbo].[EDI_LinEnc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Numero] varchar(10) NULL,
    [Ano] varchar(4) NULL,
    [OrdemLancamento] varchar(6) NULL,
    [Produto] varchar(15) NULL,
    [DataHoraEntregaDesejada] varchar(20) NULL,
    [DataHoraLimiteEntrega] varchar(20) NULL,
    [QuantidadeGratuita] float NULL,
    [QuantidadePorEmbalagem] float NULL,
    [TipoEmbalagem] varchar(3) NULL,
    [PackSize] varchar(10) NULL,
    [Niveis] varchar(10) NULL,
    [Lastro] varchar(10) NULL,
    [TextoLivre] varchar(70) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_LinEnc_Encomenda] ON [dbo].[EDI_LinEnc] ( [CliFor], [Numero] ) ON [PRIMARY];

-- The EDI header of a customer invoice.
CREATE TABLE [dbo].[EDI_MovTerceiro] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Terceiro] varchar(10) NULL,
    [CliFor] varchar(1) NULL,
    [TipoDesconto] varchar(3) NULL,
    [TipoPercentagem] varchar(1) NULL,
    [RefNumeroEncomenda] varchar(35) NULL,
    [RefNumeroFactura] varchar(35) NULL,
    [NumeroAvisoExpedicao] varchar(35) NULL,
    [CodigoLocalEntrega] varchar(20) NULL,
    [FormaPagamento] varchar(3) NULL,
    [CodigoPais] varchar(3) NULL,
    [CargaLocal] varchar(35) NULL,
    [CargaData] varchar(8) NULL,
    [DescargaLocal] varchar(35) NULL,
    [DescargaData] varchar(8) NULL,
    [CodigoFornecedorEncCli] varchar(35) NULL,
    [EAN_Facturar_EDI] varchar(20) NULL,
    [Referencia1] varchar(35) NULL,
    [Referencia2] varchar(35) NULL,
    [Referencia3] varchar(35) NULL,
    [Referencia4] varchar(35) NULL,
    [Referencia5] varchar(35) NULL,
    [TextoLivre1] varchar(150) NULL,
    [TextoLivre2] varchar(150) NULL,
    [TextoLivre3] varchar(150) NULL,
    [TextoLivre4] varchar(150) NULL,
    [TextoLivre5] varchar(150) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_MovTerceiro_Documento] ON [dbo].[EDI_MovTerceiro] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];

-- The EDI order header (made by 23_dados_transporte.sql with its place of
-- delivery): the delivery-place code as wide as the EAN codes, and the rest
-- of the header.
ALTER TABLE [dbo].[EDI_MovEnc] ALTER COLUMN [CodigoLocalEntrega] varchar(20) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [Data] varchar(10) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [Terceiro] varchar(10) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [TipoDocumento] varchar(3) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [TipoEncomenda] varchar(3) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [DataHoraEntregaDesejada] varchar(20) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [DataHoraLimiteEntrega] varchar(20) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [ModoTransporte] varchar(3) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [CodigoCondicoesEntrega] varchar(3) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [FormaPagamento] varchar(3) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [Referencia1] varchar(35) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [Referencia2] varchar(35) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [Referencia3] varchar(35) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [Referencia4] varchar(35) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [Referencia5] varchar(35) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [TextoLivre1] varchar(150) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [TextoLivre2] varchar(150) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [TextoLivre3] varchar(150) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [TextoLivre4] varchar(150) NULL;
ALTER TABLE [dbo].[EDI_MovEnc] ADD [TextoLivre5] varchar(150) NULL;

-- The EDI documents to send (Situacao empty) and sent ("E"): the flat text
-- (Ficheiro) or the XML file's bytes (FicheiroXML).
CREATE TABLE [dbo].[EDI_HistoricoDocumentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Terceiro] varchar(10) NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [NumeroFOR] varchar(20) NULL,
    [NumEnc] varchar(10) NULL,
    [Movimento] varchar(2) NULL,
    [TipoFicheiroExportar] varchar(3) NULL,
    [Ficheiro] text NULL,
    [FicheiroXML] image NULL,
    [Situacao] varchar(1) NULL,
    [DataEnvio] varchar(10) NULL,
    [DataRecepcao] varchar(10) NULL,
    [NumIntegracoes] int NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_HistoricoDocumentos_Envio] ON [dbo].[EDI_HistoricoDocumentos] ( [TipoFicheiroExportar], [Situacao], [Movimento] ) ON [PRIMARY];
CREATE INDEX [IDX_EDI_HistoricoDocumentos_Documento] ON [dbo].[EDI_HistoricoDocumentos] ( [Movimento], [Tipo], [Numero], [Ano], [NumEnc] ) ON [PRIMARY];

-- The VAT code that fits a rate, a side ("C" purchases, "V" sales) and a
-- kind of product (services, freight: 1).
ALTER TABLE [dbo].[TabIva] ADD [CompraVenda] varchar(1) NULL;
ALTER TABLE [dbo].[TabIva] ADD [IvaPortes] smallint NULL;

-- From a customer order received by EDI: the code the order gives for its
-- issuer, the customer's own order number and the EAN of the party to invoice
-- (an order is found by NumEnc and CodCliente, 33_mensagens_troca.sql).
ALTER TABLE [dbo].[CliMovEnc] ADD [CodigoFornecedor_EDI] varchar(35) NULL;
ALTER TABLE [dbo].[CliMovEnc] ADD [NumEncCliente_EDI] varchar(35) NULL;
ALTER TABLE [dbo].[CliMovEnc] ADD [EAN_Facturar_EDI] varchar(20) NULL;
