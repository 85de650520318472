/*
 * Checks the two work tables behind a printed receipt: PreencheRecibos writes the receipt's own
 * row to recibos, and PreencheTransaAtrib writes the documents it settles to TransaAtrib. Tests
 * plant headers in MovCliente or MovFornece, lines in LinRec and links in Atribui, run a fill and
 * read the table back. The document type picks the side, RC for customers and PG for suppliers, so
 * the types must exist before a fill runs. Several tests fill twice and rely on the second run
 * replacing the first one's rows.
 */
#include "print_job_fixture.h"

#include "core/parameters/parametros_gerais.h"

using namespace wd;
using namespace wd::test;

namespace {

class ReceiptTablesTest : public PrintJobTest {
protected:
    void SetUp() override
    {
        PrintJobTest::SetUp();
        // The fallback warehouse: receipts whose header or line gives none are expected to show
        // 001.
        parametrosGerais().gArmazem = QStringLiteral("001");
        tipo(QStringLiteral("RC"), QStringLiteral("CL"), 1);
        tipo(QStringLiteral("PG"), QStringLiteral("FO"), 1);
        tipo(QStringLiteral("FT"), QStringLiteral("FC"), 0);
        tipo(QStringLiteral("VF"), QStringLiteral("FF"), 0);
        // Registered like the others, but its module belongs to neither customers nor suppliers.
        tipo(QStringLiteral("ST"), QStringLiteral("ST"), 0);
    }
    void TearDown() override
    {
        // The value sits in shared parameters, not in the fixture, so it is emptied here to keep
        // it out of other tests.
        parametrosGerais().gArmazem.clear();
        PrintJobTest::TearDown();
    }
    static void recibos(const QString &tipoRec, const QString &numero = QStringLiteral("00000001"))
    {
        printing::PreencheRecibos(tipoRec, numero, QStringLiteral("2024"));
    }
    static void linha(const QString &tipoRec, const QString &afecta, const QString &valor, const QString &desconto,
                      const QString &extra = {}, const QString &extraValores = {})
    {
        // The line always belongs to receipt 00000001 of 2024, the default number of recibos().
        // Both extra texts must start with a comma and list columns and values in the same order,
        // the values with their own quotes: ", Tipo" goes with ", 'FT'". The six texts are filled
        // in by one arg call, so a percent sign inside one of them is not taken for a placeholder.
        exec(QStringLiteral("insert into LinRec (TipoRec, NumRec, AnoRec, Afecta, Valor, DescontoPP%1) values "
                            "('%2', '00000001', '2024', '%3', %4, %5%6)")
                 .arg(extra, tipoRec, afecta, valor, desconto, extraValores));
    }
    // A money column of the one row as a number.
    static double valor(const QString &sql)
    {
        // Compared as a number so that the checks do not depend on how the database writes a money
        // value as text.
        return gConnEmpresa().Execute(sql)(0).Value().toDouble();
    }
    static QStringList linhaUnica(const QString &sql)
    {
        const QList<QStringList> all = rows(sql);
        EXPECT_EQ(all.size(), 1) << sql.toStdString();
        // EXPECT does not stop the test, so with no rows value(0) returns an empty list instead of
        // reading past the end, and the caller's comparison fails too.
        return all.value(0);
    }
};

TEST_F(ReceiptTablesTest, TypeWithoutAPartySideTouchesNothing)
{
    exec(QStringLiteral("insert into recibos (numero) values ('antes')"));
    exec(QStringLiteral("insert into TransaAtrib (numero) values ('antes')"));
    // ST is registered without a party side and XX is not registered at all. The rows planted
    // above must survive both, which shows that the fills give up before they clear their tables.
    for (const QString &t : {QStringLiteral("ST"), QStringLiteral("XX")}) {
        recibos(t);
        printing::PreencheTransaAtrib(t, QStringLiteral("00000001"), QStringLiteral("2024"));
    }
    EXPECT_EQ(rows(QStringLiteral("select numero from recibos")), QList<QStringList>{{QStringLiteral("antes")}});
    EXPECT_EQ(rows(QStringLiteral("select numero from TransaAtrib")), QList<QStringList>{{QStringLiteral("antes")}});
}

TEST_F(ReceiptTablesTest, CustomerDiscountFromTheLinesOnlyWhenTheHeaderHasNone)
{
    struct Case {
        const char *desconto;
        double expected;
    };
    // With a header discount of 0 the lines are added up, 2.50 + 1.00 = 3.5; with 5 in the header
    // the same lines are ignored.
    for (const Case c : {Case{"0", 3.5}, Case{"5", 5.0}}) {
        // Both cases use the same receipt number, so the header and lines of the previous case
        // must go first.
        exec(QStringLiteral("delete from MovCliente"));
        exec(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano, Codigo, Descricao, Valor, Desconto, Iva, "
                            "TotalDoc, Data, DataPrint, TotalDocPrint, Armazem, Utilizador) values ('RC', '00000001', "
                            "'2024', 'C001', 'Cliente Um', 100, %1, 23, 123, '2024-03-05', '2024-03-06', 120, ' ', "
                            "'   ')")
                 .arg(QString::fromLatin1(c.desconto)));
        exec(QStringLiteral("delete from LinRec"));
        linha(QStringLiteral("RC"), QStringLiteral("D-"), QStringLiteral("50"), QStringLiteral("2.50"));
        linha(QStringLiteral("RC"), QStringLiteral("D-"), QStringLiteral("50"), QStringLiteral("1.00"));
        recibos(QStringLiteral("RC"));
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select totaldesc from recibos")), c.expected) << c.desconto;
    }
    // Read after the loop, so this is the row of the second case. The blank user is replaced by
    // 01, while the header's one-space warehouse is kept and does not fall back to 001.
    EXPECT_EQ(linhaUnica(QStringLiteral("select terceiro, nometerceiro, clifor, Data, tipo, numero, ano, Armazem, "
                                        "utilizador, DataPrint from recibos")),
              (QStringList{QStringLiteral("C001"), QStringLiteral("Cliente Um"), QStringLiteral("C"),
                           QStringLiteral("2024-03-05"), QStringLiteral("RC"), QStringLiteral("00000001"),
                           QStringLiteral("2024"), QStringLiteral(" "), QStringLiteral("01"),
                           QStringLiteral("2024-03-06")}));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select totalgeral from recibos")), 123);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select TotalGeralPrint from recibos")), 120);
}

