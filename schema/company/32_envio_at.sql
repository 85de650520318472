-- The tax authority's state of a communicated document: when it was last
-- sent, the reply's code and text (in the headers and their annulled copies,
-- which an annulment's sending writes), the status stamp of bank movements,
-- the log of the transport-document service's replies and the tax type and
-- region of the VAT codes.
ALTER TABLE [dbo].[MovCliente] ADD
    [Saft_DataEnvio] varchar(19) NULL,
    [Saft_RetornoAT_Cod] int NULL,
    [Saft_RetornoAT_Desc] varchar(max) NULL;

ALTER TABLE [dbo].[MovFornece] ADD
    [Saft_DataEnvio] varchar(19) NULL,
    [Saft_RetornoAT_Cod] int NULL,
    [Saft_RetornoAT_Desc] varchar(max) NULL;

ALTER TABLE [dbo].[LOG_MovCliente] ADD
    [Saft_Envio] smallint NULL,
    [Saft_DataEnvio] varchar(19) NULL,
    [Saft_RetornoAT_Cod] int NULL,
    [Saft_RetornoAT_Desc] varchar(max) NULL;

ALTER TABLE [dbo].[LOG_MovFornece] ADD
    [Saft_Envio] smallint NULL,
    [Saft_DataEnvio] varchar(19) NULL,
    [Saft_RetornoAT_Cod] int NULL,
    [Saft_RetornoAT_Desc] varchar(max) NULL;

ALTER TABLE [dbo].[MovBanco] ADD
    [Estado_Motivo] varchar(100) NULL,
    [Estado_DataSys] datetime NULL,
    [Estado_Utilizador] varchar(2) NULL;

CREATE TABLE [dbo].[DocTranspATRet] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [DataEnvio] datetime NULL,
    [ReturnCode] int NULL,
    [ReturnMessage] varchar(max) NULL,
    [ReturnText] varchar(max) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_DocTranspATRet_Documento] ON [dbo].[DocTranspATRet] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];

-- The tax type and region an invoice's VAT line is communicated with.
ALTER TABLE [dbo].[TabIva] ADD
    [Saft_TaxType] varchar(3) NULL,
    [Saft_TaxCountryRegion] varchar(5) NULL;
