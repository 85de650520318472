-- Receipts in print: the scratch tables receipt layouts print from (RECIBOS,
-- the receipt's header and totals; TransaAtrib, the documents it settles),
-- the links between documents (Atribui) and the receipt lines' columns the
-- fills read. Both scratch tables are emptied whole before each fill.

CREATE TABLE [dbo].[RECIBOS] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [terceiro] varchar(10) NULL,
    [deferencia] varchar(50) NULL,
    [nometerceiro] varchar(100) NULL,
    [morada] varchar(100) NULL,
    [local] varchar(50) NULL,
    [codigopostal] varchar(10) NULL,
    [Contribuinte] varchar(20) NULL,
    [Pais] varchar(5) NULL,
    [Armazem] varchar(3) NULL,
    [Observa] text NULL,
    -- "C" customer, "F" supplier
    [clifor] varchar(1) NULL,
    [Data] varchar(10) NULL,
    [tipo] varchar(3) NULL,
    [numero] varchar(8) NULL,
    [ano] varchar(4) NULL,
    [totaliliq] money NULL,
    [totaldesc] money NULL,
    [totaliva] money NULL,
    [totaldesp] money NULL,
    [totalgeral] money NULL,
    [utilizador] varchar(2) NULL,
    [DataPrint] varchar(10) NULL,
    [TotalGeralPrint] money NULL
) ON [PRIMARY];

CREATE TABLE [dbo].[TransaAtrib] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [clifor] varchar(1) NULL,
    [anorec] varchar(4) NULL,
    [tiporec] varchar(3) NULL,
    [numrec] varchar(8) NULL,
    [DescTipo] varchar(50) NULL,
    [data] varchar(10) NULL,
    [tipo] varchar(3) NULL,
    [numero] varchar(8) NULL,
    [datafor] varchar(10) NULL,
    [numerofor] varchar(20) NULL,
    [TotalDoc] money NULL,
    [SaldoDoc] money NULL,
    [ValAtrib] money NULL,
    [utilizador] varchar(2) NULL
) ON [PRIMARY];

-- Settlement links (Atribui, made with the price rules' tables): looked up
-- by origin and by target document.
CREATE INDEX [IDX_Atribui_Origem] ON [dbo].[Atribui] ( [tipo0], [num0], [ano0] ) ON [PRIMARY];
CREATE INDEX [IDX_Atribui_Destino] ON [dbo].[Atribui] ( [tipo1], [num1], [ano1] ) ON [PRIMARY];

-- The receipt line's party, date, the settled document's supplier number and
-- date, and the address a supplier payment without a header prints.
ALTER TABLE [dbo].[LinRec] ADD [clifor] varchar(1) NULL;
ALTER TABLE [dbo].[LinRec] ADD [data] varchar(10) NULL;
ALTER TABLE [dbo].[LinRec] ADD [datafor] varchar(10) NULL;
ALTER TABLE [dbo].[LinRec] ADD [numerofor] varchar(20) NULL;
ALTER TABLE [dbo].[LinRec] ADD [Processado] varchar(1) NULL;
ALTER TABLE [dbo].[LinRec] ADD [terceiro] varchar(10) NULL;
ALTER TABLE [dbo].[LinRec] ADD [datarec] varchar(10) NULL;
ALTER TABLE [dbo].[LinRec] ADD [obsgerais] text NULL;
ALTER TABLE [dbo].[LinRec] ADD [armazem] varchar(3) NULL;
ALTER TABLE [dbo].[LinRec] ADD [deferencia] varchar(50) NULL;
ALTER TABLE [dbo].[LinRec] ADD [MORADA] varchar(100) NULL;
ALTER TABLE [dbo].[LinRec] ADD [local] varchar(50) NULL;
ALTER TABLE [dbo].[LinRec] ADD [nometerceiro] varchar(100) NULL;
ALTER TABLE [dbo].[LinRec] ADD [codpostal] varchar(10) NULL;
ALTER TABLE [dbo].[LinRec] ADD [Contribuinte] varchar(20) NULL;
ALTER TABLE [dbo].[LinRec] ADD [Pais] varchar(5) NULL;
