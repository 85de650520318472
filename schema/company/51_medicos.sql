-- Medical: doctors, specialities, services and health units.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[Medicos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(6) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Medicos_Codigo] ON [dbo].[Medicos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Especialidades] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Especialidades_Codigo] ON [dbo].[Especialidades] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[Servico] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Servico_Codigo] ON [dbo].[Servico] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[UnidadesSaude] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(4) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_UnidadesSaude_Codigo] ON [dbo].[UnidadesSaude] ( [Codigo] ) ON [PRIMARY];
