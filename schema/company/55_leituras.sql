-- Meter reading's tariffs and groupings, the laundry's cards.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[TabTarifarios] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabTarifarios_Codigo] ON [dbo].[TabTarifarios] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[TabAgrupamentos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(5) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabAgrupamentos_Codigo] ON [dbo].[TabAgrupamentos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[LAV_TabCartoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(3) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_LAV_TabCartoes_Codigo] ON [dbo].[LAV_TabCartoes] ( [Codigo] ) ON [PRIMARY];
