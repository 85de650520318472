#include "layout_fixture.h"

#include "platform/db/sql_quote.h"
#include "printing/layouts/print_doc_2004.h"

#include <QFile>

using namespace wd;
using namespace wd::test;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The invoice's line 7 carries three other taxes; the summary is written by
// the document's first print.
class ResumoImpostosTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(10);
        layoutFactura();
        exec(QStringLiteral("insert into Clientes (Codigo, Descricao, DecIvaLin) values ('C001', 'Cliente', 2)"));
        // Gives each line an identifier made from its code, P007 becoming LP007. The taxes below
        // refer to the line by it, together with the customer's type and code.
        exec(QStringLiteral("update MovProduto set Identifica='L' + Codigo, CliFor='C', Terceiro='C001'"));
        // The summary lists the taxes in the order they are stored here, ECO, AGU, SEL, which is
        // not alphabetical.
        imposto(QStringLiteral("ECO"), QStringLiteral("Ecovalor"), QStringLiteral("0.25"), QStringLiteral("0.06"));
        imposto(QStringLiteral("AGU"), QStringLiteral("Taxa d'água"), QStringLiteral("1.1"), QStringLiteral("0"));
        imposto(QStringLiteral("SEL"), QStringLiteral("Imposto do selo"), QStringLiteral("1234.5"),
                QStringLiteral("0.5"));
    }
    // Stores the tax's description and its amounts on line LP007. The amounts go into the SQL as
    // they are, so they are written with a decimal point; the description is quoted by sqlQuote,
    // which the apostrophe in "Taxa d'água" needs.
    void imposto(const QString &codigo, const QString &descricao, const QString &valor, const QString &iva)
    {
        exec(QStringLiteral("insert into ImpostosConfig (Codigo, Descricao) values ('%1', %2)")
                 .arg(codigo, db::sqlQuote(descricao)));
        exec(QStringLiteral("insert into ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Identifica, "
                            "CodigoImposto, Imposto, ValorIVA) values ('FAC', '00000015', '2024', 'C', 'C001', "
                            "'LP007', '%1', %2, %3)")
                 .arg(codigo, valor, iva));
    }
    // Only the tables matter to these tests, so the printed file is deleted at once.
    void imprimePdf() { QFile::remove(imprime(QStringLiteral("FA"), true)); }
    // The order of the columns here is the order of the expected list in the test below.
    static QString colunas()
    {
        return QStringLiteral("select Identifica, CodigoImposto, DescricaoImposto, ValorImposto, ValorIva, "
                              "ValorImpostoIva, StringImprime, StringImprimeTal from ImpDocImpostosMovProduto");
    }
};

// Each tax adds its amount and its VAT: 0.25 + 0.06 gives 0,31, 1.1 + 0 gives 1,10, and 1234.5 +
// 0.5 gives 1.235,00. Amounts are stored as text with two decimals, a decimal comma and a point
// for thousands.
TEST_F(ResumoImpostosTest, ALineWithThreeTaxesGivesThreeTextLines)
{
    imprimePdf();
    const QList<QStringList> r = rows(colunas());
    ASSERT_EQ(r.size(), 1);
    const QStringList esperado = {
        QStringLiteral("LP007"),
        QStringLiteral("ECO") + kCrLf + QStringLiteral("AGU") + kCrLf + QStringLiteral("SEL"),
        QStringLiteral("Ecovalor") + kCrLf + QStringLiteral("Taxa d'água") + kCrLf + QStringLiteral("Imposto do selo"),
        QStringLiteral("0,25") + kCrLf + QStringLiteral("1,10") + kCrLf + QStringLiteral("1.234,50"),
        QStringLiteral("0,06") + kCrLf + QStringLiteral("0,00") + kCrLf + QStringLiteral("0,50"),
        QStringLiteral("0,31") + kCrLf + QStringLiteral("1,10") + kCrLf + QStringLiteral("1.235,00"),
        QStringLiteral("(Ecovalor 0,31)") + kCrLf + QStringLiteral("(Taxa d'água 1,10)") + kCrLf
            + QStringLiteral("(Imposto do selo 1.235,00)"),
        QStringLiteral("(ECO 0,31)") + kCrLf + QStringLiteral("(AGU 1,10)") + kCrLf + QStringLiteral("(SEL 1.235,00)"),
    };
    EXPECT_EQ(r.front(), esperado);
    // Never refreshed: a second print leaves the row as it is.
    exec(QStringLiteral("update ImpostosMovProduto set Imposto=9"));
    // A rebuilt summary would show 9,00 for each of the taxes.
    imprimePdf();
    EXPECT_EQ(rows(colunas()), r);
}

