-- The works module's tables that the lookups read: budgets, contracts,
-- employees, responsibles, machines and their types, equipment, autos,
-- sections, phases and works to be done; and the columns of Obras its grid
-- lists. Dates "yyyy-mm-dd".

-- What the works grid lists besides the number and the description.
ALTER TABLE [dbo].[Obras] ADD [DesCliente] varchar(50) NULL;
ALTER TABLE [dbo].[Obras] ADD [Serie] varchar(10) NULL;
ALTER TABLE [dbo].[Obras] ADD [DataFim] varchar(10) NULL;

-- Budgets: one row per number and year.
CREATE TABLE [dbo].[MovOrcamento] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumeroDoc] varchar(20) NULL,
    [ClienteDescricao] varchar(50) NULL,
    [AnoDoc] varchar(4) NULL,
    [Cliente] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovOrcamento_NumeroDoc] ON [dbo].[MovOrcamento] ( [NumeroDoc] ) ON [PRIMARY];

-- Works contracts of a customer.
CREATE TABLE [dbo].[ObrContratos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumContrato] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Cliente] varchar(10) NULL,
    [DataInicial] varchar(10) NULL,
    [DataFinal] varchar(10) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_ObrContratos_NumContrato] ON [dbo].[ObrContratos] ( [NumContrato] ) ON [PRIMARY];

-- Employees; Activo 0 is not active.
CREATE TABLE [dbo].[Empregados] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Nome] varchar(50) NULL,
    [Activo] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Empregados_Codigo] ON [dbo].[Empregados] ( [Codigo] ) ON [PRIMARY];

-- Responsibles of works.
CREATE TABLE [dbo].[TabResponsaveis] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabResponsaveis_Codigo] ON [dbo].[TabResponsaveis] ( [Codigo] ) ON [PRIMARY];

-- Machines and their year.
CREATE TABLE [dbo].[TabMaquinas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Ano] varchar(4) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabMaquinas_Codigo] ON [dbo].[TabMaquinas] ( [Codigo] ) ON [PRIMARY];

-- Equipment.
CREATE TABLE [dbo].[TabEquipamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Activo] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabEquipamentos_Codigo] ON [dbo].[TabEquipamentos] ( [Codigo] ) ON [PRIMARY];

-- Autos of works.
CREATE TABLE [dbo].[TabAutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabAutos_Codigo] ON [dbo].[TabAutos] ( [Codigo] ) ON [PRIMARY];

-- Sections of works.
CREATE TABLE [dbo].[TabSeccoesObra] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabSeccoesObra_Codigo] ON [dbo].[TabSeccoesObra] ( [Codigo] ) ON [PRIMARY];

-- Phases of works.
CREATE TABLE [dbo].[TabFasesObra] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabFasesObra_Codigo] ON [dbo].[TabFasesObra] ( [Codigo] ) ON [PRIMARY];

-- Works to be done.
CREATE TABLE [dbo].[TabTrabalhosRealizar] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabTrabalhosRealizar_Codigo] ON [dbo].[TabTrabalhosRealizar] ( [Codigo] ) ON [PRIMARY];

-- Machine types.
CREATE TABLE [dbo].[TabTiposMaquinas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabTiposMaquinas_Codigo] ON [dbo].[TabTiposMaquinas] ( [Codigo] ) ON [PRIMARY];
