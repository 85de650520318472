-- What the product record windows read: the place of an equivalent in its
-- base product's list.
ALTER TABLE [dbo].[ProdutosEquivalentes] ADD [Ordem] int NULL;
