-- Settlements under cash-basis VAT: the prompt-payment discount a settling
-- document (Rec_) grants on each document it settles. Written by the suite's
-- receipts; read here, and it may stay empty (no discount).
CREATE TABLE [dbo].[AtribuiPP] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Rec_Tipo] varchar(3) NULL,
    [Rec_Num] varchar(8) NULL,
    [Rec_Ano] varchar(4) NULL,
    [Tipo] varchar(3) NULL,
    [Num] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [DescontoPP] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_AtribuiPP_Documentos] ON [dbo].[AtribuiPP] ( [Rec_Tipo], [Rec_Num], [Rec_Ano], [Tipo], [Num], [Ano] ) ON [PRIMARY];

-- The split rows are read by settling document and by settled document, and
-- by user and state when a settlement opens, reloads and closes.
CREATE INDEX [IDX_AtribuiIvaCaixa_Doc0] ON [dbo].[AtribuiIvaCaixa] ( [Tipo0], [Num0], [Ano0], [TabIva] ) ON [PRIMARY];
CREATE INDEX [IDX_AtribuiIvaCaixa_Doc1] ON [dbo].[AtribuiIvaCaixa] ( [Tipo1], [Num1], [Ano1], [TabIva] ) ON [PRIMARY];
CREATE INDEX [IDX_AtribuiIvaCaixa_Utilizador] ON [dbo].[AtribuiIvaCaixa] ( [Utilizador], [Processado] ) ON [PRIMARY];

-- Discount vouchers: the rules (which document types issue vouchers, for
-- which users, which discount levels count, the validity in days, where
-- vouchers may be spent and with which credit type and VAT code).
CREATE TABLE [dbo].[Vales_Config] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipos] varchar(255) NULL,
    [Utilizadores] varchar(255) NULL,
    [TiposAbate] varchar(255) NULL,
    [Desconto1] smallint NULL,
    [Desconto2] smallint NULL,
    [Desconto3] smallint NULL,
    [Duracao] int NULL,
    [TipoAbateSemCaixa] varchar(3) NULL,
    [IvaSemCaixa] varchar(2) NULL,
    [TipoAbateComCaixa] varchar(3) NULL,
    [IvaComCaixa] varchar(2) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- The voucher ledger: one row per voucher (or rest series) issued, one per
-- use of a voucher by a spending or annulling document.
CREATE TABLE [dbo].[Vales_Mov] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumeroVale] varchar(10) NULL,
    [Serie] varchar(10) NULL,
    [Cliente] varchar(10) NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Data] varchar(10) NULL,
    [Ano] varchar(4) NULL,
    [Vale_Total] money NULL,
    [DataValidade] varchar(10) NULL,
    [Descontado_Tipo] varchar(3) NULL,
    [Descontado_Numero] varchar(8) NULL,
    [Descontado_Data] varchar(10) NULL,
    [Descontado_Ano] varchar(4) NULL,
    [Descontado_Valor] money NULL,
    [Eliminado] varchar(1) NULL,
    [Observa] varchar(255) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- The ledger is read by customer, by number and series, by origin document
-- and by the document that used a voucher.
CREATE INDEX [IDX_Vales_Mov_Cliente] ON [dbo].[Vales_Mov] ( [Cliente], [Eliminado] ) ON [PRIMARY];
CREATE INDEX [IDX_Vales_Mov_Vale] ON [dbo].[Vales_Mov] ( [NumeroVale], [Serie] ) ON [PRIMARY];
CREATE INDEX [IDX_Vales_Mov_Origem] ON [dbo].[Vales_Mov] ( [Tipo], [Numero], [Data] ) ON [PRIMARY];
CREATE INDEX [IDX_Vales_Mov_Descontado] ON [dbo].[Vales_Mov] ( [Descontado_Tipo], [Descontado_Numero], [Descontado_Data] ) ON [PRIMARY];

-- What the voucher issue reads of works lines and quotation lines.
ALTER TABLE [dbo].[MovObra] ADD [Data] varchar(10) NULL;
ALTER TABLE [dbo].[MovObra] ADD [Produto] varchar(15) NULL;
ALTER TABLE [dbo].[MovObra] ADD [DescProduto] varchar(100) NULL;
ALTER TABLE [dbo].[MovObra] ADD [Preco] money NULL;
ALTER TABLE [dbo].[MovObra] ADD [Quantidade] money NULL;
ALTER TABLE [dbo].[MovObra] ADD [Desc1] money NULL;
ALTER TABLE [dbo].[MovObra] ADD [Desc2] money NULL;
ALTER TABLE [dbo].[MovObra] ADD [Desc3] money NULL;
ALTER TABLE [dbo].[MovObra] ADD [ValorDesc1] money NULL;
ALTER TABLE [dbo].[MovObra] ADD [ValorDesc2] money NULL;
ALTER TABLE [dbo].[MovObra] ADD [ValorDesc3] money NULL;
ALTER TABLE [dbo].[MovOrcamentoProdutos] ADD [Descricao] varchar(100) NULL;
ALTER TABLE [dbo].[MovOrcamentoProdutos] ADD [TotalIliquido] money NULL;
ALTER TABLE [dbo].[MovOrcamentoProdutos] ADD [TotalDesconto] money NULL;
