-- Cash sales (VD) linked to their returns (DVD) and, later, to the refund
-- (RVD) that pays the return back: written by the suite's point of sale.
-- Not refunded, RVD_Tipo, RVD_Numero and RVD_Data hold empty texts; nobody
-- holding the pair for a refund, Utilizador holds an empty text.
CREATE TABLE [dbo].[Atribui_VD] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [VD_Tipo] varchar(3) NULL,
    [VD_Numero] varchar(8) NULL,
    [VD_Data] varchar(10) NULL,
    [VD_Valor] money NULL,
    [DVD_Tipo] varchar(3) NULL,
    [DVD_Numero] varchar(8) NULL,
    [DVD_Data] varchar(10) NULL,
    [DVD_Valor] money NULL,
    [DVD_Cliente] varchar(10) NULL,
    [DVD_Contribuinte] varchar(20) NULL,
    [RVD_Tipo] varchar(3) NULL,
    [RVD_Numero] varchar(8) NULL,
    [RVD_Data] varchar(10) NULL,
    [RVD_Valor] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- A cash sale is found by type, number and date; the pairs to refund by
-- their refund's key.
CREATE INDEX [IDX_Atribui_VD_Venda] ON [dbo].[Atribui_VD] ( [VD_Tipo], [VD_Numero], [VD_Data] ) ON [PRIMARY];
CREATE INDEX [IDX_Atribui_VD_Reembolso] ON [dbo].[Atribui_VD] ( [RVD_Tipo], [RVD_Numero], [RVD_Data] ) ON [PRIMARY];

-- The options that filter the cash sales and the pairs listed: 1 on, 0 off;
-- the first row read is the one used.
CREATE TABLE [dbo].[Atribui_VD_Config] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Considera_NA] smallint NULL,
    [Considera_Cliente] smallint NULL,
    [Considera_Contribuinte] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];
