-- What the supplier header and the cash movement of a closed document need:
-- the refund flag of the payment forms (a refund form moves no cash), and one
-- cash row per document and payment form, kept by a unique index (the writer
-- looks for the row before it inserts, which alone lets two writers through).

ALTER TABLE [dbo].[PagaComo] ADD [Reembolso] smallint NULL;

DROP INDEX [IDX_MovCaixa_Documento] ON [dbo].[MovCaixa];
CREATE UNIQUE INDEX [IDX_MovCaixa_Documento] ON [dbo].[MovCaixa] ( [Tipo], [Numero], [Ano], [PagaComo] ) ON [PRIMARY];
