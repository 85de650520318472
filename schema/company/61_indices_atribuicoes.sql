-- The split rows of a settlement read per document while its list loads:
-- the settling document's unconfirmed rows of one user, grouped by VAT code
-- and rate, from the index alone; the settled document's by state and user,
-- and one pair's.
CREATE INDEX [IDX_AtribuiIvaCaixa_Doc0Estado] ON [dbo].[AtribuiIvaCaixa] ( [Tipo0], [Num0], [Ano0], [Processado], [Utilizador], [TabIva], [TaxIva], [Incidencia], [Montante] ) ON [PRIMARY];
CREATE INDEX [IDX_AtribuiIvaCaixa_Doc1Estado] ON [dbo].[AtribuiIvaCaixa] ( [Tipo1], [Num1], [Ano1], [Processado], [Utilizador], [Tipo0], [Num0], [Ano0] ) ON [PRIMARY];
