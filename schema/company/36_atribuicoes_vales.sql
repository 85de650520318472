-- Settlements under cash-basis VAT: the prompt-payment discount a settling
-- document (Rec_) grants on each document it settles. Written by the suite's
-- receipts; read here, and it may stay empty (no discount).
CREATE TABLE [dbo].[AtribuiPP] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Rec_Tipo] varchar(3) NULL,
    [Rec_Num] varchar(8) NULL,
    [Rec_Ano] varchar(4) NULL,
    [Tipo] varchar(3) NULL,
    [Num] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [DescontoPP] money NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_AtribuiPP_Documentos] ON [dbo].[AtribuiPP] ( [Rec_Tipo], [Rec_Num], [Rec_Ano], [Tipo], [Num], [Ano] ) ON [PRIMARY];

-- The split rows are read by settling document and by settled document, and
-- by user and state when a settlement opens, reloads and closes.
CREATE INDEX [IDX_AtribuiIvaCaixa_Doc0] ON [dbo].[AtribuiIvaCaixa] ( [Tipo0], [Num0], [Ano0], [TabIva] ) ON [PRIMARY];
CREATE INDEX [IDX_AtribuiIvaCaixa_Doc1] ON [dbo].[AtribuiIvaCaixa] ( [Tipo1], [Num1], [Ano1], [TabIva] ) ON [PRIMARY];
CREATE INDEX [IDX_AtribuiIvaCaixa_Utilizador] ON [dbo].[AtribuiIvaCaixa] ( [Utilizador], [Processado] ) ON [PRIMARY];
