-- What printing a document through its layout reads and writes beside the
-- layout itself: the print history, the tax summary of printed documents and
-- the log copies of signed document headers (their state says whether the
-- document is annulled).

-- One row per document and layout, written the first time the document is
-- printed through a layout without a print counter; DocNumero is the
-- layout's own eight-digit sequence.
CREATE TABLE [dbo].[MovHistPrintDoc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Data] varchar(10) NULL,
    [DocPrint] varchar(10) NULL,
    [DocNumero] varchar(8) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovHistPrintDoc_Documento] ON [dbo].[MovHistPrintDoc] ( [Tipo], [Numero], [Ano], [DocPrint] ) ON [PRIMARY];
CREATE INDEX [IDX_MovHistPrintDoc_DocPrint] ON [dbo].[MovHistPrintDoc] ( [DocPrint] ) ON [PRIMARY];

-- The other taxes of each line of a printed document as ready-made texts, one
-- text line per tax (CR LF between them), written by the document's first
-- print and read by its layouts.
CREATE TABLE [dbo].[ImpDocImpostosMovProduto] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Identifica] varchar(50) NULL,
    [CodigoImposto] varchar(255) NULL,
    [DescricaoImposto] varchar(255) NULL,
    [ValorImposto] varchar(255) NULL,
    [ValorIva] varchar(255) NULL,
    [ValorImpostoIva] varchar(255) NULL,
    [StringImprime] varchar(500) NULL,
    [StringImprimeTal] varchar(500) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ImpDocImpostosMovProduto_Documento] ON [dbo].[ImpDocImpostosMovProduto] ( [Tipo], [Numero], [Ano], [Identifica] ) ON [PRIMARY];

-- The log copies of signed customer and supplier document headers; Estado
-- "A" = the document is annulled.
CREATE TABLE [dbo].[LOG_MovCliente] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Estado] varchar(1) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_LOG_MovCliente_Documento] ON [dbo].[LOG_MovCliente] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];

CREATE TABLE [dbo].[LOG_MovFornece] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Estado] varchar(1) NULL,
    [TabIva1] varchar(2) NULL,
    [TabIva2] varchar(2) NULL,
    [TabIva3] varchar(2) NULL,
    [TabIva4] varchar(2) NULL,
    [TabIva1MotivoIse] varchar(5) NULL,
    [TabIva2MotivoIse] varchar(5) NULL,
    [TabIva3MotivoIse] varchar(5) NULL,
    [TabIva4MotivoIse] varchar(5) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_LOG_MovFornece_Documento] ON [dbo].[LOG_MovFornece] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];