TEST_F(ReceiptTablesTest, CustomerReceiptNotFoundStillGetsItsRow)
{
    exec(QStringLiteral("insert into recibos (numero) values ('antes')"));
    // The type is passed with trailing spaces and has to be stored as plain RC. The planted row
    // must be gone afterwards, since a single row is expected.
    recibos(QStringLiteral("RC  "));
    // With no header, the key comes from the arguments and the warehouse and user from their
    // fallbacks; the dates and the party stay empty.
    EXPECT_EQ(linhaUnica(QStringLiteral("select clifor, tipo, numero, ano, Armazem, utilizador, Data, DataPrint, "
                                        "terceiro from recibos")),
              (QStringList{QStringLiteral("C"), QStringLiteral("RC"), QStringLiteral("00000001"),
                           QStringLiteral("2024"), QStringLiteral("001"), QStringLiteral("01"), QString(), QString(),
                           QString()}));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select totalgeral + totaldesc + totaliva from recibos")), 0);
}

TEST_F(ReceiptTablesTest, SupplierHeaderPrintsItsDateAndTotal)
{
    // No separate print date or print total is given here, so the print columns are expected to
    // repeat Data and TotalDoc.
    exec(QStringLiteral("insert into MovFornece (Tipo, Numero, Ano, Codigo, Descricao, TotalDoc, Data, Desconto) "
                        "values ('PG', '00000001', '2024', 'F001', 'Fornecedor', 80, '2024-02-01', 1)"));
    recibos(QStringLiteral("PG"));
    EXPECT_EQ(linhaUnica(QStringLiteral("select clifor, Data, DataPrint from recibos")),
              (QStringList{QStringLiteral("F"), QStringLiteral("2024-02-01"), QStringLiteral("2024-02-01")}));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select TotalGeralPrint from recibos")), 80);
}

TEST_F(ReceiptTablesTest, SupplierPaymentWithoutHeaderTotalsItsLines)
{
    struct Line {
        const char *afecta, *valor, *desconto;
    };
    struct Case {
        QList<Line> lines;
        double total, desconto;
    };
    // C+ counts against D+, so 100 - 30 gives 70. D- also counts against D+, yet a lone D- of 50
    // is expected as 50, so the total loses its sign. The discount keeps its own in the last case:
    // the values 10 - 10 give 0 and the discounts 4 - 6 give -2.
    const QList<Case> cases = {
        {{{"D+", "100", "0"}, {"C+", "30", "0"}}, 70, 0},
        {{{"D-", "50", "0"}}, 50, 0},
        {{{"D+", "10", "4"}, {"D-", "10", "6"}}, 0, -2},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("delete from LinRec"));
        for (const Line &l : c.lines)
            linha(QStringLiteral("PG"), QString::fromLatin1(l.afecta), QString::fromLatin1(l.valor),
                  QString::fromLatin1(l.desconto));
        recibos(QStringLiteral("PG"));
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select totalgeral from recibos")), c.total);
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select totaldesc from recibos")), c.desconto);
        // There is no header to supply a print total, so it equals the sum worked out from the
        // lines.
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select TotalGeralPrint from recibos")), c.total);
    }
}

