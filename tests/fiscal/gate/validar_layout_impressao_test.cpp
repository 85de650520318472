// The layout's fingerprint: its text, the stamp and which changes of a field
// break it.

#include "fiscal/gate/validar_layout_impressao.h"

#include "chave_geral.h"
#include "core/ediv/ediv.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

using wd::Variant;
using wd::fiscal::ValidarLayoutImpressao;
using wd::fiscal::impressaoDigitalLayout;

// Starts from one layout with two fields and no stamp. Tests stamp it with carimba, alter the
// fields and ask valida whether the stamp still fits.
class LayoutImpressao : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // Imagem, the column that holds the stamp, is left out, so the layout starts unstamped.
        exec(QStringLiteral("insert into PDocumentos (Codigo, Nome) values ('01', 'Factura')"));
        // The two fields of the worked example.
        exec(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, fieldid, command, fname, fsize, x, y, x1, "
                            "y1, x2, y2, comprimento, enabled, decimais, fbold, fitalic, funderline, fcolor, align, "
                            "drawtype) values ('01', 0, 1, 'Campo1', null, 'Arial', 10, 20, 30, 0, 0, 0, 0, 8, 1, 0, 0, "
                            "0, 0, 0, 0, 0), ('01', 1, 1, 'Campo02A', '', 'Times', 12, 150, 250, 0, 0, 0, 0, 12, 1, 2, 0, "
                            "0, 0, 0, 0, 0)"));
    }
    bool valida(const QString &codigo = QStringLiteral("01"))
    {
        // True compares the fields with the stamp; the false in carimba writes a new stamp from
        // the fields as they are.
        return ValidarLayoutImpressao(wd::gConnEmpresa(), codigo, true);
    }
    void carimba() { EXPECT_TRUE(ValidarLayoutImpressao(wd::gConnEmpresa(), QStringLiteral("01"), false)); }
    static QString imagem(const QString &codigo = QStringLiteral("01"))
    {
        // A missing row and a NULL stamp both come back as an empty text.
        return rows(QStringLiteral("select IsNull(Imagem,'') from PDocumentos where Codigo='%1'").arg(codigo))
            .value(0)
            .value(0);
    }

    // A member, so that it exists before SetUp and until after TearDown.
    wd::test::ChaveGeralDeTeste chave;
};

TEST_F(LayoutImpressao, TheWorkedExampleGivesItsFingerprintAndTheStampHoldsItEnciphered)
{
    // The code followed by the sums over both fields: 01, lengths of fieldid 6+8=14, of command 0,
    // of fname 5+5=10, then fsize 10+12=22, x 20+150=170, y 30+250=280, four zeros for x1 to y2,
    // comprimento 8+12=20, enabled 1+1=2 and decimais 0+2=2.
    EXPECT_EQ(impressaoDigitalLayout(wd::gConnEmpresa(), QStringLiteral("01")),
              QStringLiteral("01140102217028000002022"));
    EXPECT_FALSE(valida()) << "never stamped";
    carimba();
    const QString carimbo = imagem();
    // The column must not hold the plain text, yet must decipher to exactly that text.
    EXPECT_NE(carimbo, QStringLiteral("01140102217028000002022"));
    EXPECT_EQ(wd::gEDiv().Decrypt_Novo(carimbo), QStringLiteral("01140102217028000002022"));
    EXPECT_TRUE(valida());
}

TEST_F(LayoutImpressao, EachSummedColumnChangedFailsAndTheOthersPass)
{
    carimba();
    struct Caso {
        const char *alteracao;
        bool passa;
    };
    // Texts count by length: 'Campo9' is as long as 'Campo1' and passes, 'Campo10' is one longer
    // and fails. Trailing spaces do not count, and a NULL command equals an empty one. Style,
    // colour, alignment, position in the list and type are not summed at all.
    const Caso casos[] = {
        {"fieldid='Campo10'", false},  {"command='x'", false},     {"fname='Arial Black'", false},
        {"fsize=11", false},           {"x=21", false},            {"y=31", false},
        {"x1=1", false},               {"y1=1", false},            {"x2=1", false},
        {"y2=1", false},               {"comprimento=9", false},   {"enabled=0", false},
        {"decimais=1", false},         {"fbold=1", true},          {"fitalic=1", true},
        {"funderline=1", true},        {"fcolor=255", true},       {"align=2", true},
        {"drawtype=3", true},          {"posdoc=2", true},         {"tipo=0", true},
        {"width=40", true},            {"raio=5", true},           {"fieldid='Campo9'", true},
        {"fieldid='Campo1   '", true}, {"command=null", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.alteracao);
        exec(QStringLiteral("update PCampos set %1 where fieldid='Campo1'").arg(QString::fromLatin1(c.alteracao)));
        // The row is then deleted by what it is not, since the change may have renamed it or moved
        // its posdoc, and a search for 'Campo1' could miss it.
        EXPECT_EQ(valida(), c.passa);
        // Back as stamped.
        exec(QStringLiteral("delete from PCampos where posdoc<>1 or fieldid<>'Campo02A'"));
        // Only the key and the summed columns need restoring; the others have no part in the
        // fingerprint.
        exec(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, fieldid, command, fname, fsize, x, y, x1, y1, "
                            "x2, y2, comprimento, enabled, decimais) values ('01', 0, 1, 'Campo1', null, 'Arial', 10, "
                            "20, 30, 0, 0, 0, 0, 8, 1, 0)"));
        // Proves the restoration, so that each case starts from the stamped state and a failure
        // belongs to its own change.
        EXPECT_TRUE(valida());
    }
}

