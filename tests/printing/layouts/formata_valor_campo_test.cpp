/*
 * Checks how a layout field's database value becomes printed text, and how the field's settings
 * are read from PCampos. The table test selects a literal through the database, formats it with
 * one CampoLayout and compares both the text and its form: nothing, a line or long text. The
 * reader test loads the same rows with and without the flag columns, because a missing column and
 * a NULL lead to different defaults.
 */
#include "layout_fixture.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/recordset.h"

using namespace wd;
using namespace wd::test;
using printing::layouts::CampoLayout;
using printing::layouts::OrigemSeccao;
using printing::layouts::TextoCampo;

namespace {

class FormataValorCampoTest : public LayoutTest {
protected:
    TextoCampo formata(const CampoLayout &campo, const QString &valorSql, OrigemSeccao origem = OrigemSeccao::Cabecalho)
    {
        ado::Recordset rs;
        // The column is named ID7 to match the id 7 that campo() sets. The value is pasted in as
        // SQL, so text cases must bring their own quotes.
        rs.Open(QStringLiteral("select ") + valorSql + QStringLiteral(" as ID7"), gConnEmpresa());
        QString cambio = QStringLiteral("EUR");
        return m_doc.Formata_Valor_Campo(campo, rs, cambio, origem);
    }
    static CampoLayout campo()
    {
        // Members not set here keep the struct's defaults, and the table leans on them: the "zero
        // suppressed" case changes nothing and still expects no output.
        CampoLayout c;
        c.id = 7;
        c.idTexto = QStringLiteral("7");
        c.tipo = 1;
        c.obsc = Variant(0);
        c.enabled = Variant(1);
        return c;
    }
    printing::layouts::PrintDoc_2004 m_doc;
};

TEST_F(FormataValorCampoTest, TableOfValues)
{
    struct Case {
        const char *nome;
        const char *valor;
        std::function<void(CampoLayout &)> ajusta;
        TextoCampo::Forma forma;
        QString texto;
    };
    const auto data = [](bool anoMesDia) { return [anoMesDia](CampoLayout &c) { c.dataAnoMesDia = anoMesDia; }; };
    const auto separadores = [](CampoLayout &c) {
        c.sepmil = QStringLiteral(".");
        c.sepdec = QStringLiteral(",");
        c.decimais = 2;
    };
    using F = TextoCampo::Forma;
    // The mark [£] and the month number after it are replaced by the month's name. With the
    // separators set, 1234.5 is grouped and padded to two decimals as 1.234,50. 'Sem valor' prints
    // although zero suppression is on, as it is not a number. An empty long text gives Nada, not
    // an empty Longo.
    const std::vector<Case> cases = {
        {"date, day first", "'2024-03-05'", data(false), F::Linha, QStringLiteral("05-03-2024")},
        {"date, year first", "'2024-03-05'", data(true), F::Linha, QStringLiteral("2024-03-05")},
        {"month 03", "'Mês de [£]03'", {}, F::Linha, QStringLiteral("Mês de Março")},
        {"month 13", "'Mês [£]13'", {}, F::Linha, QStringLiteral("Mês ") + gEDiv().Meses(13, true)},
        {"thousands and decimals", "1234.5", separadores, F::Linha, QStringLiteral("1.234,50")},
        {"no separators: as it comes", "1234.5", {}, F::Linha, QStringLiteral("1234.5")},
        {"zero suppressed", "0", {}, F::Nada, QString()},
        {"zero printed", "0", [&](CampoLayout &c) { separadores(c); c.naoImprimeZero = false; }, F::Linha,
         QStringLiteral("0,00")},
        {"text never suppressed", "'Sem valor'", {}, F::Linha, QStringLiteral("Sem valor")},
        {"long text empty", "''", [](CampoLayout &c) { c.obsc = Variant(1); }, F::Nada, QString()},
        {"long text", "'Linha um e linha dois'", [](CampoLayout &c) { c.obsc = Variant(1); }, F::Longo,
         QStringLiteral("Linha um e linha dois")},
        {"amount in words", "12.5", [](CampoLayout &c) { c.extenso = 1; }, F::Longo,
         gEDiv().Extenso(Variant(Currency::fromDouble(12.5)), QStringLiteral("EUR"))},
    };
    for (const Case &c : cases) {
        CampoLayout f = campo();
        // Cases without a change leave the function empty, and calling an empty std::function
        // throws.
        if (c.ajusta)
            c.ajusta(f);
        const TextoCampo t = formata(f, QString::fromUtf8(c.valor));
        EXPECT_EQ(int(t.forma), int(c.forma)) << c.nome;
        EXPECT_EQ(t.texto, c.texto) << c.nome;
    }
    // The expected words in the table come from the same Extenso call, so that case alone would
    // pass on a wrong text; this check ties it to a known word, doze for 12.
    EXPECT_TRUE(gEDiv().Extenso(Variant(Currency::fromDouble(12.5)), QStringLiteral("EUR")).contains(QStringLiteral("doze"), Qt::CaseInsensitive));
}

// What the field reader gives for a column that is NULL and for one the
// result set does not have: a NULL date flag keeps "yyyy-mm-dd", and so does
// an absent one; an absent zero flag suppresses, a NULL one does not.
TEST_F(FormataValorCampoTest, ReaderTellsAnAbsentColumnFromANull)
{
    exec(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, fieldid, enabled, FormataDataAnoMesDia, "
                        "NaoImpSeValorIgualZero) values ('R', 0, 1, 'x', 1, NULL, NULL)"));
    // The second row sets the flags to the opposite of what the first row's NULLs are read as, so
    // an ignored column would show up.
    exec(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, fieldid, enabled, FormataDataAnoMesDia, "
                        "NaoImpSeValorIgualZero) values ('R', 0, 1, 'x', 1, 0, 1)"));
    ado::Recordset todas;
    todas.Open(QStringLiteral("select * from PCampos where codigodoc='R' order by ID"), gConnEmpresa());
    const std::vector<CampoLayout> lidos = printing::layouts::leCamposLayout(todas);
    ASSERT_EQ(lidos.size(), 2u);
    EXPECT_TRUE(lidos[0].dataAnoMesDia);
    EXPECT_FALSE(lidos[0].naoImprimeZero);
    EXPECT_FALSE(lidos[1].dataAnoMesDia);
    EXPECT_TRUE(lidos[1].naoImprimeZero);
    ado::Recordset poucas;
    // Leaves out both flag columns. The rows come in no fixed order here, which does not matter
    // because neither has the flags.
    poucas.Open(QStringLiteral("select ID, codigodoc, posdoc, tipo, fieldid, enabled from PCampos where codigodoc='R'"),
                gConnEmpresa());
    const std::vector<CampoLayout> semColunas = printing::layouts::leCamposLayout(poucas);
    ASSERT_EQ(semColunas.size(), 2u);
    EXPECT_TRUE(semColunas[0].dataAnoMesDia);
    EXPECT_TRUE(semColunas[0].naoImprimeZero);
}

} // namespace
