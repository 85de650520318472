-- What the posting of document lines and the lots read and write: the state
-- stamp of MovProduto, the columns of Produtos the posting reads, the cost VAT
-- rate of a VAT code, the other data of a line (MovProdutoOutrosDados), the
-- agricultural module's defaults of a product, and the lots' remaining columns.

ALTER TABLE [dbo].[MovProduto] ADD [Estado_DataSys] datetime NULL;
ALTER TABLE [dbo].[MovProduto] ADD [Estado_Motivo] varchar(255) NULL;
ALTER TABLE [dbo].[MovProduto] ADD [Estado_Utilizador] varchar(2) NULL;
-- The guides' history keeps every column of MovProduto.
ALTER TABLE [dbo].[HistoricoGuias] ADD [Estado_DataSys] datetime NULL;
ALTER TABLE [dbo].[HistoricoGuias] ADD [Estado_Motivo] varchar(255) NULL;
ALTER TABLE [dbo].[HistoricoGuias] ADD [Estado_Utilizador] varchar(2) NULL;

ALTER TABLE [dbo].[Produtos] ADD [ultprecocompraCIva] money NULL;
ALTER TABLE [dbo].[Produtos] ADD [ForneceExterno] varchar(10) NULL;
ALTER TABLE [dbo].[Produtos] ADD [Saft_SerialNumber] varchar(20) NULL;
ALTER TABLE [dbo].[Produtos] ADD [Saft_SerialNumberT] varchar(60) NULL;

ALTER TABLE [dbo].[TabIva] ADD [TaxaCustos] money NULL;

-- One row per document line, by its Identifica; Numero and Ano are written
-- when the document closes.
CREATE TABLE [dbo].[MovProdutoOutrosDados] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [IdentificaMP] varchar(50) NULL,
    [Saft_SerialNumber] varchar(60) NULL,
    [Saft_Reason] varchar(255) NULL,
    [Departamento] varchar(20) NULL,
    [Programa] varchar(20) NULL,
    [Meio] varchar(20) NULL,
    [DaaDic] varchar(60) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovProdutoOutrosDados_Linha] ON [dbo].[MovProdutoOutrosDados] ( [IdentificaMP], [Tipo], [Numero] ) ON [PRIMARY];

ALTER TABLE [dbo].[ProdutosOutrosDados] ADD [KRV_Departamento] varchar(20) NULL;
ALTER TABLE [dbo].[ProdutosOutrosDados] ADD [KRV_Programa] varchar(20) NULL;
ALTER TABLE [dbo].[ProdutosOutrosDados] ADD [KRV_Meio] varchar(20) NULL;

ALTER TABLE [dbo].[TabLotes] ADD [observa] varchar(255) NULL;
ALTER TABLE [dbo].[TabLotes] ADD [Saft_ArcNo] varchar(21) NULL;
