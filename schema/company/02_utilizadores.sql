-- Users, their settings and their access rights.
--
-- User codes are two characters; "00" (support) and "01" (the default
-- administrator) are reserved and need no access rows.

CREATE TABLE [dbo].[Utilizador] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Codigo] varchar(2) NULL,
    -- the SQL login (under Windows authentication the workstation user)
    [Login] varchar(50) NULL,
    -- scrambled; the login's own password lives on the server
    [Password] varchar(50) NULL,
    -- 1 = the password must be changed at the next login
    [AlteraPassWord] smallint NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

-- The login writes the reserved rows at every entry and ignores the error of
-- a row that already exists: the code must be unique.
CREATE UNIQUE INDEX [IDX_Utilizador_Codigo] ON [dbo].[Utilizador] ( [Codigo] ) ON [PRIMARY];
CREATE INDEX [IDX_Utilizador_Login] ON [dbo].[Utilizador] ( [Login] ) ON [PRIMARY];

-- Per-user settings, one row per user.
-- Flags are smallint (1 = on); type codes varchar(3), warehouse varchar(3),
-- cash box and salesperson varchar(2); hours "HH:mm".
CREATE TABLE [dbo].[UtilConfGeral] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [armazem] varchar(3) NULL,
    [caixa] varchar(2) NULL,
    -- 0 = this user's actions are not logged
    [ActivaLogGeral] smallint NULL,
    [BloqueiaCliente] smallint NULL,
    [AltArmazem] smallint NULL,
    [AltCaixa] smallint NULL,
    -- warehouse codes separated by ";", empty for all
    [ArmazensAcessos] varchar(255) NULL,
    [ArmazensAcessosTRA] varchar(255) NULL,
    -- blocked product codes, each followed by a pound sign
    [BloqProduto] text NULL,
    [MensagemCompara_Numero_Data] varchar(1) NULL,
    [PermiteEliminarMovCaixaReflectidos] smallint NULL,
    [PermiteEliminarMovBancoReflectidos] smallint NULL,
    [ActivaAtribuicoes] smallint NULL,
    -- one flag character per module
    [ConfirmacaoEncerramento] varchar(20) NULL,
    -- price, discount and salesperson rules
    [Precario] varchar(1) NULL,
    [PVP] smallint NULL,
    [Descontos] varchar(1) NULL,
    [Desconto1] varchar(2) NULL,
    [Desconto2] varchar(2) NULL,
    [Desconto3] varchar(2) NULL,
    [DescFFpro] smallint NULL,
    [VendDef] varchar(1) NULL,
    [VendedorUtil] varchar(2) NULL,
    [VendedorVPronto] varchar(3) NULL,
    [VendedorVCredito] varchar(3) NULL,
    [VendedorDVPronto] varchar(3) NULL,
    [VendedorDVCredito] varchar(3) NULL,
    [VendedorGTransp] varchar(3) NULL,
    [VendedorGRemessa] varchar(3) NULL,
    [VendedorQuebras] varchar(3) NULL,
    [VendedorRecibos] varchar(3) NULL,
    [VendedorVCreditoLoja] varchar(3) NULL,
    [VendedorVCreditoLojaR] varchar(3) NULL,
    [VendedorDVCreditoLoja] varchar(3) NULL,
    -- the user's default document types
    [TipoFac] varchar(3) NULL,
    [VendaPronto] varchar(3) NULL,
    [VendaProntoB] varchar(3) NULL,
    [VendaCredito] varchar(3) NULL,
    [VendaCreditoB] varchar(3) NULL,
    [GuiaTransp] varchar(3) NULL,
    [DVendaPronto] varchar(3) NULL,
    [DVendaCredito] varchar(3) NULL,
    [Guia] varchar(3) NULL,
    -- transport data proposals and locks
    [Carga_DH] varchar(1) NULL,
    [Carga_DH_AddHora] smallint NULL,
    [Carga_DH_AddMinutos] smallint NULL,
    [Carga_DH_AddFuso] smallint NULL,
    [Carga_DH_HoraInicial_Fixa] varchar(5) NULL,
    [Carga_DH_HoraFinal_Fixa] varchar(5) NULL,
    [Carga_LD] varchar(1) NULL,
    [ParaCargas_DH] smallint NULL,
    [ParaCargas] varchar(5) NULL,
    [ParaDescargas] smallint NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_UtilConfGeral_Utilizador] ON [dbo].[UtilConfGeral] ( [Utilizador] ) ON [PRIMARY];

-- Small typed values kept per user, form and key; an empty user keeps a
-- value for the whole company.
CREATE TABLE [dbo].[UtilConfig_Div] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [NomeForm] varchar(50) NULL,
    [Chave] varchar(100) NULL,
    [Conteudo] text NULL,
    -- "Currency", "Long", "Single", "Integer", "Double", "Boolean", "String"
    [TipoConteudo] varchar(10) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_UtilConfig_Div_Chave] ON [dbo].[UtilConfig_Div] ( [Utilizador], [NomeForm], [Chave] ) ON [PRIMARY];

-- Access rights: one row per user and key. The key is the program's name,
-- then the form's name and caption, then a button's name, joined without
-- separators. Value 0 denies.
CREATE TABLE [dbo].[acessos] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [Chave] varchar(255) NULL,
    [Value] smallint NULL
) ON [PRIMARY];

CREATE INDEX [IDX_acessos_Chave] ON [dbo].[acessos] ( [Utilizador], [Chave] ) ON [PRIMARY];
