-- Print layouts: one PDocumentos row per layout and its PCampos fields.
-- Their identity columns are Record and ID (not NumRegisto); sizes and
-- positions are millimetres; flags are smallint, 1 = on.

CREATE TABLE [dbo].[PDocumentos] (
    [Record] numeric(18,0) IDENTITY(1,1) NOT NULL,
    -- layout code, typed codes are zero-padded to two characters
    [Codigo] varchar(10) NULL,
    [Nome] varchar(100) NULL,
    -- the header query: main table, joins, grouping and order
    [MainTable] varchar(100) NULL,
    [ligacoes] text NULL,
    [agrupado] smallint NULL,
    [ordem] varchar(255) NULL,
    -- the query of lines B; an empty main table means no lines B
    [MainTable2] varchar(100) NULL,
    [ligacoes2] text NULL,
    [Ordem2] varchar(255) NULL,
    [agrupado2] smallint NULL,
    -- print counter, eight digits
    [Contador] varchar(8) NULL,
    [ActivaContador] smallint NULL,
    [NaoImpSemRegistos] smallint NULL,
    [TPapelSt] smallint NULL,
    [OriPort] smallint NULL,
    [OriLand] smallint NULL,
    [TPapelDef] smallint NULL,
    [linhainicial] smallint NULL,
    [alturalinhas] smallint NULL,
    [saltolinhas] smallint NULL,
    [linhainicial2] smallint NULL,
    [alturalinhas2] smallint NULL,
    [saltolinhas2] smallint NULL,
    [SemQuebraPagina] smallint NULL,
    [DocAnexo] varchar(10) NULL,
    [Recibo] smallint NULL,
    -- the layout's fingerprint
    [Imagem] text NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PDocumentos_Codigo] ON [dbo].[PDocumentos] ( [Codigo] ) ON [PRIMARY];

CREATE TABLE [dbo].[PCampos] (
    [ID] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [codigodoc] varchar(10) NULL,
    -- section: 0 header, 1 lines A, 2 footer, 3 lines B
    [posdoc] smallint NULL,
    -- kind: 0 label, 1 data field, 2 drawing, 4 image, 5 special
    [tipo] smallint NULL,
    [x] smallint NULL,
    [y] smallint NULL,
    [fname] varchar(50) NULL,
    [fsize] smallint NULL,
    [fbold] bit NULL,
    [fitalic] bit NULL,
    [funderline] bit NULL,
    -- colours are Windows RGB values
    [fcolor] int NULL,
    [x1] smallint NULL,
    [y1] smallint NULL,
    [x2] smallint NULL,
    [y2] smallint NULL,
    [raio] smallint NULL,
    -- tenths of a millimetre
    [width] smallint NULL,
    [align] smallint NULL,
    [enabled] smallint NULL,
    [drawtype] smallint NULL,
    [special] smallint NULL,
    -- the field's SQL expression, or a label's text
    [fieldid] varchar(255) NULL,
    [command] varchar(255) NULL,
    [comprimento] real NULL,
    [Altura] real NULL,
    [sepdec] varchar(1) NULL,
    [sepmil] varchar(1) NULL,
    [decimais] int NULL,
    [extenso] smallint NULL,
    [convcamb] smallint NULL,
    [obsc] bit NULL,
    [nlobs] smallint NULL,
    [FormataDataAnoMesDia] smallint NULL,
    [NaoImpSeValorIgualZero] smallint NULL,
    [ColorDesenho] varchar(20) NULL,
    [Imagem] image NULL,
    [agrupa] smallint NULL,
    [AcumSaltoPag] smallint NULL,
    [linhainicialmemo] smallint NULL
) ON [PRIMARY];

CREATE INDEX [IDX_PCampos_codigodoc] ON [dbo].[PCampos] ( [codigodoc], [posdoc] ) ON [PRIMARY];
