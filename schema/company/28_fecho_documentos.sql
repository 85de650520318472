-- What the closing of an open document writes besides the header: the base
-- quantity and the guide reference of a line (kept in the guides' history as
-- well, which holds every column of MovProduto), and the history of the packs
-- sold on a document's lines.

-- A guide's line number is eight digits.
ALTER TABLE [dbo].[MovProduto] ALTER COLUMN [NumOrdemGuias] varchar(8) NULL;
ALTER TABLE [dbo].[HistoricoGuias] ALTER COLUMN [NumOrdemGuias] varchar(8) NULL;
ALTER TABLE [dbo].[MovClienteGuias] ALTER COLUMN [NumOrdemGuias] varchar(8) NULL;
ALTER TABLE [dbo].[MovForneceGuias] ALTER COLUMN [NumOrdemGuias] varchar(8) NULL;
ALTER TABLE [dbo].[MovProduto] ADD [QtyBase] money NULL;
ALTER TABLE [dbo].[MovProduto] ADD [GuiaRef] varchar(30) NULL;
ALTER TABLE [dbo].[HistoricoGuias] ADD [QtyBase] money NULL;
ALTER TABLE [dbo].[HistoricoGuias] ADD [GuiaRef] varchar(30) NULL;

-- One row per pack product moved by an open document; numbered with it.
CREATE TABLE [dbo].[ProdutosPacksHistorico] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Data] varchar(10) NULL,
    [Pack] varchar(15) NULL,
    [Codigo] varchar(15) NULL,
    [Quantidade] money NULL,
    [Utilizador] varchar(2) NULL
) ON [PRIMARY];
CREATE INDEX [IDX_ProdutosPacksHistorico_Documento] ON [dbo].[ProdutosPacksHistorico] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];
