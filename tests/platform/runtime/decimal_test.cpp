/*
 * Checks Decimal, a whole mantissa divided by a power of ten given by its scale, so 110 with scale
 * 2 is 1.10. Texts go in through Decimal::parse, and the tests then look at the mantissa, the
 * scale, the order, the rounding and the texts written back. Malformed text yields an empty
 * optional, while a value too large raises Overflow.
 */
#include "platform/runtime/decimal.h"

#include "rt_test_util.h"

namespace wd {
namespace decimal_test {
namespace {

// The text must be well formed, because the optional is dereferenced unchecked. A value out of
// range raises inside parse, before the dereference, which is what the Overflow checks rely on.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

TEST(Decimal, ParsesKeepingTheScale)
{
    struct Case { const char *text; qint64 mantissa; int scale; const char *written; };
    // The scale keeps the zeros that were typed but toString drops them: "1.10" is held as 110
    // with scale 2 and written "1.1".
    const Case cases[] = {
        {"1.10", 110, 2, "1.1"},
        {"-0.005", -5, 3, "-0.005"},
        {"42", 42, 0, "42"},
        {" 7.0 ", 70, 1, "7"},
        {"0.0000000000000000000000000001", 1, 28, "0.0000000000000000000000000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = Decimal::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(qint64(d->mantissa()), c.mantissa);
        EXPECT_EQ(d->scale(), c.scale);
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.written));
    }
    // More than 28 decimals are rounded halves to even.
    EXPECT_EQ(dec("0.00000000000000000000000000005").scale(), 28);
    // Half a unit of the 28th decimal lies between 0 and 1 and goes to the even 0; one and a half
    // units lie between 1 and 2 and go to 2.
    EXPECT_EQ(qint64(dec("0.00000000000000000000000000005").mantissa()), 0);
    EXPECT_EQ(qint64(dec("0.00000000000000000000000000015").mantissa()), 2);
    // The largest magnitude, and one beyond it.
    EXPECT_EQ(dec("79228162514264337593543950335").toString(),
              QStringLiteral("79228162514264337593543950335"));
    EXPECT_EQ(test::rtErrorOf([] { dec("79228162514264337593543950336"); }), rterr::Overflow);
    for (const char *bad : {"", "x", "1,5", "--1", "1.2.3"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Decimal, ComparesExactlyAcrossScales)
{
    struct Case { const char *a; const char *b; int order; };
    // In the row with the largest magnitude, bringing both sides to one decimal would pass the
    // range of a Decimal, yet the order must still come out right.
    const Case cases[] = {
        {"1.1", "1.10", 0},
        {"1.05", "1.1", -1},
        {"-1.1", "-1.05", -1},
        {"-0.5", "0.5", -1},
        {"0", "-0.000", 0},
        {"79228162514264337593543950335", "7922816251426433759354395033.5", 1},
        {"0.0000000000000000000000000001", "0", 1},
        {"123456789.123456789", "123456789.1234567891", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const auto order = dec(c.a) <=> dec(c.b);
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.order);
        // Equality must agree with the ordering, so 1.1 equals 1.10 although mantissa and scale
        // differ.
        EXPECT_EQ(dec(c.a) == dec(c.b), c.order == 0);
    }
}

TEST(Decimal, RescalesHalvesToEven)
{
    struct Case { const char *text; int scale; const char *result; };
    // Only an exact half looks at the even digit: 1.225 goes down to 1.22, but 1.2251 is past the
    // half and goes up to 1.23.
    const Case cases[] = {
        {"2.5", 0, "2"}, {"3.5", 0, "4"}, {"-2.5", 0, "-2"}, {"-3.5", 0, "-4"},
        {"1.235", 2, "1.24"}, {"1.225", 2, "1.22"}, {"1.2251", 2, "1.23"},
        {"1.5", 3, "1.5"}, {"0.0049", 2, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal r = dec(c.text).rescaled(c.scale);
        // The scale is checked on its own because toString hides it: 1.5 at scale 3 still reads
        // "1.5".
        EXPECT_EQ(r.scale(), c.scale);
        EXPECT_EQ(r.toString(), QString::fromLatin1(c.result));
    }
    // One more decimal needs a mantissa ten times as large, which no longer fits.
    EXPECT_EQ(test::rtErrorOf([] { dec("79228162514264337593543950335").rescaled(1); }),
              rterr::Overflow);
    EXPECT_EQ(dec("2.5").toInt64(), 2);
    EXPECT_EQ(dec("-7.5").toInt64(), -8);
    // This is 2^63, one more than the largest qint64.
    EXPECT_EQ(test::rtErrorOf([] { dec("9223372036854775808").toInt64(); }), rterr::Overflow);
}

TEST(Decimal, ConvertsFromAndToDouble)
{
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Decimal::fromDouble(-2.675).toString(), QStringLiteral("-2.675"));
    // A third comes back with fifteen digits, so the noise in the last binary places of a double
    // does not reach the Decimal.
    EXPECT_EQ(Decimal::fromDouble(1.0 / 3).toString(), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(Decimal::fromDouble(1e20).toString(), QStringLiteral("100000000000000000000"));
    EXPECT_DOUBLE_EQ(dec("12.345").toDouble(), 12.345);
    EXPECT_EQ(Decimal::fromInt(-12).toString(), QStringLiteral("-12"));
}

} // namespace
} // namespace decimal_test
} // namespace wd

TEST(DecimalText, FixedTextKeepsEveryDecimalOfTheScale)
{
    struct Case { __int128 mantissa; int scale; const char *fixed; const char *shortest; };
    // The fixed text follows the scale: 55000 at scale 4 is "5.5000", and a zero at scale 2 keeps
    // "0.00". With scale 0 no point is written.
    const Case cases[] = {
        {55000, 4, "5.5000", "5.5"}, {-1, 4, "-0.0001", "-0.0001"}, {12, 0, "12", "12"}, {0, 2, "0.00", "0"},
    };
    for (const Case &c : cases) {
        const wd::Decimal d(c.mantissa, c.scale);
        EXPECT_EQ(d.toFixedString(), QString::fromLatin1(c.fixed));
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.shortest));
    }
}
