-- What the exchange windows read: each user's right to a transaction code
-- (the export refuses a code the user has no row for), and a customer's
-- permission to receive order-state messages (a leading number other than 0).
CREATE TABLE [dbo].[QueltComNet_ConfigUtil] (
    [NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL,
    [Utilizador] varchar(2) NULL,
    [TipoTransaccao] varchar(4) NULL
) ON [PRIMARY];

CREATE INDEX [IDX_QueltComNet_ConfigUtil_Utilizador] ON [dbo].[QueltComNet_ConfigUtil] ( [Utilizador], [TipoTransaccao] ) ON [PRIMARY];

ALTER TABLE [dbo].[Clientes] ADD
    [EnviarEstadoEncomendaEncoQEM] varchar(10) NULL;
