-- Products.
--
-- Codes are fifteen characters. Flags written as texts ("1" = on) are
-- varchar(1); Lote is a number (1 = kept in lots); prices, costs and
-- discounts are money. Ten sale price levels are kept (PrecoVenda1 to
-- PrecoVenda10); a rule names a level by its number.
CREATE TABLE [dbo].[Produtos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(15) NULL,
    [Descricao] varchar(50) NULL,
    [DescricaoBorvan] varchar(100) NULL,
    [CodigoProForneceExterno] varchar(20) NULL,
    [CodigoProForneceLocal] varchar(20) NULL,
    [Situacao] varchar(3) NULL,
    [Grupo] varchar(10) NULL,
    [Familia] varchar(10) NULL,
    [SubFamilia] varchar(10) NULL,
    [UnidadeCompra] varchar(3) NULL,
    [UnidadeVenda] varchar(3) NULL,
    [IvaTabVenda] varchar(2) NULL,
    [IvaTaxaVenda] money NULL,
    [IvaTabCompra] varchar(2) NULL,
    [IvaTaxaCompra] money NULL,
    [PrecoVenda1] money NULL,
    [PrecoVenda2] money NULL,
    [PrecoVenda3] money NULL,
    [PrecoVenda4] money NULL,
    [PrecoVenda5] money NULL,
    [PrecoVenda6] money NULL,
    [PrecoVenda7] money NULL,
    [PrecoVenda8] money NULL,
    [PrecoVenda9] money NULL,
    [PrecoVenda10] money NULL,
    [UltPrecoCompra] money NULL,
    [UltPrecoCusto] money NULL,
    [PrecoMedioCusto] money NULL,
    [DataUltCompra] varchar(10) NULL,
    [DescontoVenda1] money NULL,
    [DescontoVenda2] money NULL,
    [DescontoVenda3] money NULL,
    [DescontoCompra1] money NULL,
    [DescontoCompra2] money NULL,
    [DescontoCompra3] money NULL,
    [DescontoTabelado] varchar(10) NULL,
    [VendedorHabitual] varchar(2) NULL,
    -- stock control: "1" = controlled; services and carriage products
    [ctrlexistencia] varchar(1) NULL,
    [servico] varchar(1) NULL,
    [portes] varchar(1) NULL,
    [Lote] smallint NULL,
    -- "1" = kept in variants (season, sex, reference, model, colour, size, length)
    [Referencia] varchar(1) NULL,
    [DiasDevolucao] smallint NULL,
    [Medic] varchar(1) NULL,
    [Medic_RetiraIvaCompras] smallint NULL,
    [FotoWeb] varchar(255) NULL,
    [FotoWeb1] varchar(255) NULL,
    [Observa] text NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_Produtos_Codigo] ON [dbo].[Produtos] ( [Codigo] ) ON [PRIMARY];
