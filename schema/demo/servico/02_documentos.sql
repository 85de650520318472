-- Demonstration company, documents: VAT codes, the service's transport guide
-- (signed, communicated, moving no stock and touching no account), transport
-- reporting in real time, and a print layout for every document type. The
-- layouts are stamped by the program after this script, with the
-- installation's key.

INSERT INTO [dbo].[TabIva] ([Codigo], [Descricao], [Taxa], [Zona], [MotivoIseIVA], [Saft_TaxType],
    [Saft_TaxCountryRegion], [Utilizador], [DataSys])
VALUES ('1', 'Taxa Normal', 23, 'PT', '', 'IVA', 'PT', '01', GetDate());
INSERT INTO [dbo].[TabIva] ([Codigo], [Descricao], [Taxa], [Zona], [MotivoIseIVA], [Saft_TaxType],
    [Saft_TaxCountryRegion], [Utilizador], [DataSys])
VALUES ('2', 'Taxa Intermédia', 13, 'PT', '', 'IVA', 'PT', '01', GetDate());
INSERT INTO [dbo].[TabIva] ([Codigo], [Descricao], [Taxa], [Zona], [MotivoIseIVA], [Saft_TaxType],
    [Saft_TaxCountryRegion], [Utilizador], [DataSys])
VALUES ('3', 'Taxa Reduzida', 6, 'PT', '', 'IVA', 'PT', '01', GetDate());
INSERT INTO [dbo].[TabIva] ([Codigo], [Descricao], [Taxa], [Zona], [MotivoIseIVA], [Saft_TaxType],
    [Saft_TaxCountryRegion], [Utilizador], [DataSys])
VALUES ('4', 'Isento', 0, 'PT', 'M99', 'IVA', 'PT', '01', GetDate());
INSERT INTO [dbo].[TabMotivosIseIva] ([Codigo], [Descricao], [Mencao], [Utilizador], [DataSys])
VALUES ('M99', 'Não sujeito ou não tributado', 'Não sujeito; não tributado', '01', GetDate());

-- The service's transport guide.
INSERT INTO [dbo].[TabTipoMov] (
    [Codigo], [Descricao], [Modulo], [AfectaCli], [AfectaFor], [AfectaStk], [AfectaCaixa],
    [AfectaBan], [AfectaIVA], [TipoMovClassifica], [Recibo], [GuiaTransp], [UltNumero],
    [IncrementaMes], [ControloHash], [Autorizacao], [IvaCaixa], [CopiaDocumentoOriginal],
    [AutoFacturacao], [DocTranspEnviaAT], [PedeDadosTransp], [Vias], [Situacao], [Utilizador],
    [DataSys]
) VALUES (
    'GTA', 'Guia de Transporte - Assistência Técnica', 'FC', 'NA', 'NA', 'NA', 'NA', 'NA', 'NA',
    'GT', 0, 1, '00000000', 0, 1, 0, 0, 0, 0, 1, 1, 1, '', '01', GetDate()
);

-- Every type prints through its layout.
UPDATE [dbo].[TabTipoMov] SET [ImpDoc] = RTrim([Codigo]) + '1';
UPDATE [dbo].[UtilConfGeral] SET [GuiaTransp] = 'GTA';

-- Transport documents go to the tax authority's web service as they are made.
UPDATE [dbo].[ParamGeral] SET [Transp_ModoReporte] = 2, [Transp_DesactivaEnvioTempoReal] = 0,
    [Transp_NaoPermiteImpSemCodigo] = 0, [Transp_ActivaLog] = 1, [Transp_WebTimeout] = 30;

