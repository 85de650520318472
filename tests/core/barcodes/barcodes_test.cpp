/*
 * Tests how barcodes are made and looked up for product lines in a database.
 * CodigoBarras_Retorna_NovoCodigoBarras finds the lines that match a variant or lot, returns the
 * code they already carry or stores the one that follows the greatest in the table.
 * nextBarcodeAfter does the counting on text and is tested alone. The last test runs two
 * connections at once, because reading the greatest code and storing the next must not interleave.
 */
#include "core/barcodes/barcodes.h"
#include "support/company_session.h"

#include <QSet>

#include <thread>

#include <gtest/gtest.h>

namespace barcodes_test {

using namespace wd;

// Switches barcodes on and adds one product of each kind: VAR is told apart by its variants, LOT
// by its lot, SIM by neither. Referencia and Lote are both set for VAR, and its colour still
// counts.
class Barcodes : public test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into ParamGeral (CodigoBarras) values ('1')"));
        exec(QStringLiteral("insert into Produtos (Codigo, Referencia, Lote) values ('VAR', '1', 1)"));
        exec(QStringLiteral("insert into Produtos (Codigo, Referencia, Lote) values ('LOT', '0', 1)"));
        exec(QStringLiteral("insert into Produtos (Codigo, Referencia, Lote) values ('SIM', '0', 0)"));
    }

    // The fixed values here must match those in code(), or the call would look for a line that
    // does not exist. Values are pasted into the SQL between quotes, so they may not contain a
    // quote themselves.
    static void line(const QString &codigo, const QString &cor, const QString &lote = {}, const QString &barcode = {})
    {
        exec(QStringLiteral("insert into MovProduto (Codigo, Estacao, Sexo, Referencia, Modelo, Cor, Tamanho, "
                            "Comprimento, Fornece, Lote, DataFabrico, DataValidade, CodigoBarras) values "
                            "('%1', 'V', 'M', 'R1', 'M1', '%2', '42', '', 'F1', '%3', '2024-01-01', '2025-01-01', '%4')")
                 .arg(codigo, cor, lote, barcode));
    }

    // A null conn leaves the choice of connection to the function; the test with two users passes
    // one for each.
    static QString code(const QString &codigo, const QString &cor, const QString &lote = {}, bool readOnly = false,
                        ado::Connection *conn = nullptr)
    {
        return CodigoBarras_Retorna_NovoCodigoBarras(codigo, QStringLiteral("V"), QStringLiteral("M"),
                                                     QStringLiteral("R1"), QStringLiteral("M1"), cor,
                                                     QStringLiteral("42"), QString(), QStringLiteral("F1"), lote,
                                                     QStringLiteral("2024-01-01"), QStringLiteral("2025-01-01"),
                                                     readOnly, conn);
    }
};

