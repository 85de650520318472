-- Transport data of documents: one row per document that moves goods, the
-- works movements and the EDI orders whose places the transport data
-- propose, and the header columns the transport data save writes.

-- One row per document (Tipo, Numero, Ano). Dates "yyyy-mm-dd", hours
-- "HH:mm", empty texts for what is not given. The places: the company's
-- warehouse code (Carga_Armazem / Descarga_Armazem) when the place is one,
-- its name, location inside it and address. Saft_Afecta "C" goods leaving,
-- "D" goods entering.
CREATE TABLE [dbo].[DadosTransporte] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Tipo] varchar(3) NULL,
    [Numero] varchar(8) NULL,
    [Ano] varchar(4) NULL,
    [Terceiro] varchar(10) NULL,
    [CliFor] varchar(1) NULL,
    [Data_Inicio] varchar(10) NULL,
    [Hora_Inicio] varchar(5) NULL,
    [Data_Fim] varchar(10) NULL,
    [Hora_Fim] varchar(5) NULL,
    -- the vehicle plate (30) and the shipping mode's description (50)
    [Carga_EntregaID] varchar(100) NULL,
    [Carga_Armazem] varchar(3) NULL,
    [Carga_ArmazemDescricao] varchar(50) NULL,
    [Carga_Localizacao] varchar(30) NULL,
    [Carga_CodPostal] varchar(10) NULL,
    [Carga_Rua] varchar(50) NULL,
    [Carga_Policia] varchar(10) NULL,
    [Carga_Morada] varchar(50) NULL,
    [Carga_Localidade] varchar(50) NULL,
    [Carga_Distrito] varchar(50) NULL,
    [Carga_Pais] varchar(5) NULL,
    -- for triangular operations: the place of delivery and the receiver's tax number
    [Descarga_EntregaID] varchar(255) NULL,
    [Descarga_Armazem] varchar(3) NULL,
    [Descarga_ArmazemDescricao] varchar(50) NULL,
    [Descarga_Localizacao] varchar(30) NULL,
    [Descarga_CodPostal] varchar(10) NULL,
    [Descarga_Rua] varchar(50) NULL,
    [Descarga_Policia] varchar(10) NULL,
    [Descarga_Morada] varchar(50) NULL,
    [Descarga_Localidade] varchar(50) NULL,
    [Descarga_Distrito] varchar(50) NULL,
    [Descarga_Pais] varchar(5) NULL,
    [Saft_Afecta] varchar(1) NULL,
    [Data_Recepcao] varchar(10) NULL,
    [Data_Entrega] varchar(10) NULL
) ON [PRIMARY];

CREATE UNIQUE INDEX [IDX_DadosTransporte_Documento] ON [dbo].[DadosTransporte] ( [Tipo], [Numero], [Ano] ) ON [PRIMARY];

-- Movements of works: the transport guide (a document number) that carried
-- each one, Sinal 1 to the works and -1 back from it.
CREATE TABLE [dbo].[MovObra] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [NumObra] varchar(10) NULL,
    [NumGuiaTransp] varchar(8) NULL,
    [Sinal] smallint NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_MovObra_NumObra] ON [dbo].[MovObra] ( [NumObra] ) ON [PRIMARY];

-- EDI order headers (Numero is the order number the lines' NumEncomenda
-- carry, CliFor "C" or "F") with the order's place of delivery.
CREATE TABLE [dbo].[EDI_MovEnc] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Numero] varchar(10) NULL,
    [CliFor] varchar(1) NULL,
    [CodigoLocalEntrega] varchar(13) NULL,
    [NomeLocalEntrega] varchar(100) NULL,
    [MoradaLocalEntrega] varchar(100) NULL,
    [LocalidadeLocalEntrega] varchar(50) NULL,
    [CodigoPostalLocalEntrega] varchar(10) NULL,
    [CodigoPaisLocalEntrega] varchar(5) NULL,
    [Utilizador] varchar(2) NULL,
    [DataSys] datetime NULL
) ON [PRIMARY];

CREATE INDEX [IDX_EDI_MovEnc_Numero] ON [dbo].[EDI_MovEnc] ( [Numero], [CliFor] ) ON [PRIMARY];

-- The company's activity code on supplier headers too, and the vehicle plate
-- of both headers as long as the transport data keep it.
ALTER TABLE [dbo].[MovFornece] ADD [CAEEmpresa] varchar(10) NULL;
ALTER TABLE [dbo].[MovCliente] ALTER COLUMN [Matricula] varchar(30) NULL;
ALTER TABLE [dbo].[MovFornece] ALTER COLUMN [Matricula] varchar(30) NULL;
