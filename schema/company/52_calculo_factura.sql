-- Invoice calculation: the calculations, their products' processes and the
-- discount documents by process (Tipo, Numero and Data are texts, joined by
-- the lookup).
-- Read by the lookups; kept by their modules.
CREATE TABLE [dbo].[CalculoFac] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumCalc] varchar(8) NULL,
    [ObsCalc] varchar(50) NULL,
    [Data] varchar(10) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CalculoFac_NumCalc] ON [dbo].[CalculoFac] ( [NumCalc] ) ON [PRIMARY];

CREATE TABLE [dbo].[CalculoFaturaProduto] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumCalc] varchar(8) NULL,
    [Produto] varchar(20) NULL,
    [ProcessoNumero] varchar(8) NULL,
    [ProcessoDescricao] varchar(50) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CalculoFaturaProduto_ProcessoNumero] ON [dbo].[CalculoFaturaProduto] ( [ProcessoNumero] ) ON [PRIMARY];

CREATE TABLE [dbo].[CalculoDescontos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Processo] varchar(10) NULL,
    [Tipo] varchar(10) NULL,
    [Numero] varchar(10) NULL,
    [Data] varchar(10) NULL,
    [Valor] money NULL
) ON [PRIMARY];

CREATE INDEX [IDX_CalculoDescontos_Processo] ON [dbo].[CalculoDescontos] ( [Processo] ) ON [PRIMARY];
