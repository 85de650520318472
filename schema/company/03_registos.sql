-- The error table and the action log.

-- Errors kept without showing anything.
CREATE TABLE [dbo].[Erros] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL,
    [MensagemErro] text NULL
) ON [PRIMARY];

-- The action log, written by the procedure MeteNoLogGeral: one row per
-- created ("N"), altered ("A") or deleted ("E") record, with the document
-- key (type, number, year), product and party when there is one.
-- The columns take the procedure's parameters; @DataSys arrives as text and
-- is kept as a date and time.
CREATE TABLE [dbo].[LogGeral] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [Modulo] varchar(2) NULL,
    [Accao] varchar(1) NULL,
    [Observa] text NULL,
    [Descricao] varchar(100) NULL,
    [Valor] money NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Produto] varchar(15) NULL,
    [Terceiro] varchar(10) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_LogGeral_Documento] ON [dbo].[LogGeral] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];

-- The automatic-backup schedule: one row per user it applies to. Dias holds
-- the week days as "Seg;" ... "Dom;" (empty: every day), Opcao "Entrada"
-- (offered after login) or "Saida" (at the end of the session), Hora "HH:mm"
-- the time from which it is offered.
CREATE TABLE [dbo].[Log_DB_Agenda] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [Dias] varchar(50) NULL,
    [Opcao] varchar(10) NULL,
    [Hora] varchar(5) NULL
) ON [PRIMARY];
