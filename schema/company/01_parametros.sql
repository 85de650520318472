-- Company parameters: the one ParamGeral row, the database version and the
-- works configuration.
--
-- Where the suite's own type is not known the plain one is used: switches and
-- decimal counts smallint, codes, dates ("yyyy-mm-dd") and names varchar,
-- amounts money. Columns allow NULL; the program reads a NULL as 0 or as the
-- empty text.

CREATE TABLE [dbo].[ParamGeral] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    -- the company
    [NomeEmpresa] varchar(100) NULL,
    [MoradaEmpresa] varchar(100) NULL,
    [LocalidadeEmpresa] varchar(50) NULL,
    [CodPostEmpresa] varchar(10) NULL,
    [PaisEmpresa] varchar(5) NULL,
    [ContribuinteEmpresa] varchar(20) NULL,
    [CAEEmpresa] varchar(10) NULL,
    -- open year and first year of calculation, four digits
    [Ano] varchar(4) NULL,
    [AnoCalculo] varchar(4) NULL,
    -- 0 = the company has not been converted yet and may not be opened
    [ConverteuNVARCHAR] smallint NULL,
    -- decimals of values, quantities and prices
    [casadec] smallint NULL,
    [casadecquant] smallint NULL,
    [casadecpreco] smallint NULL,
    -- default currency, the euro's code and the way rates apply
    [cambiodef] varchar(3) NULL,
    [cambioeuro] varchar(3) NULL,
    [FormulaCalcCambioB] smallint NULL,
    -- 1 = codes typed are left-padded with "0" (customers, suppliers, products)
    [zerarclientes] smallint NULL,
    [zerarfornece] smallint NULL,
    [zerarproduto] smallint NULL,
    -- screen and printing
    [GridLine] smallint NULL,
    [ContinuaAdicionar] smallint NULL,
    [TipoCursor_Print] smallint NULL,
    -- sundry customer and products; stock control switches ("1" = on)
    [clidiversos] varchar(10) NULL,
    [proddiversos] varchar(15) NULL,
    [proddiversos2] varchar(15) NULL,
    [ControlaQuant] varchar(1) NULL,
    [controlaQuant_Diversos] smallint NULL,
    [controlaQuant_Servicos] smallint NULL,
    [controlaQuant_Portes] smallint NULL,
    [CodigoBarras] varchar(1) NULL,
    -- costs and prices
    [ActualizaUPC] smallint NULL,
    [FormulaPrecoMedioCusto] smallint NULL,
    [TabDescontosMandaDataVazia] varchar(1) NULL,
    [PrecoTranfAcertos] varchar(20) NULL,
    [PMCArmazem] smallint NULL,
    -- document rules
    [ControloDiasData] smallint NULL,
    [ControlaIVA_FAF] varchar(1) NULL,
    [ActivaHashAntes2011] smallint NULL,
    [NaoDelDocIntegraContab] smallint NULL,
    [ObrigaSujPassivo] smallint NULL,
    [ImpSubsContrib] smallint NULL,
    [ImpSubsContrib_Origem] varchar(20) NULL,
    [ImpSubsContrib_Destino] varchar(20) NULL,
    -- simplified invoices
    [FS_AplicaLimites] smallint NULL,
    [Retalhista] smallint NULL,
    [FS_LimiteBensServicos] money NULL,
    [FS_LimiteBens] money NULL,
    [FS_LimitesComIVA] smallint NULL,
    [FS_LimiteBensServicosComIVA] smallint NULL,
    [FS_NaoPermirirFecharComIvaIsento] smallint NULL,
    -- decimals and rounding modes of cash documents, per level
    [caidecmergeral] smallint NULL,
    [caiarremergeral] smallint NULL,
    [caidecdescgeral] smallint NULL,
    [caiarredescgeral] smallint NULL,
    [caidecivageral] smallint NULL,
    [caiarreivageral] smallint NULL,
    [caidectotalgeral] smallint NULL,
    [caiarretotalgeral] smallint NULL,
    -- captions of the seven product characteristics
    [NomeEstacao] varchar(20) NULL,
    [NomeSexo] varchar(20) NULL,
    [NomeReferencia] varchar(20) NULL,
    [NomeModelo] varchar(20) NULL,
    [NomeCor] varchar(20) NULL,
    [NomeTamanho] varchar(20) NULL,
    [NomeComprimento] varchar(20) NULL,
    -- document types of the opening balances (TabTipoMov codes, blank for none)
    [TipoSICliD] varchar(3) NULL,
    [TipoSICliC] varchar(3) NULL,
    [TipoSIForD] varchar(3) NULL,
    [TipoSIForC] varchar(3) NULL,
    [TipoSIBanD] varchar(3) NULL,
    [TipoSIBanC] varchar(3) NULL,
    [TipoSIPro] varchar(3) NULL,
    [TipoSIPro_Neg] varchar(3) NULL,
    [TipoSICaiD] varchar(3) NULL,
    [TipoSICaiC] varchar(3) NULL,
    -- accounting databases: the SNC set and the older POC set;
    -- passwords are kept scrambled, authentication "SQL" or "WIN"
    [ServerSNC] varchar(50) NULL,
    [empresaSNC] varchar(50) NULL,
    [LoginSNC] varchar(50) NULL,
    [PasswordSNC] varchar(50) NULL,
    [ContabAutenticaSQLSNC] varchar(3) NULL,
    [Server] varchar(50) NULL,
    [empresa] varchar(50) NULL,
    [Login] varchar(50) NULL,
    [Password] varchar(50) NULL,
    [ContabAutenticaSQL] varchar(3) NULL,
    -- sibling programs' databases
    [WRestel_Server] varchar(50) NULL,
    [WRestel_Empresa] varchar(50) NULL,
    [WRestel_Login] varchar(50) NULL,
    [WRestel_Password] varchar(50) NULL,
    [WTorlan_Server] varchar(50) NULL,
    [WTorlan_Empresa] varchar(50) NULL,
    [WTorlan_Login] varchar(50) NULL,
    [WTorlan_Password] varchar(50) NULL,
    -- mail and PDF signing; passwords enciphered, the certificate as bytes
    [EMail_SMTPServer] varchar(100) NULL,
    [EMail_SMTPLogin] varchar(100) NULL,
    [EMail_SMTPPassword] varchar(100) NULL,
    [EMail_SMTPFrom] varchar(100) NULL,
    [EMail_SMTPPort] int NULL,
    [EMail_SMTPSSL] smallint NULL,
    [EMail_CertificaPDF] smallint NULL,
    [EMail_FicheiroCertificadoNome] varchar(255) NULL,
    [EMail_FicheiroCertificado] image NULL,
    [EMail_CertificadoPassword] varchar(100) NULL,
    [EMail_CertificadoRazao] varchar(100) NULL,
    [EMail_CertificadoLocalidade] varchar(100) NULL,
    [EMail_RecebeRecibo] smallint NULL,
    [EMail_Recibo] varchar(100) NULL,
    [EMail_Assunto] varchar(255) NULL,
    [EMail_CorpoMensagem] text NULL,
    -- communication of invoices and transport documents to the tax authority;
    -- passwords as the hexadecimal text of the cipher
    [ModoEnvioAT] smallint NULL,
    [DesactivaEnvioTempoReal] smallint NULL,
    [Saft_WebPermiteDocZero] smallint NULL,
    [Saft_WebSubUtilizador] varchar(50) NULL,
    [Saft_WebPassword] varchar(255) NULL,
    [Saft_WebTimeOut] int NULL,
    [Transp_ModoReporte] smallint NULL,
    [Transp_DesactivaEnvioTempoReal] smallint NULL,
    [Transp_WebSubUtilizador] varchar(50) NULL,
    [Transp_WebPassword] varchar(255) NULL,
    [Transp_WebTimeout] int NULL,
    [Transp_DataIniReporte] varchar(10) NULL,
    [Transp_NaoPermiteImpSemCodigo] smallint NULL,
    [Transp_ActivaLog] smallint NULL
) ON [PRIMARY];

-- The version of the company database: twelve digits, three four-digit
-- numbers (major, minor, revision); the first row counts.
CREATE TABLE [dbo].[Actualiza] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Versao] varchar(12) NULL
) ON [PRIMARY];

-- Works configuration, one row.
CREATE TABLE [dbo].[ConfigObras] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    -- name of the price column used for works
    [Precario] varchar(30) NULL,
    [Percentagem] money NULL,
    [PrecoDescontoOrcamento] smallint NULL,
    [MostrarApenasEmpregadosActivos] smallint NULL
) ON [PRIMARY];

-- Further company parameters, one row.
CREATE TABLE [dbo].[Paramgeral_OutrosDados] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    -- 1 = signed types and copy types number from the year's documents
    [D8632_NaoAltNumerador] smallint NULL
) ON [PRIMARY];

-- Periods of the cash-basis VAT regime, one row per period; an empty
-- DataFinal leaves the period open.
CREATE TABLE [dbo].[ParamGeral_IvaCaixa] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [DataInicial] varchar(10) NULL,
    [DataFinal] varchar(10) NULL,
    -- months after the document date at which the VAT falls due
    [NumMesesLiquidacao] smallint NULL
) ON [PRIMARY];