// A summary whose last insert fails writes nothing; once the cause is gone
// the next print writes it whole.
TEST_F(ResumoImpostosTest, AFailedLastInsertLeavesNoRow)
{
    exec(QStringLiteral("insert into ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Identifica, "
                        "CodigoImposto, Imposto, ValorIVA) values ('FAC', '00000015', '2024', 'C', 'C001', 'LP009', "
                        "'LON', 1, 0), ('FAC', '00000015', '2024', 'C', 'C001', 'LP009', 'LON2', 1, 0), ('FAC', "
                        "'00000015', '2024', 'C', 'C001', 'LP009', 'LON3', 1, 0)"));
    // Three descriptions of 90 characters joined by two line breaks make 274 characters, too long
    // for the summary row of LP009.
    const QString longa = QString(90, u'x');
    for (const char *codigo : {"LON", "LON2", "LON3"}) {
        exec(QStringLiteral("insert into ImpostosConfig (Codigo, Descricao) values ('%1', '%2')")
                 .arg(QLatin1String(codigo), longa));
    }
    imprimePdf();
    // The row for LP007 could be stored by itself, so an empty table shows that it was undone
    // together with the failed one.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ImpDocImpostosMovProduto")), QStringLiteral("0"));
    exec(QStringLiteral("update ImpostosConfig set Descricao='Curta' where Codigo like 'LON%'"));
    imprimePdf();
    EXPECT_EQ(rows(QStringLiteral("select Identifica, DescricaoImposto from ImpDocImpostosMovProduto order by "
                                  "NumRegisto")),
              (QList<QStringList>{{QStringLiteral("LP007"), QStringLiteral("Ecovalor") + kCrLf
                                                               + QStringLiteral("Taxa d'água") + kCrLf
                                                               + QStringLiteral("Imposto do selo")},
                                  {QStringLiteral("LP009"), QStringLiteral("Curta") + kCrLf + QStringLiteral("Curta")
                                                               + kCrLf + QStringLiteral("Curta")}}));
}

// Two first prints at once: the one that comes to write second finds the
// other's summary there (its look-up waits for the other's transaction) and
// writes nothing, rather than the summary again.
TEST_F(ResumoImpostosTest, TwoFirstPrintsAtOnceWriteTheSummaryOnce)
{
    // The other print writes its summary after this one has read that there
    // is none and before it writes.
    int pausas = 0;
    // The hook runs inside the print, between its look-up and its write, so the other print's row
    // arrives at the critical moment without a second thread. It stays installed until it is
    // replaced, hence the reset after the print.
    printing::layouts::definePausaResumoImpostos([&] {
        ++pausas;
        exec(QStringLiteral("insert into ImpDocImpostosMovProduto (Tipo, Numero, Ano, Identifica, CodigoImposto, "
                            "StringImprime) values ('FAC', '00000015', '2024', 'LP007', 'ECO', 'da outra impressão')"));
    });
    imprimePdf();
    printing::layouts::definePausaResumoImpostos({});
    EXPECT_EQ(pausas, 1);
    // A single row with the other print's text remains: nothing was added to it and nothing
    // replaced it.
    EXPECT_EQ(rows(QStringLiteral("select Identifica, CodigoImposto, StringImprime from ImpDocImpostosMovProduto")),
              (QList<QStringList>{{QStringLiteral("LP007"), QStringLiteral("ECO"), QStringLiteral("da outra impressão")}}));
}

} // namespace
