-- The outbox of the exchange database "QueltComNet": one row per message a
-- company posts, its text enciphered (hexadecimal) in Conteudo and up to two
-- files beside it. The transport between the companies, outside the program,
-- sends the rows and fills the sending, delivery and retry columns.
CREATE TABLE [dbo].[FicheirosEnviar] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Emissor] varchar(10) NULL,
    [Contribuinte] varchar(20) NULL,
    [Receptor] varchar(10) NULL,
    [Data] varchar(10) NULL,
    [NumDocumento] varchar(10) NULL,
    [Tipo] varchar(4) NULL,
    [Conteudo] varchar(max) NULL,
    [Enviada] varchar(1) NULL,
    [EnviadaData] varchar(19) NULL,
    [EnviadaNomeFicheiro] varchar(255) NULL,
    [Modulo] smallint NULL,
    [DataEntrega] varchar(10) NULL,
    [HoraEntrega] varchar(8) NULL,
    [Utilizador] varchar(2) NULL,
    [Resposta] smallint NULL,
    [DataSys] datetime NULL,
    [Tentativas] smallint NULL,
    [NomeFicheiro1] varchar(255) NULL,
    [NomeFicheiro2] varchar(255) NULL,
    [Anexo1] varbinary(max) NULL,
    [Anexo2] varbinary(max) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_FicheirosEnviar_Enviada] ON [dbo].[FicheirosEnviar] ( [Enviada], [Receptor] ) ON [PRIMARY];
