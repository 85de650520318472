/*
 * Writes the rows on which the listing tests run, on top of the company, printer and menu handling
 * of ListagemTest. SetUp inserts the fixed master rows for each test; the tests then add contracts
 * and occurrences through static helpers that turn their arguments into insert statements. The
 * helpers do not look up the codes they are given, so a test can name a contract that does not
 * exist on purpose. They write to the company's database, so a derived fixture must run this SetUp
 * before it calls them.
 */
#pragma once

// The occurrence listings' company: two customers (one with an apostrophe
// in its code), their poles and two service poles, technicians, kinds,
// contracts with their time limits, products; and occurrences written
// column by column over a registered, open default.

#include "listagem_fixture.h"

#include <QMap>

#include <utility>
#include <vector>

namespace wd::test {

class ListagemOcorrenciasTest : public ListagemTest {
protected:
    void SetUp() override
    {
        ListagemTest::SetUp();
        // A doubled quote inside an SQL literal stores one apostrophe: the code becomes
        // 0000O'NEIL, ten characters like the others.
        exec(QString::fromUtf8("insert into Clientes (Codigo,Descricao,Situacao) values "
                               "('0000000101','Ana Lda','A'),"
                               "('0000000102','Bruno Sociedade de Equipamentos Hoteleiros e de Restauração SA','A'),"
                               "('0000O''NEIL','O''Neil & Filhos','A')"));
        // Poles 00001 and 00003 have no customer and are the ones the others name in PoloApoio.
        // Customer 0000000101 has two poles, 00002 and 00004, each with a different PoloApoio.
        exec(QString::fromUtf8(
            "insert into TabPolos (Codigo,Descricao,Tipo,Cliente,PoloApoio) values "
            "('00001','Pólo Lisboa','Pólo','',''),('00002','Loja Ana','Cliente','0000000101','00001'),"
            "('00003','Pólo Porto','Pólo','',''),('00004','Armazém Ana','Sede','0000000101','00003'),"
            "('00005','Hotel Bruno','Cliente','0000000102','00001'),('00006','Loja O''Neil','Cliente','0000O''NEIL','00001')"));
        exec(QString::fromUtf8("insert into TabTecnicos (Codigo,Descricao,PoloDefault) values "
                               "('00001','Rui Silva','00001'),('00002','Zé Norte','00003')"));
        exec(QString::fromUtf8("insert into TabOcorrencias (Codigo,Descricao) values "
                               "('00001','Avaria'),('00002','Manutenção preventiva')"));
        exec(QString::fromUtf8("insert into TabIntervencoes (Codigo,Descricao) values "
                               "('00001','Reparação'),('00002','Substituição')"));
        // The second description comes in three forms, a text, an empty text and blanks, because a
        // listing must print its extra line for the first and not for the others.
        exec(QString::fromUtf8("insert into Produtos (Codigo,Descricao,DescricaoBorvan) values "
                               "('BOMBA-A','Bomba de calor A','Série 2024'),('FILTRO-B','Filtro B',''),"
                               "('VALV-C','Válvula C','  ')"));
    }

    // An occurrence: the default (customer 101 at pole 00002, technician 00001
    // from pole 00001, kinds 00001, registered 05-03-2024 10:00, open) with
    // the columns given; nullptr writes NULL.
    static void ocorrencia(const std::vector<std::pair<const char *, const char *>> &colunas)
    {
        // Keyed by column, so that a value given by the test replaces the default instead of
        // naming the column twice in the insert.
        QMap<QString, const char *> v{
            {QStringLiteral("NumProcesso"), "0000000001"}, {QStringLiteral("NumProcessoReclamado"), ""},
            {QStringLiteral("NumContrato"), ""},            {QStringLiteral("Cliente"), "0000000101"},
            {QStringLiteral("Polo"), "00002"},              {QStringLiteral("PoloIntervencao"), "00001"},
            {QStringLiteral("Tecnico"), "00001"},           {QStringLiteral("Ocorrencia"), "00001"},
            {QStringLiteral("Intervencao"), "00001"},       {QStringLiteral("Observacao"), ""},
            {QStringLiteral("DataRegisto"), "2024-03-05"},  {QStringLiteral("HoraRegisto"), "10:00"},
            {QStringLiteral("DataSaidaTecPolo"), ""},       {QStringLiteral("HoraSaidaTecPolo"), ""},
            {QStringLiteral("DataChegadaTecCli"), ""},      {QStringLiteral("HoraChegadaTecCli"), ""},
            {QStringLiteral("DataSaidaTecCli"), ""},        {QStringLiteral("HoraSaidaTecCli"), ""},
            {QStringLiteral("DataConclusao"), ""},          {QStringLiteral("HoraConclusao"), ""},
        };
        // Pairs are applied in order, so the last one for a column wins. A column without a
        // default here is added to the insert.
        for (const auto &[coluna, valor] : colunas)
            v[QString::fromLatin1(coluna)] = valor;
        QStringList nomes, valores;
        // Names and values are collected in the same pass, which keeps them paired whatever order
        // the map yields.
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            nomes << it.key();
            // nullptr becomes the bare word NULL and "" becomes two quotes, so a test can tell a
            // missing value from an empty one. Quotes inside a value are doubled.
            valores << (it.value() ? QLatin1Char('\'') + QString::fromUtf8(it.value()).replace(u'\'', QStringLiteral("''"))
                                         + QLatin1Char('\'')
                                   : QStringLiteral("NULL"));
        }
        // Both texts go into one arg call, which replaces the markers in a single pass: a "%1"
        // inside a value is left as it is.
        exec(QStringLiteral("insert into MovOcorrencias (%1) values (%2)").arg(nomes.join(u','), valores.join(u',')));
    }

    // Adds a contract of customer 0000000101 whose description is "Contrato " and its number. The
    // limit goes in unquoted, as a number, and nullptr for the limit or the unit writes NULL.
    static void contrato(const char *numero, const char *maximo, const char *unidade)
    {
        exec(QStringLiteral("insert into TabContratos (NumContrato,Descricao,Cliente,TempoMaxIntervencao,"
                            "TipoTempoIntervencao) values ('%1','Contrato %1','0000000101',%2,%3)")
                 .arg(QString::fromLatin1(numero), maximo ? QString::fromLatin1(maximo) : QStringLiteral("NULL"),
                      unidade ? QLatin1Char('\'') + QString::fromUtf8(unidade) + QLatin1Char('\'')
                              : QStringLiteral("NULL")));
    }
};

} // namespace wd::test
