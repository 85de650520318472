-- A document line found by its identifier within its document: the other
-- taxes of a line (read once per line when a document is closed) and a
-- document's line. The identifier leads, so that reads of a whole document
-- keep the document's own index; without these every read of one line walks
-- all the document's rows.
CREATE INDEX [IDX_ImpostosMovProduto_Linha] ON [dbo].[ImpostosMovProduto] ( [Identifica], [Tipo], [Numero], [Ano], [CliFor], [Terceiro], [Produto] ) ON [PRIMARY];
CREATE INDEX [IDX_MovProduto_LinhaDocumento] ON [dbo].[MovProduto] ( [Identifica], [Tipo], [Numero], [Ano] ) ON [PRIMARY];