-- The guide's layout: company, customer, places of loading and unloading,
-- the tax authority's code, lines of code, description and quantity, the
-- printed code of the signature and the total. Millimetres on A4.
INSERT INTO [dbo].[PDocumentos] (
    [Codigo], [Nome], [MainTable], [ligacoes], [linhainicial], [alturalinhas], [saltolinhas],
    [TPapelSt], [OriPort], [OriLand], [TPapelDef], [SemQuebraPagina], [ActivaContador],
    [NaoImpSemRegistos]
) VALUES (
    'GTA1', 'Guia de Transporte', 'MovProduto',
    'inner join MovCliente on MovCliente.Tipo=MovProduto.Tipo and MovCliente.Numero=MovProduto.Numero and MovCliente.Ano=MovProduto.Ano left outer join DadosTransporte on DadosTransporte.Tipo=MovCliente.Tipo and DadosTransporte.Numero=MovCliente.Numero and DadosTransporte.Ano=MovCliente.Ano cross join ParamGeral',
    125, 120, 6, 1, 1, 0, 0, 0, 0, 0
);
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc])
VALUES
    ('GTA1', 0, 1, 15, 15, 'Arial', 13, 1, 0, 0, 0, 'ParamGeral.NomeEmpresa', 110, 0, 1, 0),
    ('GTA1', 0, 1, 15, 22, 'Arial', 9, 0, 0, 0, 0, 'ParamGeral.MoradaEmpresa', 110, 0, 1, 0),
    ('GTA1', 0, 1, 15, 27, 'Arial', 9, 0, 0, 0, 0, 'ParamGeral.CodPostEmpresa+'' ''+ParamGeral.LocalidadeEmpresa', 110, 0, 1, 0),
    ('GTA1', 0, 1, 15, 32, 'Arial', 9, 0, 0, 0, 0, '''Contribuinte: ''+ParamGeral.ContribuinteEmpresa', 110, 0, 1, 0),
    ('GTA1', 0, 0, 130, 15, 'Arial', 13, 1, 0, 0, 0, 'GUIA DE TRANSPORTE', 0, 0, 1, 0),
    ('GTA1', 0, 1, 130, 22, 'Arial', 10, 1, 0, 0, 0, 'MovCliente.Tipo+'' ''+MovCliente.Ano+''/''+MovCliente.Numero', 65, 0, 1, 0),
    ('GTA1', 0, 1, 130, 28, 'Arial', 9, 0, 0, 0, 0, '''Data: ''+MovCliente.Data', 65, 0, 1, 0),
    ('GTA1', 0, 1, 130, 33, 'Arial', 9, 0, 0, 0, 0, '''Código AT: ''+IsNull(MovCliente.ATDocCodeID,'''')', 65, 0, 1, 0),
    ('GTA1', 0, 0, 110, 45, 'Arial', 8, 1, 0, 0, 0, 'Exmo.(s) Sr.(s)', 0, 0, 1, 0),
    ('GTA1', 0, 1, 110, 51, 'Arial', 10, 1, 0, 0, 0, 'MovCliente.Descricao', 85, 0, 1, 0),
    ('GTA1', 0, 1, 110, 57, 'Arial', 9, 0, 0, 0, 0, '''Contribuinte: ''+IsNull(MovCliente.Contribuinte,'''')', 85, 0, 1, 0),
    ('GTA1', 0, 0, 15, 72, 'Arial', 8, 1, 0, 0, 0, 'Local de carga', 0, 0, 1, 0),
    ('GTA1', 0, 1, 15, 78, 'Arial', 9, 0, 0, 0, 0, 'DadosTransporte.Carga_Morada', 85, 0, 1, 0),
    ('GTA1', 0, 1, 15, 83, 'Arial', 9, 0, 0, 0, 0, 'DadosTransporte.Carga_CodPostal+'' ''+DadosTransporte.Carga_Localidade', 85, 0, 1, 0),
    ('GTA1', 0, 1, 15, 88, 'Arial', 9, 0, 0, 0, 0, '''Início: ''+DadosTransporte.Data_Inicio+'' ''+DadosTransporte.Hora_Inicio', 85, 0, 1, 0),
    ('GTA1', 0, 0, 110, 72, 'Arial', 8, 1, 0, 0, 0, 'Local de descarga', 0, 0, 1, 0),
    ('GTA1', 0, 1, 110, 78, 'Arial', 9, 0, 0, 0, 0, 'DadosTransporte.Descarga_Morada', 85, 0, 1, 0),
    ('GTA1', 0, 1, 110, 83, 'Arial', 9, 0, 0, 0, 0, 'DadosTransporte.Descarga_CodPostal+'' ''+DadosTransporte.Descarga_Localidade', 85, 0, 1, 0),
    ('GTA1', 0, 0, 15, 110, 'Arial', 8, 1, 0, 0, 0, 'Código', 0, 0, 1, 0),
    ('GTA1', 0, 0, 50, 110, 'Arial', 8, 1, 0, 0, 0, 'Descrição', 0, 0, 1, 0),
    ('GTA1', 0, 0, 195, 110, 'Arial', 8, 1, 0, 0, 0, 'Quantidade', 0, 1, 1, 0),
    ('GTA1', 1, 1, 15, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.Codigo', 33, 0, 1, 0),
    ('GTA1', 1, 1, 50, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.Descricao', 110, 0, 1, 0),
    ('GTA1', 2, 1, 15, 255, 'Arial', 9, 0, 0, 0, 0, 'MovCliente.NotaCertificacao', 180, 0, 1, 0),
    ('GTA1', 2, 0, 130, 265, 'Arial', 9, 1, 0, 0, 0, 'Total', 0, 0, 1, 0);
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc],
    [sepmil], [sepdec], [decimais])
VALUES
    ('GTA1', 1, 1, 195, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.QuantNormal', 25, 1, 1, 0, '.', ',', 3),
    ('GTA1', 2, 1, 195, 265, 'Arial', 9, 1, 0, 0, 0, 'MovCliente.TotalDoc', 30, 1, 1, 0, '.', ',', 2);

-- The stock-moving guide prints as the service's guide does.
INSERT INTO [dbo].[PDocumentos] ([Codigo], [Nome], [MainTable], [ligacoes], [linhainicial],
    [alturalinhas], [saltolinhas], [TPapelSt], [OriPort], [OriLand], [TPapelDef],
    [SemQuebraPagina], [ActivaContador], [NaoImpSemRegistos])
SELECT 'GTR1', [Nome], [MainTable], [ligacoes], [linhainicial], [alturalinhas], [saltolinhas],
    [TPapelSt], [OriPort], [OriLand], [TPapelDef], [SemQuebraPagina], [ActivaContador],
    [NaoImpSemRegistos]
FROM [dbo].[PDocumentos] WHERE [Codigo] = 'GTA1';
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc],
    [sepmil], [sepdec], [decimais])
SELECT 'GTR1', [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold], [fitalic], [funderline],
    [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc], [sepmil], [sepdec], [decimais]
FROM [dbo].[PCampos] WHERE [codigodoc] = 'GTA1';

-- Invoices and sales: company, customer, lines with quantity, price and
-- VAT rate, the total and the printed code of the signature.
INSERT INTO [dbo].[PDocumentos] (
    [Codigo], [Nome], [MainTable], [ligacoes], [linhainicial], [alturalinhas], [saltolinhas],
    [TPapelSt], [OriPort], [OriLand], [TPapelDef], [SemQuebraPagina], [ActivaContador],
    [NaoImpSemRegistos]
) VALUES (
    'FAC1', 'Factura', 'MovProduto',
    'inner join MovCliente on MovCliente.Tipo=MovProduto.Tipo and MovCliente.Numero=MovProduto.Numero and MovCliente.Ano=MovProduto.Ano cross join ParamGeral',
    85, 160, 6, 1, 1, 0, 0, 0, 0, 0
);
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc])
VALUES
    ('FAC1', 0, 1, 15, 15, 'Arial', 13, 1, 0, 0, 0, 'ParamGeral.NomeEmpresa', 110, 0, 1, 0),
    ('FAC1', 0, 1, 15, 22, 'Arial', 9, 0, 0, 0, 0, 'ParamGeral.MoradaEmpresa', 110, 0, 1, 0),
    ('FAC1', 0, 1, 15, 27, 'Arial', 9, 0, 0, 0, 0, 'ParamGeral.CodPostEmpresa+'' ''+ParamGeral.LocalidadeEmpresa', 110, 0, 1, 0),
    ('FAC1', 0, 1, 15, 32, 'Arial', 9, 0, 0, 0, 0, '''Contribuinte: ''+ParamGeral.ContribuinteEmpresa', 110, 0, 1, 0),
    ('FAC1', 0, 1, 130, 15, 'Arial', 13, 1, 0, 0, 0, 'MovCliente.Tipo+'' ''+MovCliente.Ano+''/''+MovCliente.Numero', 65, 0, 1, 0),
    ('FAC1', 0, 1, 130, 22, 'Arial', 9, 0, 0, 0, 0, '''Data: ''+MovCliente.Data', 65, 0, 1, 0),
    ('FAC1', 0, 1, 110, 45, 'Arial', 10, 1, 0, 0, 0, 'MovCliente.Descricao', 85, 0, 1, 0),
    ('FAC1', 0, 1, 110, 51, 'Arial', 9, 0, 0, 0, 0, '''Contribuinte: ''+IsNull(MovCliente.Contribuinte,'''')', 85, 0, 1, 0),
    ('FAC1', 0, 0, 15, 78, 'Arial', 8, 1, 0, 0, 0, 'Código', 0, 0, 1, 0),
    ('FAC1', 0, 0, 50, 78, 'Arial', 8, 1, 0, 0, 0, 'Descrição', 0, 0, 1, 0),
    ('FAC1', 0, 0, 145, 78, 'Arial', 8, 1, 0, 0, 0, 'Quant.', 0, 1, 1, 0),
    ('FAC1', 0, 0, 170, 78, 'Arial', 8, 1, 0, 0, 0, 'Preço', 0, 1, 1, 0),
    ('FAC1', 0, 0, 195, 78, 'Arial', 8, 1, 0, 0, 0, 'IVA %', 0, 1, 1, 0),
    ('FAC1', 1, 1, 15, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.Codigo', 33, 0, 1, 0),
    ('FAC1', 1, 1, 50, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.Descricao', 75, 0, 1, 0),
    ('FAC1', 2, 1, 15, 255, 'Arial', 9, 0, 0, 0, 0, 'MovCliente.NotaCertificacao', 180, 0, 1, 0),
    ('FAC1', 2, 0, 130, 265, 'Arial', 9, 1, 0, 0, 0, 'Total', 0, 0, 1, 0);
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc],
    [sepmil], [sepdec], [decimais])
VALUES
    ('FAC1', 1, 1, 145, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.QuantNormal', 20, 1, 1, 0, '.', ',', 3),
    ('FAC1', 1, 1, 170, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.Preco', 22, 1, 1, 0, '.', ',', 2),
    ('FAC1', 1, 1, 195, 0, 'Arial', 9, 0, 0, 0, 0, 'MovProduto.IvaTaxa', 20, 1, 1, 0, '.', ',', 0),
    ('FAC1', 2, 1, 195, 265, 'Arial', 9, 1, 0, 0, 0, 'MovCliente.TotalDoc', 30, 1, 1, 0, '.', ',', 2);

INSERT INTO [dbo].[PDocumentos] ([Codigo], [Nome], [MainTable], [ligacoes], [linhainicial],
    [alturalinhas], [saltolinhas], [TPapelSt], [OriPort], [OriLand], [TPapelDef],
    [SemQuebraPagina], [ActivaContador], [NaoImpSemRegistos])
SELECT 'VDI1', 'Venda a Dinheiro', [MainTable], [ligacoes], [linhainicial], [alturalinhas],
    [saltolinhas], [TPapelSt], [OriPort], [OriLand], [TPapelDef], [SemQuebraPagina],
    [ActivaContador], [NaoImpSemRegistos]
FROM [dbo].[PDocumentos] WHERE [Codigo] = 'FAC1';
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc],
    [sepmil], [sepdec], [decimais])
SELECT 'VDI1', [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold], [fitalic], [funderline],
    [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc], [sepmil], [sepdec], [decimais]
FROM [dbo].[PCampos] WHERE [codigodoc] = 'FAC1';

-- The supplier's invoice: the same on the supplier's side.
INSERT INTO [dbo].[PDocumentos] ([Codigo], [Nome], [MainTable], [ligacoes], [linhainicial],
    [alturalinhas], [saltolinhas], [TPapelSt], [OriPort], [OriLand], [TPapelDef],
    [SemQuebraPagina], [ActivaContador], [NaoImpSemRegistos])
SELECT 'FCO1', 'Factura de Compra', [MainTable], Replace(Cast([ligacoes] AS varchar(4000)), 'MovCliente', 'MovFornece'),
    [linhainicial], [alturalinhas], [saltolinhas], [TPapelSt], [OriPort], [OriLand], [TPapelDef],
    [SemQuebraPagina], [ActivaContador], [NaoImpSemRegistos]
FROM [dbo].[PDocumentos] WHERE [Codigo] = 'FAC1';
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc],
    [sepmil], [sepdec], [decimais])
SELECT 'FCO1', [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold], [fitalic], [funderline],
    [fcolor], Replace([fieldid], 'MovCliente', 'MovFornece'), [comprimento], [align], [enabled],
    [obsc], [sepmil], [sepdec], [decimais]
FROM [dbo].[PCampos] WHERE [codigodoc] = 'FAC1';

-- The receipt: the header alone.
INSERT INTO [dbo].[PDocumentos] (
    [Codigo], [Nome], [MainTable], [linhainicial], [alturalinhas], [saltolinhas], [TPapelSt],
    [OriPort], [OriLand], [TPapelDef], [SemQuebraPagina], [ActivaContador], [NaoImpSemRegistos]
) VALUES (
    'REC1', 'Recibo', 'MovCliente', 85, 150, 6, 1, 1, 0, 0, 0, 0, 0
);
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc])
VALUES
    ('REC1', 0, 0, 15, 15, 'Arial', 13, 1, 0, 0, 0, 'RECIBO', 0, 0, 1, 0),
    ('REC1', 0, 1, 130, 15, 'Arial', 11, 1, 0, 0, 0, 'MovCliente.Tipo+'' ''+MovCliente.Ano+''/''+MovCliente.Numero', 65, 0, 1, 0),
    ('REC1', 0, 1, 130, 22, 'Arial', 9, 0, 0, 0, 0, '''Data: ''+MovCliente.Data', 65, 0, 1, 0),
    ('REC1', 0, 1, 110, 45, 'Arial', 10, 1, 0, 0, 0, 'MovCliente.Descricao', 85, 0, 1, 0),
    ('REC1', 2, 1, 15, 255, 'Arial', 9, 0, 0, 0, 0, 'MovCliente.NotaCertificacao', 180, 0, 1, 0),
    ('REC1', 2, 0, 130, 265, 'Arial', 9, 1, 0, 0, 0, 'Total', 0, 0, 1, 0);
INSERT INTO [dbo].[PCampos] ([codigodoc], [posdoc], [tipo], [x], [y], [fname], [fsize], [fbold],
    [fitalic], [funderline], [fcolor], [fieldid], [comprimento], [align], [enabled], [obsc],
    [sepmil], [sepdec], [decimais])
VALUES
    ('REC1', 2, 1, 195, 265, 'Arial', 9, 1, 0, 0, 0, 'MovCliente.TotalDoc', 30, 1, 1, 0, '.', ',', 2);