TEST_F(ReceiptTablesTest, SupplierPaymentAddressFromTheSupplierOrItsFirstLine)
{
    exec(QStringLiteral("insert into Fornece (Codigo, Descricao, Morada, Local, CodPost, Contribuinte, Pais) values "
                        "('F001', 'Fornecedor Um', 'Rua A', 'Braga', '4700', '500000000', 'PT')"));
    // The address columns are blank here, so the supplier's record supplies the address and also
    // the name, although the line carries 'Outro Nome'. The date still comes from the line, and
    // its blank warehouse and user give way to 001 and 01.
    linha(QStringLiteral("PG"), QStringLiteral("D+"), QStringLiteral("10"), QStringLiteral("0"),
          QStringLiteral(", terceiro, datarec, armazem, Utilizador, MORADA, local, nometerceiro"),
          QStringLiteral(", 'F001', '2024-04-01', '', '  ', '', '', 'Outro Nome'"));
    recibos(QStringLiteral("PG"));
    EXPECT_EQ(linhaUnica(QStringLiteral("select terceiro, nometerceiro, morada, local, codigopostal, Data, Armazem, "
                                        "utilizador from recibos")),
              (QStringList{QStringLiteral("F001"), QStringLiteral("Fornecedor Um"), QStringLiteral("Rua A"),
                           QStringLiteral("Braga"), QStringLiteral("4700"), QStringLiteral("2024-04-01"),
                           QStringLiteral("001"), QStringLiteral("01")}));

    // one of deferencia, MORADA, local set: the line's columns win, except nulls
    exec(QStringLiteral("update LinRec set local = 'Porto', codpostal = NULL"));
    recibos(QStringLiteral("PG"));
    // MORADA is an empty string, not NULL, so it wins over 'Rua A' and the address prints blank;
    // the NULL postal code leaves the supplier's 4700 in place.
    EXPECT_EQ(linhaUnica(QStringLiteral("select nometerceiro, morada, local, codigopostal from recibos")),
              (QStringList{QStringLiteral("Outro Nome"), QString(), QStringLiteral("Porto"), QStringLiteral("4700")}));
}

TEST_F(ReceiptTablesTest, SettledDocumentsFromTheLines)
{
    exec(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano, TotalDoc, SaldoDoc) values ('FT', '00000007', "
                        "'2024', 100, 100)"));
    // A link with the value 1 for the same receipt. As the receipt has lines, the expected rows
    // carry the lines' 40 and not this 1.
    exec(QStringLiteral("insert into Atribui (tipo0, num0, ano0, tipo1, num1, ano1, avalor) values ('RC', "
                        "'00000001', '2024', 'FT', '00000007', '2024', 1)"));
    const QString extra = QStringLiteral(", Tipo, Num, Ano, clifor, Processado, data");
    // This line and the next settle the same invoice for 40 but differ in clifor and in the case
    // of the Processado letter. The first is expected with 100 - 40 = 60 left and the second with
    // the full 100, so the balance does not run on from row to row.
    linha(QStringLiteral("RC"), QStringLiteral("D-"), QStringLiteral("40"), QStringLiteral("0"), extra,
          QStringLiteral(", 'FT', '00000007', '2024', 'F', 'N', '2024-01-02'"));
    linha(QStringLiteral("RC"), QStringLiteral("D-"), QStringLiteral("40"), QStringLiteral("0"), extra,
          QStringLiteral(", 'FT', '00000007', '2024', 'C', 'n', '2024-01-03'"));
    // Invoice 00000099 has no header: its row is still written, with total and balance empty.
    linha(QStringLiteral("RC"), QStringLiteral("D-"), QStringLiteral("5"), QStringLiteral("0"), extra,
          QStringLiteral(", 'FT', '00000099', '2024', 'C', 'N', '2024-01-04'"));
    // ZZ is not a registered type, so this line must give no row.
    linha(QStringLiteral("RC"), QStringLiteral("D-"), QStringLiteral("5"), QStringLiteral("0"), extra,
          QStringLiteral(", 'ZZ', '00000001', '2024', 'C', 'N', '2024-01-05'"));
    printing::PreencheTransaAtrib(QStringLiteral("RC"), QStringLiteral("00000001"), QStringLiteral("2024"));
    EXPECT_EQ(rows(QStringLiteral("select clifor, tiporec, numrec, anorec, DescTipo, tipo, numero, TotalDoc, "
                                  "SaldoDoc, ValAtrib, utilizador from TransaAtrib order by NumRegisto")),
              (QList<QStringList>{
                  {"F", "RC", "00000001", "2024", "Tipo FT", "FT", "00000007", "100", "60", "40", "01"},
                  {"C", "RC", "00000001", "2024", "Tipo FT", "FT", "00000007", "100", "100", "40", "01"},
                  {"C", "RC", "00000001", "2024", "Tipo FT", "FT", "00000099", "", "", "5", "01"}}));
}

