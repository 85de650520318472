-- What the print gate reads of the log copies of annulled documents: their
-- totals, withholding and print date, and the VAT slots of customer copies.

ALTER TABLE [dbo].[LOG_MovCliente] ADD [TotalDoc] money NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [ValorIRS] money NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [DataPrint] datetime NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TotalDocPrint] money NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva1] varchar(2) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva2] varchar(2) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva3] varchar(2) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva4] varchar(2) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TaxIva1] money NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TaxIva2] money NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TaxIva3] money NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TaxIva4] money NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva1MotivoIse] varchar(5) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva2MotivoIse] varchar(5) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva3MotivoIse] varchar(5) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [TabIva4MotivoIse] varchar(5) NULL;
ALTER TABLE [dbo].[LOG_MovCliente] ADD [ImpSelo] money NULL;

ALTER TABLE [dbo].[LOG_MovFornece] ADD [TotalDoc] money NULL;
ALTER TABLE [dbo].[LOG_MovFornece] ADD [ValorIRS] money NULL;
ALTER TABLE [dbo].[LOG_MovFornece] ADD [TaxIva1] money NULL;
ALTER TABLE [dbo].[LOG_MovFornece] ADD [TaxIva2] money NULL;
ALTER TABLE [dbo].[LOG_MovFornece] ADD [TaxIva3] money NULL;
ALTER TABLE [dbo].[LOG_MovFornece] ADD [TaxIva4] money NULL;
