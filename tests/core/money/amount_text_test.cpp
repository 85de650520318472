#include "core/money/amount_text.h"
#include "core/money/dinheiro.h"
#include "core/text/vb_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using wd::Currency;

TEST(AmountText, MaskTextRoundsHalvesAwayFromZero)
{
    const struct {
        qint64 scaled;
        int decimals;
        bool grouped;
        const char *text;
    } cases[] = {
        {12345000000, 2, true, "1,234,500.00"}, {12345000000, 2, false, "1234500.00"},
        {23450, 2, true, "2.35"},               {-23450, 2, true, "-2.35"},
        {5000, 0, true, "1"},                   {-5000, 0, true, "-1"},
        {4999, 0, true, "0"},                   {0, 2, false, "0.00"},
        {12345, 6, false, "1.234500"},          {1, 4, false, "0.0001"},
        {9999999999950, 2, false, "1000000000.00"}, {-49, 2, false, "0.00"},
        {1000000, 0, true, "100"},              {10000000000, 0, true, "1,000,000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wd::money::maskText(Currency::fromScaled(c.scaled), c.decimals, c.grouped),
                  QString::fromLatin1(c.text));
    }
    EXPECT_EQ(wd::money::maskText(Currency::fromScaled(10000), 0, true, true), QStringLiteral("1."));
}

TEST(AmountText, RoundHalfAway)
{
    EXPECT_EQ(wd::money::roundHalfAway(Currency::fromScaled(23450), 2).scaled(), 23500);
    EXPECT_EQ(wd::money::roundHalfAway(Currency::fromScaled(-23450), 2).scaled(), -23500);
    EXPECT_EQ(wd::money::roundHalfAway(Currency::fromScaled(-23449), 2).scaled(), -23400);
    EXPECT_EQ(wd::money::roundHalfAway(Currency::fromScaled(12345), 4).scaled(), 12345);
}

TEST(VbText, TrimTakesSpacesOnly)
{
    EXPECT_EQ(wd::text::trimSpaces(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
    EXPECT_EQ(wd::text::trimLeadingSpaces(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(wd::text::trimTrailingSpaces(QStringLiteral("  a ")), QStringLiteral("  a"));
    EXPECT_TRUE(wd::text::isBlank(QStringLiteral("   ")));
    EXPECT_TRUE(wd::text::isBlank(QString()));
    EXPECT_FALSE(wd::text::isBlank(QStringLiteral(" \t")));
}

} // namespace

#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"

namespace {

// The exact amount texts agree with the run time's mask formatter under the
// program's separators ("." and ",").
TEST(AmountText, AgreesWithTheRunTimesMasks)
{
    wd::RegionalSettings::current().reset();
    const qint64 amounts[] = {0,           1,           49,         50,          -50,        4999,
                              5000,        -5000,       23450,      -23450,      12345678,   -12345678,
                              99999999999, 1234567890123, -999999995, 9999999999950, 10000000, 5, -49, -1};
    const struct {
        int decimals;
        bool grouped;
        const char *mask;
    } masks[] = {{2, true, "#,###,###,##0.00"}, {0, true, "#,###,###,##0"}, {4, true, "#,###,###,##0.0000"},
                 {2, false, "########0.00"},    {1, false, "0.0"}};
    for (const qint64 scaled : amounts) {
        for (const auto &m : masks) {
            SCOPED_TRACE(std::to_string(scaled) + " " + m.mask);
            const Currency amount = Currency::fromScaled(scaled);
            EXPECT_EQ(wd::money::maskText(amount, m.decimals, m.grouped),
                      wd::rt::format(amount, QString::fromLatin1(m.mask)));
        }
    }
}

// A column's value as money: Null and Empty as 0; a text that is no amount
// raises, or is 0 where the caller asks so.
TEST(Dinheiro, ColumnValuesAsMoney)
{
    using wd::Variant;
    struct Caso {
        const char *nome;
        Variant valor;
        Currency esperado;
    };
    const Caso casos[] = {{"Null", Variant::null(), Currency()},
                          {"Empty", Variant(), Currency()},
                          {"Currency", Variant(Currency::fromDouble(12.3456)), Currency::fromDouble(12.3456)},
                          {"Long", Variant::fromLong(-7), Currency::fromInt(-7)},
                          {"Double", Variant(2.5), Currency::fromDouble(2.5)}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(wd::montantes::dinheiro(c.valor), c.esperado);
        EXPECT_EQ(wd::montantes::dinheiroOuZero(c.valor), c.esperado);
    }
    const Variant texto(QStringLiteral("não é valor"));
    EXPECT_THROW(wd::montantes::dinheiro(texto), std::exception);
    EXPECT_EQ(wd::montantes::dinheiroOuZero(texto), Currency());
}

} // namespace
