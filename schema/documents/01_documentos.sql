-- The documents database ("Pravenor" + company code + "_Docs"): archived
-- document records and their attached files.

CREATE TABLE [dbo].[HistDocBin] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumeroMov] numeric(18,0) NULL,
    [Chave] varchar(150) NULL,
    [Data] varchar(10) NULL,
    [Assunto] varchar(70) NULL,
    [Observacoes] text NULL,
    [Doc_Tipo] varchar(3) NULL,
    [Doc_Numero] varchar(8) NULL,
    [Doc_Data] varchar(10) NULL,
    [NumProcessoResiduos] varchar(10) NULL,
    [Utilizador] varchar(20) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HistDocBin_TipoNumData] ON [dbo].[HistDocBin] ( [Doc_Tipo], [Doc_Numero], [Doc_Data] ) ON [PRIMARY];

CREATE TABLE [dbo].[HistDocBinDocs] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumeroMov] numeric(18,0) NULL,
    [Chave] varchar(150) NULL,
    [Doc] image NULL,
    [FilePath] text NULL,
    [FileDate] varchar(10) NULL,
    [FileTime] varchar(5) NULL,
    [DataEntrada] varchar(10) NULL,
    [Db] smallint NULL,
    [NivelDoc] smallint NULL,
    [Utilizador] varchar(20) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_HistDocBinDocs_NumeroMov] ON [dbo].[HistDocBinDocs] ( [NumeroMov] ) ON [PRIMARY];
