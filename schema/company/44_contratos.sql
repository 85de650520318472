-- The contracts module's tables that the lookups read: the processes with
-- their revisions, the clauses and the print models.

-- Contract processes, one row per revision.
CREATE TABLE [dbo].[PRVMovContratos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Processo] varchar(20) NULL,
    [Assunto] varchar(50) NULL,
    [Revisao] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PRVMovContratos_Processo] ON [dbo].[PRVMovContratos] ( [Processo] ) ON [PRIMARY];

-- Clauses.
CREATE TABLE [dbo].[PRVTabClausulas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PRVTabClausulas_Codigo] ON [dbo].[PRVTabClausulas] ( [Codigo] ) ON [PRIMARY];

-- Print models.
CREATE TABLE [dbo].[PRVTabModelosPrint] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PRVTabModelosPrint_Codigo] ON [dbo].[PRVTabModelosPrint] ( [Codigo] ) ON [PRIMARY];
