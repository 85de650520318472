/*
 * Checks how EDiv::Extenso spells a money amount in Portuguese words together with the names of
 * its currency. The fixture hands the converter an escudo and a euro code, and its helper builds
 * each amount from a whole number, so no floating point is involved on that path. The tests then
 * go through a table of euro texts, the sign and the rounding to cents, the choice of currency
 * words and the upper limit.
 */
#include "core/ediv/ediv.h"

#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace {

using wd::Currency;
using wd::Variant;

const QString kEscudo = QStringLiteral("PTE");
const QString kEuro = QStringLiteral("EUR");

class Extenso : public ::testing::Test {
protected:
    Extenso() { ediv.setCurrencyCodes(kEscudo, kEuro); }
    // Currency counts in ten-thousandths, so 1.50 is passed as 15000.
    QString words(qint64 tenThousandths, const QString &cambio = QStringLiteral("EUR")) const
    {
        return ediv.Extenso(Variant(Currency::fromScaled(tenThousandths)), cambio);
    }
    wd::EDiv ediv;
};

struct Case {
    qint64 cents;
    const char *text;
};

// Amounts in cents; the texts exactly as printed, blanks included.
constexpr Case kEuroCases[] = {
    {0, " Zero Euros"},
    {1, "Um Cêntimo"},
    {100, "Um Euro"},
    {150, "Um Euro e Cinquenta Cêntimos"},
    {2100, "Vinte e Um Euros"},
    {10000, "Cem Euros"},
    {10100, "Cento e Um Euros"},
    {110000, "Mil e Cem Euros"},
    {123456, "Mil Duzentos e Trinta e Quatro Euros e Cinquenta e Seis Cêntimos"},
    {200000, "Dois Mil  Euros"},
    {1500000000, "Quinze Milhões De Euros"},
    {100000000, "Um Milhão De Euros"},
    {150000000, "Um Milhão Quinhentos Mil  Euros"},
    {200010000, "Dois Milhões e Cem Euros"},
    {500100100, "Cinco Milhões Mil Um Euros"},
    {15, "Quinze Cêntimos"},
    {1000, "Dez Euros"},
    {1100, "Onze Euros"},
    {11000, "Cento e Dez Euros"},
    {1230, "Doze Euros e Trinta Cêntimos"},
    {100100000, "Um Milhão Mil  Euros"},
    {2100100000, "Vinte e Um Milhões Mil  Euros"},
    {99999999999, "Novecentos e Noventa e Nove Milhões Novecentos e Noventa e Nove Mil Novecentos e Noventa e "
                  "Nove Euros e Noventa e Nove Cêntimos"},
    {101, "Um Euro e Um Cêntimo"},
    {1700, "Dezassete Euros"},
};

TEST_F(Extenso, ExamplesWithTheEuro)
{
    for (const Case &c : kEuroCases) {
        SCOPED_TRACE(c.cents);
        // Cents times 100 gives ten-thousandths: 123456 cents become 12345600, which is 1234.56.
        EXPECT_EQ(words(c.cents * 100), QString::fromUtf8(c.text));
    }
}

TEST_F(Extenso, NegativeAmountsAndRoundingToCents)
{
    // The sign leaves no trace in the words: -12.30 reads like 12.30.
    EXPECT_EQ(words(-123000), words(123000));
    EXPECT_EQ(words(123450), words(123500)) << "12.345 is written as 12.35";
    EXPECT_EQ(ediv.Extenso(Variant(12.345)), ediv.Extenso(Variant(12.35)));
}

TEST_F(Extenso, CurrencyWordsByCode)
{
    // An empty code falls back to the first code given to setCurrencyCodes, here the escudo.
    EXPECT_EQ(words(150 * 100, QString()), QStringLiteral("Um Escudo e Cinquenta Centavos"));
    EXPECT_EQ(words(200 * 100, kEscudo), QStringLiteral("Dois Escudos"));
    EXPECT_EQ(words(0, kEscudo), QStringLiteral(" Zero Escudos"));
    // A code that matches neither of the two set leaves the number words without any currency
    // name.
    EXPECT_EQ(words(150 * 100, QStringLiteral("USD")), QStringLiteral("Um e Cinquenta"));
    EXPECT_EQ(words(150 * 100, QStringLiteral("eur")), QStringLiteral("Um e Cinquenta")) << "codes compare exactly";
    wd::EDiv euroCompany;
    // With both codes equal, the euro words must win over the escudo ones.
    euroCompany.setCurrencyCodes(kEuro, kEuro);
    EXPECT_EQ(euroCompany.Extenso(Variant(2), kEuro), QStringLiteral("Dois Euros"));
}

TEST_F(Extenso, AThousandMillionIsRefused)
{
    EXPECT_THROW(words(Currency::Scale * 1000000000LL), wd::RtError);
    // EXPECT_THROW above already fails if nothing is thrown; this second call only reads the error
    // number.
    try {
        words(Currency::Scale * 1000000000LL);
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::InvalidProcedureCall);
    }
    EXPECT_THROW(words(9999999999950LL), wd::RtError) << "999,999,999.995 rounds up past the limit";
}

} // namespace
