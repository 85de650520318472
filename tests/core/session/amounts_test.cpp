#include "core/session/amounts.h"

#include <gtest/gtest.h>

namespace {

wd::Currency rounding_amount(const char *text)
{
    return *wd::Currency::parse(QString::fromLatin1(text));
}

TEST(ArredondaValor, EveryMode)
{
    struct Case {
        const char *value;
        int decimals;
        int mode;
        const char *expected;
    };
    const Case cases[] = {
        {"2.125", 2, 1, "2.13"},    {"-2.125", 2, 1, "-2.13"},  {"2.5", 0, 1, "3"},
        {"-2.5", 0, 1, "-3"},       {"2.124", 2, 1, "2.12"},    {"2.4999", 0, 1, "2"},
        {"2.129", 2, 2, "2.12"},    {"-2.129", 2, 2, "-2.12"},  {"2.121", 2, 3, "2.13"},
        {"-2.121", 2, 3, "-2.13"},  {"2.0001", 0, 3, "3"},      {"2.129", 2, 4, "2.129"},
        {"2.129", 2, 0, "2.12"},    {"-7.9", 0, 0, "-7"},       {"2.12", 2, 3, "2.12"},
        {"1.2345", 4, 1, "1.2345"}, {"1.2345", 9, 2, "1.2345"}, {"0.0005", 3, 1, "0.001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::ArredondaValor(rounding_amount(c.value), c.decimals, c.mode), rounding_amount(c.expected))
            << c.value << " " << c.decimals << " mode " << c.mode;
}

TEST(ArredondaValor, ExtremesAreLeftAlone)
{
    const auto max = wd::Currency::fromScaled(std::numeric_limits<qint64>::max());
    EXPECT_EQ(wd::ArredondaValor(max, 0, 3), max); // no room to round up: unchanged, no error
}

TEST(TextoParaValor, TrimmedTextAndSeparators)
{
    struct Case {
        const char *text;
        const char *thousands;
        const char *decimal;
        const char *expected;
    };
    const Case cases[] = {
        {"  12.5", ",", ".", "12.5"},
        {"1,234.50", ",", ".", "1234.5"},
        {"1.234,50", ".", ",", "1234.5"},
        {"12-", ",", ".", "12"},
        {"-12.5", ",", ".", "-12.5"},
        {"", ",", ".", "0"},
        {"abc", ",", ".", "0"},
        {"12abc", ",", ".", "12"},
        {"1 234.5", ",", ".", "1234.5"},
        {"1.5e2", ",", ".", "150"},
        {"2e", ",", ".", "2"},
        {"0.00005", ",", ".", "0"},
        {"0.00015", ",", ".", "0.0002"},
        {"99999999999999999999", ",", ".", "0"},
        // A blank inside matches an empty separator.
        {"1 5", ",", "", "1.5"},
        {"1 234,5", "", ",", "1234.5"},
        {"1,5", ", ", ",", "1.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::TextoParaValor(QString::fromUtf8(c.text), QString::fromLatin1(c.thousands),
                                     QString::fromLatin1(c.decimal)),
                  rounding_amount(c.expected))
            << c.text;
}

} // namespace