TEST_F(LayoutImpressao, OnlySumsCountSoExchangedPositionsAndEvenMovesPass)
{
    carimba();
    // x still sums to 150+20=170 and y to 250+30=280, although both fields have changed places.
    exec(QStringLiteral("update PCampos set x=case when fieldid='Campo1' then 150 else 20 end, "
                        "y=case when fieldid='Campo1' then 250 else 30 end"));
    EXPECT_TRUE(valida());
    // The sum of x becomes 175 and fails; taking 5 from the other field brings it back to 170 and
    // it passes again.
    exec(QStringLiteral("update PCampos set x=x+5 where fieldid='Campo1'"));
    EXPECT_FALSE(valida());
    exec(QStringLiteral("update PCampos set x=x-5 where fieldid='Campo02A'"));
    EXPECT_TRUE(valida());
}

TEST_F(LayoutImpressao, ARealLengthSumsAtSinglePrecision)
{
    // Stored at single precision, 12.7 widens to 12.6999998092651 at fifteen digits, and that is
    // what enters the text.
    exec(QStringLiteral("update PCampos set comprimento=12.7 where fieldid='Campo1'"));
    exec(QStringLiteral("delete from PCampos where fieldid='Campo02A'"));
    // Reads as 01, lengths 6, 0 and 5, then 10, 20, 30, four zeros, 12.6999998092651, enabled 1
    // and decimais 0.
    EXPECT_EQ(impressaoDigitalLayout(wd::gConnEmpresa(), QStringLiteral("01")),
              QStringLiteral("01605102030000012.699999809265110"));
    carimba();
    EXPECT_TRUE(valida());
}

TEST_F(LayoutImpressao, BlankCodesMissingStampsAndLayoutsWithoutFields)
{
    // Blank: True in both modes, nothing written.
    EXPECT_TRUE(valida(QStringLiteral("   ")));
    // Even in stamping mode a blank code writes nothing, so the stamp of '01' is still empty
    // afterwards.
    EXPECT_TRUE(ValidarLayoutImpressao(wd::gConnEmpresa(), QString(), false));
    EXPECT_EQ(imagem(), QString());
    // Fields but an empty or NULL stamp.
    EXPECT_FALSE(valida());
    exec(QStringLiteral("update PDocumentos set Imagem=''"));
    EXPECT_FALSE(valida());
    // No fields: no PDocumentos row, or a stamp of the empty text.
    EXPECT_TRUE(valida(QStringLiteral("77")));
    // With no fields the text to compare is empty, so a stamp that deciphers to an empty text
    // fits.
    exec(QStringLiteral("insert into PDocumentos (Codigo, Imagem) values ('78', '%1')")
             .arg(wd::gEDiv().Encrypt_Novo(QString())));
    EXPECT_TRUE(valida(QStringLiteral("78")));
    // A code that holds a quote stays a value.
    EXPECT_TRUE(valida(QStringLiteral("0' or '1'='1")));
}

TEST_F(LayoutImpressao, AQueryThatFailsReachesTheCaller)
{
    // The error must come out as an exception; a plain false would look like an altered layout.
    exec(QStringLiteral("drop table PCampos"));
    EXPECT_THROW(valida(), wd::RtError);
}

TEST(NumeroImpressaoDigital, PlainDecimalsOfAtMostFifteenDigits)
{
    // Covers whole numbers without a decimal point, small values without an exponent, and NULL as
    // 0. The singles are widened to double first: 12.7 + 0.1 gives 12.7999998107553. Currency
    // counts in ten-thousandths, so 123400 is 12.34.
    const std::pair<Variant, const char *> casos[] = {
        {Variant(14), "14"},
        {Variant(qint64(0)), "0"},
        {Variant(-3.0), "-3"},
        {Variant(2.5), "2.5"},
        {Variant(1234567.125), "1234567.125"},
        {Variant::fromSingle(12.7f), "12.6999998092651"},
        {Variant(double(12.7f) + double(0.1f)), "12.7999998107553"},
        {Variant(-0.0001), "-0.0001"},
        {Variant::null(), "0"},
        {Variant(wd::Currency::fromScaled(123400)), "12.34"},
    };
    for (const auto &[valor, texto] : casos)
        EXPECT_EQ(wd::fiscal::numeroImpressaoDigital(valor), QString::fromLatin1(texto)) << texto;
}

} // namespace
