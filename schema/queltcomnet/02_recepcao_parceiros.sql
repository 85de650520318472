-- The inbox of the exchange database (one row per message received, its
-- text enciphered, Processada "N" until the receiver confirms it), the
-- registry of the network's companies (one row per exchange code) and the
-- transport's activity, whose flagged rows report a communication error.
CREATE TABLE [dbo].[FicheirosRecebe] (
    [numregisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Emissor] varchar(10) NULL,
    [Receptor] varchar(10) NULL,
    [Tipo] varchar(4) NULL,
    [Conteudo] varchar(max) NULL,
    [NomeFicheiro1] varchar(255) NULL,
    [Anexo1] varbinary(max) NULL,
    [Processada] varchar(1) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_FicheirosRecebe_Receptor] ON [dbo].[FicheirosRecebe] ( [Receptor], [Tipo], [Processada] ) ON [PRIMARY];

CREATE TABLE [dbo].[ClientesQEM] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Contribuinte] varchar(20) NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_ClientesQEM_Codigo] ON [dbo].[ClientesQEM] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Actividade] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Erro_Comunicacao] smallint NULL,
    [Erro_Comunicacao_Descricao] varchar(255) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];
