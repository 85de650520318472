-- The log copy of the links of annulled documents (written beside Atribui),
-- which the linked-documents text of an annulled document reads.
CREATE TABLE [dbo].[LOG_Atribui] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo0] varchar(3) NULL,
    [Num0] varchar(8) NULL,
    [Ano0] varchar(4) NULL,
    [Data0] varchar(10) NULL,
    [Tipo1] varchar(3) NULL,
    [Num1] varchar(8) NULL,
    [Ano1] varchar(4) NULL,
    [Data1] varchar(10) NULL,
    [AValor] money NULL,
    [CliFor] varchar(1) NULL,
    [Terceiro] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL,
    [DocManual] smallint NULL,
    [Identifica] varchar(38) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_LOG_Atribui_Origem] ON [dbo].[LOG_Atribui] ( [Tipo0], [Num0], [Ano0] ) ON [PRIMARY];
CREATE INDEX [IDX_LOG_Atribui_Destino] ON [dbo].[LOG_Atribui] ( [Tipo1], [Num1], [Ano1] ) ON [PRIMARY];
