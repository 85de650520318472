-- Demonstration company, service side: run after the program has made its
-- own tables. The technicians' pole in Porto with its stock, the customer's
-- two sites under one maintenance contract, the technicians and the kinds of
-- occurrence and intervention.

-- Poles: the technicians' warehouse and the customers' sites.
INSERT INTO [dbo].[TabPolos] (
    [Codigo], [Descricao], [Tipo], [Cliente], [PoloApoio], [DescricaoMorada], [Pais], [Morada],
    [CodPostal], [Localidade], [Responsavel], [Contactos], [Utilizador], [DataSys]
) VALUES (
    '00001', 'Armazém Técnico do Porto', 'Pólo', '', '', 'Armazém técnico', 'PT',
    'Rua de Santa Catarina, 250', '4000-001', 'Porto', 'Eng. Paulo Meireles', '223 400 100',
    '01', GetDate()
);
INSERT INTO [dbo].[TabPolos] (
    [Codigo], [Descricao], [Tipo], [Cliente], [PoloApoio], [DescricaoMorada], [Pais], [Morada],
    [CodPostal], [Localidade], [Responsavel], [Contactos], [Utilizador], [DataSys]
) VALUES (
    '00002', 'Hotel Atlântico - Edifício Principal', 'Cliente', '0000000002', '00001',
    'Edifício principal', 'PT', 'Avenida da Boavista, 1200', '4000-001', 'Porto',
    'Sr. Joaquim Teixeira', '226 000 120', '01', GetDate()
);
INSERT INTO [dbo].[TabPolos] (
    [Codigo], [Descricao], [Tipo], [Cliente], [PoloApoio], [DescricaoMorada], [Pais], [Morada],
    [CodPostal], [Localidade], [Responsavel], [Contactos], [Utilizador], [DataSys]
) VALUES (
    '00003', 'Hotel Atlântico - Lavandaria', 'Cliente', '0000000002', '00001', 'Lavandaria',
    'PT', 'Rua de Santa Catarina, 12', '4000-001', 'Porto', 'Sra. Helena Costa',
    '226 000 135', '01', GetDate()
);

-- Technicians, both working out of the Porto pole.
INSERT INTO [dbo].[TabTecnicos] (
    [Codigo], [Descricao], [PoloDefault], [Utilizador], [DataSys]
) VALUES (
    '00001', 'Rui Fernandes', '00001', '01', GetDate()
);
INSERT INTO [dbo].[TabTecnicos] (
    [Codigo], [Descricao], [PoloDefault], [Utilizador], [DataSys]
) VALUES (
    '00002', 'Marta Sousa', '00001', '01', GetDate()
);

-- Kinds of occurrence and of intervention.
INSERT INTO [dbo].[TabOcorrencias] ([Codigo], [Descricao], [Utilizador], [DataSys])
VALUES ('00001', 'Avaria de equipamento', '01', GetDate());
INSERT INTO [dbo].[TabOcorrencias] ([Codigo], [Descricao], [Utilizador], [DataSys])
VALUES ('00002', 'Manutenção preventiva', '01', GetDate());
INSERT INTO [dbo].[TabOcorrencias] ([Codigo], [Descricao], [Utilizador], [DataSys])
VALUES ('00003', 'Instalação de equipamento', '01', GetDate());
INSERT INTO [dbo].[TabIntervencoes] ([Codigo], [Descricao], [Utilizador], [DataSys])
VALUES ('00001', 'Reparação no local', '01', GetDate());
INSERT INTO [dbo].[TabIntervencoes] ([Codigo], [Descricao], [Utilizador], [DataSys])
VALUES ('00002', 'Substituição de equipamento', '01', GetDate());
INSERT INTO [dbo].[TabIntervencoes] ([Codigo], [Descricao], [Utilizador], [DataSys])
VALUES ('00003', 'Instalação e arranque', '01', GetDate());

-- The hotel's maintenance contract, over both of its sites.
INSERT INTO [dbo].[TabContratos] (
    [NumContrato], [Descricao], [Cliente], [DataInicio], [DataFim], [TempoMaxIntervencao],
    [TipoTempoIntervencao], [NumPrevOcorrencias], [Utilizador], [DataSys]
) VALUES (
    '0000000001', 'Contrato de manutenção anual', '0000000002', '2026-01-01', '2030-12-31', 4,
    'Horas', 12, '01', GetDate()
);
INSERT INTO [dbo].[TabContratosPolos] ([NumContrato], [Polo]) VALUES ('0000000001', '00002');
INSERT INTO [dbo].[TabContratosPolos] ([NumContrato], [Polo]) VALUES ('0000000001', '00003');

-- The products list is not narrowed by the customer's product.
INSERT INTO [dbo].[ConfigAluguer] (
    [LocaPor_Codigo], [LocaPor_Grupo], [LocaPor_Fam], [LocaPor_SubFam], [Android_DiasHistorico]
) VALUES (
    0, 0, 0, 0, 30
);

-- Stock at the technicians' pole: the opening entries of the ledger.
INSERT INTO [dbo].[MovAluguerProdutos] (
    [NumProcesso], [Data], [Hora], [Movimento], [Estado], [Sinal], [Quantidade], [Polo], [Produto],
    [Observacao], [Utilizador], [DataSys]
) VALUES (
    '', '2026-01-02', '09:00', 'E+', '', 1, 3, '00001', 'ASP-001', 'Existência inicial', '01', GetDate()
);
INSERT INTO [dbo].[MovAluguerProdutos] (
    [NumProcesso], [Data], [Hora], [Movimento], [Estado], [Sinal], [Quantidade], [Polo], [Produto],
    [Observacao], [Utilizador], [DataSys]
) VALUES (
    '', '2026-01-02', '09:00', 'E+', '', 1, 2, '00001', 'BOM-002', 'Existência inicial', '01', GetDate()
);
INSERT INTO [dbo].[MovAluguerProdutos] (
    [NumProcesso], [Data], [Hora], [Movimento], [Estado], [Sinal], [Quantidade], [Polo], [Produto],
    [Observacao], [Utilizador], [DataSys]
) VALUES (
    '', '2026-01-02', '09:00', 'E+', '', 1, 10, '00001', 'FIL-003', 'Existência inicial', '01', GetDate()
);
