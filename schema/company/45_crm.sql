-- The CRM module's tables that the lookups read.

-- Subjects.
CREATE TABLE [dbo].[CRMTabAssuntos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabAssuntos_Codigo] ON [dbo].[CRMTabAssuntos] ( [Codigo] ) ON [PRIMARY];

-- Importance levels.
CREATE TABLE [dbo].[CRMTabNiveisImportancia] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabNiveisImportancia_Codigo] ON [dbo].[CRMTabNiveisImportancia] ( [Codigo] ) ON [PRIMARY];

-- Situations.
CREATE TABLE [dbo].[CRMTabSituacoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabSituacoes_Codigo] ON [dbo].[CRMTabSituacoes] ( [Codigo] ) ON [PRIMARY];

-- Urgency levels.
CREATE TABLE [dbo].[CRMTabNiveisUrgencia] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabNiveisUrgencia_Codigo] ON [dbo].[CRMTabNiveisUrgencia] ( [Codigo] ) ON [PRIMARY];

-- Geographic locations.
CREATE TABLE [dbo].[CRMTabLocGeo] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabLocGeo_Codigo] ON [dbo].[CRMTabLocGeo] ( [Codigo] ) ON [PRIMARY];

-- Zones.
CREATE TABLE [dbo].[CRMTabZonas] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabZonas_Codigo] ON [dbo].[CRMTabZonas] ( [Codigo] ) ON [PRIMARY];

-- Business opportunities.
CREATE TABLE [dbo].[CRMTabOportunidadeNeg] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabOportunidadeNeg_Codigo] ON [dbo].[CRMTabOportunidadeNeg] ( [Codigo] ) ON [PRIMARY];

-- Large groupings.
CREATE TABLE [dbo].[CRMTabGrandesAgrup] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabGrandesAgrup_Codigo] ON [dbo].[CRMTabGrandesAgrup] ( [Codigo] ) ON [PRIMARY];

-- Medium groupings.
CREATE TABLE [dbo].[CRMTabMediosAgrup] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabMediosAgrup_Codigo] ON [dbo].[CRMTabMediosAgrup] ( [Codigo] ) ON [PRIMARY];

-- Small groupings.
CREATE TABLE [dbo].[CRMTabPequenosAgrup] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabPequenosAgrup_Codigo] ON [dbo].[CRMTabPequenosAgrup] ( [Codigo] ) ON [PRIMARY];

-- Positions.
CREATE TABLE [dbo].[CRMTabCargos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabCargos_Codigo] ON [dbo].[CRMTabCargos] ( [Codigo] ) ON [PRIMARY];

-- Relations of entities and companies.
CREATE TABLE [dbo].[CRMTabRelaEntEmp] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabRelaEntEmp_Codigo] ON [dbo].[CRMTabRelaEntEmp] ( [Codigo] ) ON [PRIMARY];

-- Classification levels.
CREATE TABLE [dbo].[CRMTabClassifica] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabClassifica_Codigo] ON [dbo].[CRMTabClassifica] ( [Codigo] ) ON [PRIMARY];

-- Commercial actions.
CREATE TABLE [dbo].[CRMTabAccoesComerciais] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabAccoesComerciais_Codigo] ON [dbo].[CRMTabAccoesComerciais] ( [Codigo] ) ON [PRIMARY];

-- Documents.
CREATE TABLE [dbo].[CRMConfDoc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMConfDoc_Codigo] ON [dbo].[CRMConfDoc] ( [Codigo] ) ON [PRIMARY];

-- Entities, classified, internal or external.
CREATE TABLE [dbo].[CRMTabEntidades] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(30) NULL,
    [Descricao] varchar(50) NULL,
    [Classificacao] varchar(10) NULL,
    [InternoExterno] varchar(1) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMTabEntidades_Codigo] ON [dbo].[CRMTabEntidades] ( [Codigo] ) ON [PRIMARY];

-- Financial-control processes.
CREATE TABLE [dbo].[CRMHistoricoCtrlFinanceiro] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [ProcessoNumero] varchar(20) NULL,
    [ProcessoDescricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CRMHistoricoCtrlFinanceiro_ProcessoNumero] ON [dbo].[CRMHistoricoCtrlFinanceiro] ( [ProcessoNumero] ) ON [PRIMARY];
