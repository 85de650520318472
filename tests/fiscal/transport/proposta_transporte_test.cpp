// The proposal of a new transport record without a database: its dates and
// hours from the settings and the clock, and its two places from the first
// source that applies.

#include "fiscal/transport/proposta_transporte.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wd::fiscal {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LugarTransporte; elsewhere a failed comparison would print raw bytes. The ten fields come in the
// order in which L() below takes them, so a printed place can be held against a table row. A field
// added to the type belongs here too, or two unequal places could print the same.
void PrintTo(const LugarTransporte &l, std::ostream *os)
{
    *os << "{" << l.EntregaID.toStdString() << "|" << l.ArmazemDescricao.toStdString() << "|"
        << l.Localizacao.toStdString() << "|" << l.CodPostal.toStdString() << "|" << l.Rua.toStdString() << "|"
        << l.Policia.toStdString() << "|" << l.Morada.toStdString() << "|" << l.Localidade.toStdString() << "|"
        << l.Distrito.toStdString() << "|" << l.Pais.toStdString() << "}";
}
} // namespace wd::fiscal

namespace proposta_transporte_test {

using namespace wd::fiscal;

// Reads the literal as UTF-8, which the accented names such as "Armazém Sul" need, so the source
// must be saved in that encoding.
QString u(const char *t) { return QString::fromUtf8(t); }

// Each row runs two steps: minutosInicioPara decides from the document's class whether the start
// shift counts, then propoeDatas works out the four texts. The end is counted from the recorded
// time and not from the shifted start: with -30 minutes, 09:15 starts at 08:45 and still ends at
// 09:15.
TEST(PropostaTransporte, DatasEHoras)
{
    // The rows are filled by position and nearly all the fields are texts, so a swapped pair
    // compiles and only shows as a failing row.
    struct Caso {
        const char *nome;
        const char *origem;
        int minutos;      // the settings' shift
        const char *classe;
        int horasFim;
        const char *inicialFixa, *finalFixa;
        // The document's date and the moment it was recorded go in as yyyy-MM-dd; the expected
        // dates below come out as dd-MM-yyyy and the hours as HH:mm. When the two days differ the
        // fixed start hour is used; when they are the same the recorded hour wins over it, 17:42
        // over 08:00.
        const char *data, *dataSys;
        const char *dataInicio, *horaInicio, *dataFim, *horaFim;
    } casos[] = {
        {"recorded two days before, fixed hours", "D", 0, "GT", 0, "08:00", "18:00", "2024-03-10", "2024-03-08T17:42:00",
         "10-03-2024", "08:00", "10-03-2024", "18:00"},
        {"recorded the same day at 17:42", "D", 0, "GT", 0, "08:00", "18:00", "2024-03-10", "2024-03-10T17:42:00",
         "10-03-2024", "17:42", "10-03-2024", "18:00"},
        {"recorded at 19:10: the end is not before the start", "D", 0, "GT", 0, "08:00", "18:00", "2024-03-10",
         "2024-03-10T19:10:00", "10-03-2024", "19:10", "10-03-2024", "19:10"},
        {"23:50 and 30 minutes is the next day", "D", 30, "GT", 0, "", "", "2024-03-10", "2024-03-10T23:50:00",
         "11-03-2024", "00:20", "10-03-2024", "23:50"},
        {"30 minutes less an hour of time zone moves back", "D", -30, "GT", 0, "", "", "2024-03-10",
         "2024-03-10T09:15:00", "10-03-2024", "08:45", "10-03-2024", "09:15"},
        {"two hours from 23:00 end the next day", "D", 0, "GT", 2, "", "", "2024-03-10", "2024-03-10T23:00:00",
         "10-03-2024", "23:00", "11-03-2024", "01:00"},
        {"a shift outside the guides is ignored", "D", 30, "FT", 0, "", "", "2024-03-10", "2024-03-10T23:50:00",
         "10-03-2024", "23:50", "10-03-2024", "23:50"},
        {"the workstation's clock, three hours to the end", "H", 0, "GT", 3, "", "", "2024-03-01", "2024-03-01T12:00:00",
         "10-03-2024", "08:05", "10-03-2024", "11:05"},
        {"no source with a shift: a start hour of nothing", "", 30, "GT", 0, "", "", "2024-03-10",
         "2024-03-10T09:15:00", "", "00:00", "", ""},
        {"no source and no shift: nothing", "X", 0, "GT", 4, "", "", "2024-03-10", "2024-03-10T09:15:00", "", "", "",
         ""},
    };
    // Only the row with source "H" shows this clock. The 40 seconds are dropped, giving 08:05,
    // three hours more give 11:05, and the row's own dates of 1 March must not appear in the
    // result.
    const QDateTime agora(QDate(2024, 3, 10), QTime(8, 5, 40));
    for (const Caso &c : casos) {
        // The checks below do not stop the loop, so the row's name is attached to each failure it
        // causes.
        SCOPED_TRACE(c.nome);
        DefinicoesTransporte d;
        d.origemDatas = u(c.origem);
        d.minutosInicio = qint16(c.minutos);
        d.horasFim = qint16(c.horasFim);
        d.horaInicialFixa = u(c.inicialFixa);
        d.horaFinalFixa = u(c.finalFixa);
        // The shift is passed beside the settings, already filtered by class: for "FT" the 30
        // minutes are ignored and 23:50 stays 23:50, while "GT" moves it to 00:20 of the next day.
        const DatasTransporte r =
            propoeDatas(d, minutosInicioPara(d, u(c.classe)), u(c.data), u(c.dataSys), agora);
        EXPECT_EQ(r.dataInicio, u(c.dataInicio));
        EXPECT_EQ(r.horaInicio, u(c.horaInicio));
        EXPECT_EQ(r.dataFim, u(c.dataFim));
        EXPECT_EQ(r.horaFim, u(c.horaFim));
    }
}

// The rows of a small company, in memory; each read is noted.
class FontesFalsas : public FontesProposta {
public:
    // Optional, so that a test can take the header away. Its Codigo leads to the partner and its
    // Armazem to the warehouse. It carries no district: where its own address is the unloading
    // place, the expected "Lisboa" comes from the postal code 1000-001.
    std::optional<LinhaFonte> cab = LinhaFonte{{"Codigo", "C1"},           {"Armazem", "001"},
                                               {"Data", "2024-03-10"},     {"DataSys", "2024-03-10T09:15:00"},
                                               {"Morada", u("Morada do Documento")}, {"Local", "Lisboa"},
                                               {"CodPostal", "1000-001"},  {"Pais", "PT"},
                                               {"Matricula", "12-AB-34"}};
    // Keyed by warehouse code. Warehouse 002 has an empty district although its postal code is
    // known below, and the expected place keeps it empty: a warehouse's address is taken as it
    // stands.
    QHash<QString, LinhaFonte> armazens{
        {"001",
         {{"Carga_EntregaID", ""}, {"Carga_ArmazemDescricao", u("Armazém Central")}, {"Carga_Localizacao", "Cais 2"},
          {"Carga_CodPostal", "4000-001"}, {"Carga_Rua", "Rua A"}, {"Carga_Policia", "100"},
          {"Carga_Morada", "Rua A, 100"}, {"Carga_Localidade", "Porto"}, {"Carga_Distrito", "Porto"},
          {"Carga_Pais", "PT"}}},
        {"002",
         {{"Carga_EntregaID", "ARM2"}, {"Carga_ArmazemDescricao", u("Armazém Sul")}, {"Carga_Localizacao", ""},
          {"Carga_CodPostal", "1000-001"}, {"Carga_Rua", "Av. B"}, {"Carga_Policia", "7"},
          {"Carga_Morada", "Av. B, 7"}, {"Carga_Localidade", "Lisboa"}, {"Carga_Distrito", ""},
          {"Carga_Pais", "PT"}}},
    };
    // What the document's lines answer as their order number. Empty means no order, "E1" has a row
    // in edi, and "E9" has none, which makes the proposal go on to the partner.
    QString encomenda;
    // Keyed by order number and partner kind. The row names Braga once, yet the expected place has
    // it as location, locality and district.
    QHash<QString, LinhaFonte> edi{
        {"E1|C",
         {{"CodigoLocalEntrega", "5600000000017"}, {"NomeLocalEntrega", "Loja Norte"},
          {"MoradaLocalEntrega", "Rua da Loja"}, {"LocalidadeLocalEntrega", "Braga"},
          {"CodigoPostalLocalEntrega", "4700-001"}, {"CodigoPaisLocalEntrega", "PT"}}},
    };
    // Keyed by works and direction, 1 or -1. Guide 00000007 unloads at the works and 00000005
    // loads there, so "Pedreira" or "Estaleiro" in a result would show that the wrong side of a
    // guide was read.
    QHash<QString, QString> guias{{"OB1|1", "00000007"}, {"OB1|-1", "00000005"}};
    QHash<QString, LinhaFonte> transportes{
        {"GTS|00000007", transporte("Pedreira", "Obra de Braga")},
        {"GTS|00000005", transporte("Obra de Braga", "Estaleiro")},
    };
    // Keyed by table and code. The row has no name for the place, so the expected description and
    // location are "Desconhecido". Nothing is stored under "Fornece", so a supplier is looked up
    // and not found.
    QHash<QString, LinhaFonte> entidades{
        {"Clientes|C1",
         {{"CodPost", "3000-001"}, {"Rua", "R. Ferreira Borges"}, {"Policia", "12"},
          {"Morada", "R. Ferreira Borges, 12"}, {"Local", "Coimbra"}, {"Distrito", "Coimbra"}, {"Pais", "PT"}}},
    };
    // A pole replaces only the address: the expected places keep the warehouse's identifier,
    // description and location, while street and door number, which a pole does not have, become
    // empty.
    QHash<QString, LinhaFonte> polos{
        {"00001", {{"CodPostal", "4000-001"}, {"Morada", u("Rua do Pólo, 1")}, {"Localidade", "Porto"}, {"Pais", "PT"}}},
        {"00003", {{"CodPostal", "4700-001"}, {"Morada", "Largo do Cliente, 3"}, {"Localidade", "Braga"}, {"Pais", "PT"}}},
    };
    QHash<QString, QString> distritos{
        {"4000-001", "Porto"}, {"1000-001", "Lisboa"}, {"3000-001", "Coimbra"}, {"4700-001", "Braga"}};
    // The reads in the order they were made, including those that found nothing, so a test can
    // check both what was asked and what was left alone. It grows until the test clears it.
    QStringList lidos;