TEST(NextBarcode, FollowsTheGreatestCode)
{
    struct Case { const char *greatest; const char *next; };
    // A short result gets 654321 in front and at least nine digits: 12 becomes 654321 and
    // 000000013. Text after the leading digits is ignored, and no digits count as 0. A result of
    // 15 digits or more stands as it is. The last row is beyond 64 bits, so the sum cannot go
    // through an ordinary integer.
    const Case cases[] = {
        {"", "654321000000001"},
        {"654321000000001", "654321000000002"},
        {"654321000000999", "654321000001000"},
        {"5601234567890", "6543215601234567891"},
        {"12abc", "654321000000013"},
        {"abc", "654321000000001"},
        {"99999999999999", "100000000000000"},
        {"999999999999999999999", "1000000000000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextBarcodeAfter(QString::fromLatin1(c.greatest)), QString::fromLatin1(c.next)) << c.greatest;
}

TEST_F(Barcodes, NewCodesRunOnAndAreSharedByTheVariantsLines)
{
    line(QStringLiteral("VAR"), QStringLiteral("Azul"));
    line(QStringLiteral("VAR"), QStringLiteral("Azul"));
    line(QStringLiteral("VAR"), QStringLiteral("Rosa"));
    EXPECT_EQ(code(QStringLiteral("VAR"), QStringLiteral("Azul")), QStringLiteral("654321000000001"));
    EXPECT_EQ(code(QStringLiteral("VAR"), QStringLiteral("Rosa")), QStringLiteral("654321000000002"));
    // Asking again returns the stored code and does not use up a new number.
    EXPECT_EQ(code(QStringLiteral("VAR"), QStringLiteral("Azul")), QStringLiteral("654321000000001"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovProduto where CodigoBarras = '654321000000001'"))[0][0],
              QStringLiteral("2"));
    EXPECT_EQ(CodigoBarras_Retorna_CodigoProduto(QStringLiteral("654321000000002")), QStringLiteral("VAR"));

    // The twelve results come back through references: index 5 is the colour, index 11 the expiry
    // date.
    QString values[12];
    ASSERT_TRUE(CodigoBarras_Retorna_Referencias(QStringLiteral("654321000000002"), values[0], values[1], values[2],
                                                 values[3], values[4], values[5], values[6], values[7], values[8],
                                                 values[9], values[10], values[11]));
    EXPECT_EQ(values[0], QStringLiteral("VAR"));
    EXPECT_EQ(values[5], QStringLiteral("Rosa"));
    EXPECT_EQ(values[11], QStringLiteral("2025-01-01"));
    // An unknown code gives false and leaves the strings as they were, which the check on
    // values[0] shows.
    EXPECT_FALSE(CodigoBarras_Retorna_Referencias(QStringLiteral("nada"), values[0], values[1], values[2], values[3],
                                                  values[4], values[5], values[6], values[7], values[8], values[9],
                                                  values[10], values[11]));
    EXPECT_EQ(values[0], QStringLiteral("VAR"));
}

TEST_F(Barcodes, KindsReadOnlyAndTheSetting)
{
    // Two colours in one lot. The read-only call on them has to come before the writing one, which
    // would leave a code for it to find.
    line(QStringLiteral("LOT"), QStringLiteral("x"), QStringLiteral("L1"));
    line(QStringLiteral("LOT"), QStringLiteral("y"), QStringLiteral("L1"));
    line(QStringLiteral("SIM"), QStringLiteral("x"));
    line(QStringLiteral("VAR"), QStringLiteral("Azul"), {}, QStringLiteral("5601234567890"));
    // Read-only writes nothing; a product neither in variants nor in lots gets nothing.
    EXPECT_EQ(code(QStringLiteral("LOT"), QStringLiteral("x"), QStringLiteral("L1"), true), QString());
    EXPECT_EQ(code(QStringLiteral("SIM"), QStringLiteral("x")), QString());
    // Lots: the colour takes no part; the next code follows the foreign 13-digit one.
    EXPECT_EQ(code(QStringLiteral("LOT"), QStringLiteral("x"), QStringLiteral("L1")),
              QStringLiteral("6543215601234567891"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovProduto where Codigo = 'LOT' and CodigoBarras = "
                                  "'6543215601234567891'"))[0][0],
              QStringLiteral("2"));
    // Read-only still returns a code that is already stored.
    EXPECT_EQ(code(QStringLiteral("VAR"), QStringLiteral("Azul"), {}, true), QStringLiteral("5601234567890"));

    // With the setting off neither making nor looking up works, even for a code that is in the
    // table.
    exec(QStringLiteral("update ParamGeral set CodigoBarras = '0'"));
    EXPECT_EQ(code(QStringLiteral("VAR"), QStringLiteral("Azul")), QString());
    EXPECT_EQ(CodigoBarras_Retorna_CodigoProduto(QStringLiteral("5601234567890")), QString());
}

TEST_F(Barcodes, TwoUsersAtOnceNeverGetTheSameCode)
{
    constexpr int kPerUser = 15;
    // One line for each colour, so 30 lines call for 30 codes.
    for (int i = 0; i < kPerUser; ++i) {
        line(QStringLiteral("VAR"), QStringLiteral("A%1").arg(i));
        line(QStringLiteral("VAR"), QStringLiteral("B%1").arg(i));
    }
    // Each user opens a connection inside its own thread, as two separate programs would.
    const auto user = [&](const QString &prefix, QStringList &codes) {
        ado::Connection conn;
        conn.Open(connectionText());
        for (int i = 0; i < kPerUser; ++i)
            codes << code(QStringLiteral("VAR"), prefix + QString::number(i), {}, false, &conn);
        conn.Close();
    };
    // One list per thread, so they need no lock; they are read after both joins.
    QStringList first;
    QStringList second;
    std::thread a([&] { user(QStringLiteral("A"), first); });
    std::thread b([&] { user(QStringLiteral("B"), second); });
    a.join();
    b.join();
    const QStringList all = first + second;
    ASSERT_EQ(all.size(), 2 * kPerUser);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 2 * kPerUser);
    EXPECT_FALSE(all.contains(QString()));
    // 30 lines with 30 different values: no line was left blank or given another's code.
    EXPECT_EQ(rows(QStringLiteral("select count(distinct CodigoBarras) from MovProduto"))[0][0],
              QString::number(2 * kPerUser));
}

} // namespace barcodes_test
