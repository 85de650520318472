-- The VAT-rate changes that open document lines follow, the users' rights on
-- products, the units moved in whole quantities only, and what the
-- agricultural module asks of documents.

-- A VAT code replaced by its equivalent from DataExecucao ("yyyy-mm-dd";
-- empty while not scheduled); JaExecutado 1 once the back office has run it.
-- ActualizaDocAberto_FC and _FF: open customer and supplier lines take the
-- new code. Under a new code with VAT included, _PrecoAplicado 1 recomputes
-- the price with VAT from the net price (to _DEC decimals) and _Preco 1 the
-- net price from the price with VAT.
CREATE TABLE [dbo].[TabIva_Alteracoes] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [CodigoIva] varchar(2) NULL,
    [CodigoIvaEquivalencia] varchar(2) NULL,
    [DataExecucao] varchar(10) NULL,
    [JaExecutado] smallint NULL,
    [ActualizaDocAberto_FC] smallint NULL,
    [ActualizaDocAberto_FF] smallint NULL,
    [ActualizaDocAberto_PrecoAplicado] smallint NULL,
    [ActualizaDocAberto_Preco] smallint NULL,
    [ActualizaDocAberto_DEC] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabIva_Alteracoes_CodigoIva] ON [dbo].[TabIva_Alteracoes] ( [CodigoIva], [DataExecucao] ) ON [PRIMARY];

-- One product's sales and purchase VAT codes before (the "Ant" columns) and after the
-- change; the other columns as in TabIva_Alteracoes.
CREATE TABLE [dbo].[TabIva_AlteracoesProdutos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Produto] varchar(15) NULL,
    [IvaTabVendaAnt] varchar(2) NULL,
    [IvaTabVenda] varchar(2) NULL,
    [IvaTabCompraAnt] varchar(2) NULL,
    [IvaTabCompra] varchar(2) NULL,
    [DataExecucao] varchar(10) NULL,
    [JaExecutado] smallint NULL,
    [ActualizaDocAberto_FC] smallint NULL,
    [ActualizaDocAberto_FF] smallint NULL,
    [ActualizaDocAberto_PrecoAplicado] smallint NULL,
    [ActualizaDocAberto_Preco] smallint NULL,
    [ActualizaDocAberto_DEC] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_TabIva_AlteracoesProdutos_Produto] ON [dbo].[TabIva_AlteracoesProdutos] ( [Produto], [DataExecucao] ) ON [PRIMARY];

-- A user's rights on a product: one row per user (Utilizador) and product,
-- one smallint column per right (1 granted), added by the programs that
-- name the right. A product without a row for the user is unrestricted.
CREATE TABLE [dbo].[UtilizadorProduto] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [Produto] varchar(15) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_UtilizadorProduto_Utilizador] ON [dbo].[UtilizadorProduto] ( [Utilizador], [Produto] ) ON [PRIMARY];

-- A unit in which only whole quantities may be moved.
ALTER TABLE [dbo].[TabUnidades] ADD [ApenasUnidade] smallint NULL;

-- The agricultural module: the movement types whose documents ask for
-- (Pede) or require (Obrig) a line's department, programme and means, and
-- the table of means.
ALTER TABLE [dbo].[TabTipoMov] ADD [KRV_PedeDepartamento] smallint NULL;
ALTER TABLE [dbo].[TabTipoMov] ADD [KRV_PedePrograma] smallint NULL;
ALTER TABLE [dbo].[TabTipoMov] ADD [KRV_PedeMeio] smallint NULL;
ALTER TABLE [dbo].[TabTipoMov] ADD [KRV_ObrigDepartamento] smallint NULL;
ALTER TABLE [dbo].[TabTipoMov] ADD [KRV_ObrigPrograma] smallint NULL;
ALTER TABLE [dbo].[TabTipoMov] ADD [KRV_ObrigMeio] smallint NULL;

CREATE TABLE [dbo].[KRV_TabMeios] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(10) NULL,
    [Descricao] varchar(50) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_KRV_TabMeios_Codigo] ON [dbo].[KRV_TabMeios] ( [Codigo] ) ON [PRIMARY];