    // Builds a stored transport record whose two sides each derive from one name: "Obra de Braga"
    // gives the street "Rua Obra de Braga" and the address "Obra de Braga, 1". A result therefore
    // tells which side it was copied from.
    static LinhaFonte transporte(const char *carga, const char *descarga)
    {
        LinhaFonte t;
        // The class template deduction of std::pair turns the literals into plain pointers, so the
        // two prefixes of different length still form a list of one type.
        for (const auto &[prefixo, nome] : {std::pair{"Carga_", carga}, std::pair{"Descarga_", descarga}}) {
            const QString p = QString::fromLatin1(prefixo);
            t.insert(p + "EntregaID", "");
            t.insert(p + "ArmazemDescricao", u(nome));
            t.insert(p + "Localizacao", "");
            t.insert(p + "CodPostal", "4700-001");
            t.insert(p + "Rua", "Rua " + u(nome));
            t.insert(p + "Policia", "1");
            t.insert(p + "Morada", u(nome) + ", 1");
            t.insert(p + "Localidade", "Braga");
            t.insert(p + "Distrito", ""); // the postal code's district fills it
            t.insert(p + "Pais", "PT");
        }
        return t;
    }

    std::optional<LinhaFonte> cabecalho() override { return lido("cabecalho", cab); }
    std::optional<LinhaFonte> armazem(const QString &c) override { return de(armazens, "armazem " + c, c); }
    QString encomendaDasLinhas() override
    {
        // Noted even when the order is empty, since the test of the reads checks that the lines
        // were asked at all.
        lidos << "linhas";
        return encomenda;
    }
    std::optional<LinhaFonte> encomendaEDI(const QString &n, const QString &cf) override
    {
        return de(edi, "edi " + n, n + "|" + cf);
    }
    QString guiaDaObra(const QString &obra, int sinal) override
    {
        lidos << QStringLiteral("obra %1 %2").arg(obra).arg(sinal);
        // Works that are not in the table, such as "OB2", give an empty number, which stands for
        // no earlier guide.
        return guias.value(obra + "|" + QString::number(sinal));
    }
    std::optional<LinhaFonte> transporteDaGuia(const QString &t, const QString &n) override
    {
        return de(transportes, "transporte " + n, t + "|" + n);
    }
    // Finds nothing for any works, so a caller that comes here has to go on to its next source.
    std::optional<LinhaFonte> transporteDaObraManutencao(const QString &obra, const QString &) override
    {
        lidos << "manutencao " + obra;
        return std::nullopt;
    }
    std::optional<LinhaFonte> entidade(const QString &t, const QString &c) override
    {
        return de(entidades, "entidade " + c, t + "|" + c);
    }
    std::optional<LinhaFonte> polo(const QString &c) override { return de(polos, "polo " + c, c); }
    // The one read that leaves no trace in lidos, so the expected lists say nothing about district
    // lookups.
    QString distritoPostal(const QString &c) override { return distritos.value(c); }
    // The same mode for any customer. What the tests check is whether it was asked and whether the
    // answer reached the proposal.
    QString ultimaExpedicao(const QString &c) override
    {
        lidos << "expedicao " + c;
        return QStringLiteral("001");
    }

private:
    std::optional<LinhaFonte> lido(const QString &o, const std::optional<LinhaFonte> &l)
    {
        lidos << o;
        return l;
    }
    std::optional<LinhaFonte> de(const QHash<QString, LinhaFonte> &h, const QString &o, const QString &k)
    {
        lidos << o;
        // The key is tested first because value() alone would give an empty row, and a caller
        // would take that for a source that was found.
        return h.contains(k) ? std::optional<LinhaFonte>(h.value(k)) : std::nullopt;
    }
};

// Fills the place by position, in the member order of LugarTransporte, and converts the texts so
// that the tables can hold plain literals.
LugarTransporte L(const char *entrega, const char *desc, const char *loc, const char *cp, const char *rua,
                  const char *pol, const char *morada, const char *localidade, const char *distrito, const char *pais)
{
    return {u(entrega), u(desc), u(loc), u(cp), u(rua), u(pol), u(morada), u(localidade), u(distrito), u(pais)};
}

// The places each source gives in this company.
const LugarTransporte armazem001 = L("", "Armazém Central", "Cais 2", "4000-001", "Rua A", "100", "Rua A, 100",
                                     "Porto", "Porto", "PT");
const LugarTransporte armazem002 = L("ARM2", "Armazém Sul", "", "1000-001", "Av. B", "7", "Av. B, 7", "Lisboa", "",
                                     "PT");
// The customer's row in entidades as a place, with the unknown name standing in both description
// and location.
const LugarTransporte cliente = L("", "Desconhecido", "Desconhecido", "3000-001", "R. Ferreira Borges", "12",
                                  "R. Ferreira Borges, 12", "Coimbra", "Coimbra", "PT");
const LugarTransporte lojaEDI = L("5600000000017", "Loja Norte", "Braga", "4700-001", "", "", "Rua da Loja", "Braga",
                                  "Braga", "PT");
// The header's own address. Unlike the customer's place, its description and location stay empty.
const LugarTransporte documento = L("", "", "", "1000-001", "", "", "Morada do Documento", "Lisboa", "Lisboa", "PT");

// The rows go down the order of the sources: each takes away the one that served before it, or
// changes the kind of source, and expects the next to answer. In the two inverted rows, "GD" and
// "NC", the warehouse stands on the unloading side.
TEST(PropostaTransporte, LugaresPelaPrimeiraFonteQueServe)
{
    struct Caso {
        const char *nome;
        const char *classe;
        const char *origemDescarga;
        const char *armazemDescarga;
        const char *encomenda;
        const char *obra;
        const char *poloOrigem, *poloDestino;
        LugarTransporte carga, descarga;
        // Warehouse codes, not places. The code follows the warehouse to whichever side it is on,
        // and the other side stays empty unless the caller named a warehouse for it.
        const char *armazemCarga, *armazemDescargaFinal;
        // It is 1 in the two inverted rows and 0 in the others.
        int saft;
    } casos[] = {
        {"the caller's warehouse over the EDI order and the partner", "GT", "F", "002", "E1", "", "", "",
         armazem001, armazem002, "001", "002", 0},
        {"the EDI order's place over the partner", "GT", "F", "", "E1", "", "", "", armazem001, lojaEDI, "001", "", 0},
        {"an order without a place: the partner", "GT", "F", "", "E9", "", "", "", armazem001, cliente, "001", "", 0},
        {"poles still override both places", "GT", "F", "002", "E1", "", "00001", "00003",
         L("", "Armazém Central", "Cais 2", "4000-001", "", "", "Rua do Pólo, 1", "Porto", "Porto", "PT"),
         L("ARM2", "Armazém Sul", "", "4700-001", "", "", "Largo do Cliente, 3", "Braga", "Braga", "PT"), "001", "002",
         0},
        {"the document's address without a works", "GT", "M", "", "", "", "", "", armazem001, documento, "001", "", 0},
        {"a works' earlier guide, normal direction", "GT", "M", "", "", "OB1", "", "", armazem001,
         L("", "Obra de Braga", "", "4700-001", "Rua Obra de Braga", "1", "Obra de Braga, 1", "Braga", "Braga", "PT"),
         "001", "", 0},
        {"a works' earlier guide, inverted: its loading place, the warehouse unloads", "GD", "M", "", "", "OB1", "", "",
         L("", "Obra de Braga", "", "4700-001", "Rua Obra de Braga", "1", "Obra de Braga, 1", "Braga", "Braga", "PT"),
         L("", "Armazém Central", "Cais 2", "4000-001", "Rua A", "100", "Rua A, 100", "Porto", "Porto", "PT"), "",
         "001", 1},
        {"a works without guides: the partner", "GT", "M", "", "", "OB2", "", "", armazem001, cliente, "001", "", 0},
        {"a credit note: the customer loads, the warehouse unloads", "NC", "F", "", "", "", "", "",
         L("", "Desconhecido", "Desconhecido", "3000-001", "R. Ferreira Borges", "12", "R. Ferreira Borges, 12",
           "Coimbra", "Coimbra", "PT"),
         L("", "Armazém Central", "Cais 2", "4000-001", "Rua A", "100", "Rua A, 100", "Porto", "Porto", "PT"), "",
         "001", 1},
        {"no unloading source: the unloading place as the dialog opens", "GT", "", "", "", "", "", "", armazem001,
         L("", "Desconhecido", "Desconhecido", "", "", "", "", "", "", "PT"), "001", "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new set of sources for each row, so that neither the order number nor the noted reads
        // pass from one row to the next.
        FontesFalsas fontes;
        fontes.encomenda = u(c.encomenda);
        EntradaProposta e;
        e.tipo = QStringLiteral("GTS");
        e.cliFor = QStringLiteral("C");
        e.tabelaEntidade = QStringLiteral("Clientes");
        e.modulo = QStringLiteral("CL");
        e.classe = u(c.classe);
        // The same stock effect for all rows, which leaves the class alone to decide the direction
        // here.
        e.afectaStk = QStringLiteral("S+");
        e.numObra = u(c.obra);
        e.armazemDescarga = u(c.armazemDescarga);
        e.poloOrigem = u(c.poloOrigem);
        e.poloDestino = u(c.poloDestino);
        e.definicoes.origemDatas = QStringLiteral("D");
        e.definicoes.origemDescarga = u(c.origemDescarga);
        const PropostaTransporte p = propoeTransporte(e, fontes);
        // Unlike the checks after it, this one ends the whole test, because without a header the
        // remaining comparisons would only repeat the same failure.
        ASSERT_TRUE(p.encontrado);
        EXPECT_EQ(p.carga, c.carga);
        EXPECT_EQ(p.descarga, c.descarga);
        EXPECT_EQ(p.armazemCarga, u(c.armazemCarga));
        EXPECT_EQ(p.armazemDescarga, u(c.armazemDescargaFinal));
        EXPECT_EQ(p.saftAfecta, c.saft);
        EXPECT_EQ(p.terceiro, QStringLiteral("C1"));
        EXPECT_EQ(p.matricula, QStringLiteral("12-AB-34"));
        EXPECT_EQ(p.expedicao, QStringLiteral("001"));
        // The date and hour come from the header's DataSys of 09:15, as the settings name the
        // document as source and add no shift.
        EXPECT_EQ(p.dataInicio, QStringLiteral("10-03-2024"));
        EXPECT_EQ(p.horaInicio, QStringLiteral("09:15"));
    }
}

// Compares the whole list of reads, so an extra read, a missing one or a changed order fails.
TEST(PropostaTransporte, TheSourcesAreReadOnlyAsFarAsTheyServe)
{
    FontesFalsas fontes;
    fontes.encomenda = QStringLiteral("E1");
    EntradaProposta e;
    e.tipo = QStringLiteral("GTS");
    e.cliFor = QStringLiteral("C");
    e.tabelaEntidade = QStringLiteral("Clientes");
    e.modulo = QStringLiteral("CL");
    e.armazemDescarga = QStringLiteral("002");
    e.definicoes.origemDescarga = QStringLiteral("F");
    propoeTransporte(e, fontes);
    // The caller's warehouse 002 settles the unloading place, so neither the lines nor the EDI
    // order is read, although "E1" is there to be found, and the partner is not read either.
    EXPECT_EQ(fontes.lidos, (QStringList{"cabecalho", "armazem 001", "armazem 002", "expedicao C1"}));

    // A supplier's document gets no shipping mode; the works of the
    // maintenance program are read there only.
    fontes.lidos.clear();
    e.cliFor = QStringLiteral("F");
    e.modulo = QStringLiteral("FO");
    e.tabelaEntidade = QStringLiteral("Fornece");
    // The caller's warehouse has to go, as it would win again and the works would never be asked.
    e.armazemDescarga.clear();
    fontes.encomenda.clear();
    e.definicoes.origemDescarga = QStringLiteral("M");
    e.numObra = QStringLiteral("OB1");
    e.programaManutencao = true;
    const PropostaTransporte p = propoeTransporte(e, fontes);
    EXPECT_TRUE(p.expedicao.isEmpty());
    // The lines are read before the works even though there is no order. The works lookup finds
    // nothing, so the partner comes last, and no "obra" entry shows that the guides of the works
    // were not searched.
    EXPECT_EQ(fontes.lidos, (QStringList{"cabecalho", "armazem 001", "linhas", "manutencao OB1", "entidade C1"}));
}

// The missing header stops everything after the first read. The dates stay empty too, although the
// settings ask for those of the document.
TEST(PropostaTransporte, WithoutAHeaderNothingIsProposed)
{
    FontesFalsas fontes;
    fontes.cab.reset();
    EntradaProposta e;
    e.modulo = QStringLiteral("CL");
    e.definicoes.origemDatas = QStringLiteral("D");
    const PropostaTransporte p = propoeTransporte(e, fontes);
    EXPECT_FALSE(p.encontrado);
    EXPECT_TRUE(p.dataInicio.isEmpty());
    EXPECT_EQ(fontes.lidos, QStringList{"cabecalho"});
}

// The first part checks which combinations of class, stock effect and force turn the direction
// round: "GT" stays normal with "S+", is inverted with "E+" or "S-", and is inverted with "S+"
// when forced. The second part checks the exchange of two places.
TEST(PropostaTransporte, DirectionAndExchange)
{
    struct Caso {
        const char *classe, *stk;
        bool forcado, invertido;
    } casos[] = {{"GT", "S+", false, false}, {"NC", "S+", false, true}, {"GD", "NA", false, true},
                 {"TD", "NA", false, true}, {"DA", "NA", false, true}, {"GT", "E+", false, true},
                 {"GT", "S-", false, true}, {"GT", "S+", true, true},  {"FT", "D+", false, false}};
    for (const Caso &c : casos)
        EXPECT_EQ(sentidoInvertido(u(c.classe), u(c.stk), c.forcado), c.invertido) << c.classe << " " << c.stk;

    // Copies, since the exchange works in place and the originals are needed for the comparison.
    LugarTransporte a = armazem001, b = lojaEDI;
    trocaLugares(a, b);
    EXPECT_EQ(a.EntregaID, armazem001.EntregaID) << "the identifiers stay";
    EXPECT_EQ(b.EntregaID, lojaEDI.EntregaID);
    EXPECT_EQ(a.Morada, lojaEDI.Morada);
    // A second exchange must restore both places completely, which also covers the fields not
    // checked one by one above.
    trocaLugares(a, b);
    EXPECT_EQ(a, armazem001);
    EXPECT_EQ(b, lojaEDI);
}

} // namespace proposta_transporte_test
