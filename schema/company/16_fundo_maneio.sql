-- The tills' cash float: dated entries per till (Caixa, a code of Caixas).
-- The entry in force on a date is the latest dated on or before it (the
-- later row of a day); its float (FundoManeio) counts only while
-- ConsiderarFM is 1. Data is stored "yyyy-mm-dd".
CREATE TABLE [dbo].[MovFundoManeio] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Caixa] varchar(2) NULL,
    [Data] varchar(10) NULL,
    [FundoManeio] money NULL,
    [ConsiderarFM] smallint NULL,
    [Observa] varchar(255) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovFundoManeio_Caixa] ON [dbo].[MovFundoManeio] ( [Caixa], [Data] ) ON [PRIMARY];