TEST_F(ReceiptTablesTest, SupplierBalanceReducedOnlyWithoutItsOwnDocument)
{
    exec(QStringLiteral("insert into MovFornece (Tipo, Numero, Ano, TotalDoc, SaldoDoc) values ('VF', '00000003', "
                        "'2024', 100, 90)"));
    linha(QStringLiteral("PG"), QStringLiteral("D+"), QStringLiteral("30"), QStringLiteral("0"),
          QStringLiteral(", Tipo, Num, Ano"), QStringLiteral(", 'VF', '00000003', '2024'"));
    printing::PreencheTransaAtrib(QStringLiteral("PG"), QStringLiteral("00000001"), QStringLiteral("2024"));
    // The payment has no MovFornece header yet, so its 30 is taken off the invoice's balance: 90 -
    // 30 = 60.
    EXPECT_EQ(rows(QStringLiteral("select SaldoDoc from TransaAtrib")), QList<QStringList>{{QStringLiteral("60")}});
    // Once the payment has its own header, the stored balance of 90 is expected as it stands.
    exec(QStringLiteral("insert into MovFornece (Tipo, Numero, Ano, TotalDoc) values ('PG', '00000001', '2024', 30)"));
    printing::PreencheTransaAtrib(QStringLiteral("PG"), QStringLiteral("00000001"), QStringLiteral("2024"));
    EXPECT_EQ(rows(QStringLiteral("select SaldoDoc from TransaAtrib")), QList<QStringList>{{QStringLiteral("90")}});
}

TEST_F(ReceiptTablesTest, SettledDocumentsFromTheLinksOriginFirst)
{
    exec(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano, TotalDoc, SaldoDoc) values ('FT', '00000001', "
                        "'2024', 50, 0), ('FT', '00000002', '2024', 70, 10)"));
    // This receipt has no lines, so the links are used, and it may stand at either end of one: in
    // the first row it is the second document, in the others the first.
    exec(QStringLiteral("insert into Atribui (tipo0, num0, ano0, data0, tipo1, num1, ano1, data1, avalor) values "
                        "('FT', '00000002', '2024', '2024-01-01', 'RC', '00000001', '2024', '2024-02-01', 60), "
                        "('RC', '00000001', '2024', '2024-02-01', 'FT', '00000001', '2024', '2024-01-05', 50), "
                        "('RC', '00000001', '2024', '2024-02-01', 'FT', '00000009', '2024', '2024-01-06', 9), "
                        "('RC', '00000001', '2024', '2024-02-01', 'ZZ', '00000001', '2024', '2024-01-07', 9)"));
    printing::PreencheTransaAtrib(QStringLiteral("RC"), QStringLiteral("00000001"), QStringLiteral("2024"));
    // Links that start at the receipt come first, although the other was inserted earlier and has
    // the older date. The date is that of the settled document's end of the link, and balances are
    // the stored ones. FT 00000009 and the ZZ document have no header in MovCliente and are left
    // out, unlike an unknown invoice on a receipt line.
    EXPECT_EQ(rows(QStringLiteral("select clifor, data, tipo, numero, datafor, numerofor, TotalDoc, SaldoDoc, "
                                  "ValAtrib from TransaAtrib order by NumRegisto")),
              (QList<QStringList>{{"C", "2024-01-05", "FT", "00000001", "", "", "50", "0", "50"},
                                  {"C", "2024-01-01", "FT", "00000002", "", "", "70", "10", "60"}}));
}

} // namespace
