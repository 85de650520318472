-- Veterinary: animals (their current owner a customer), semen (its
-- supplier) and inseminators.
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[Vet_TabAnimais] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumSanitario] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [ProprietarioActual] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Vet_TabAnimais_NumSanitario] ON [dbo].[Vet_TabAnimais] ( [NumSanitario] ) ON [PRIMARY];

CREATE TABLE [dbo].[Vet_TabSemen] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumSanitario] varchar(20) NULL,
    [Descricao] varchar(50) NULL,
    [Fornecedor] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Vet_TabSemen_NumSanitario] ON [dbo].[Vet_TabSemen] ( [NumSanitario] ) ON [PRIMARY];

CREATE TABLE [dbo].[Vet_Vendedores] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [CodigoInseminador] varchar(10) NULL,
    [Descricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_Vet_Vendedores_CodigoInseminador] ON [dbo].[Vet_Vendedores] ( [CodigoInseminador] ) ON [PRIMARY];
