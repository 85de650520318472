/*
 * Fixes the texts that format produces from a value and a mask, and the numbers that val and
 * roundHalfEven give. The same masks are tried on doubles, Currency, Decimal, Date and Variant
 * values, since all kinds must follow the same rules. Separators come from
 * RegionalSettings::current(), shared state that some tests change, so the formatting tests run on
 * a fixture, while the Val and RoundHalfEven tests need none. Rounding differs on purpose between
 * the functions: a mask rounds halves away from zero, roundHalfEven to the even neighbour.
 */
#include "platform/runtime/format.h"

#include "rt_test_util.h"

#include <cmath>

namespace wd {
namespace format_test {
namespace {

using rt::format;

// The tables count on starting with "." for decimals, "," for thousands, "-" between the parts of
// a date and Portuguese day and month names.
class MaskFormatTest : public test::RegionalTest {};

// The text must be a valid amount, because the result is dereferenced unchecked. It is written
// with a "." whatever the regional separators are at that moment.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

TEST_F(MaskFormatTest, NumberMasks)
{
    struct Case { double value; const char *mask; const char *text; };
    // A "0" forces a digit and a "#" shows one only if needed, so 0 with "#" gives no text and 0.5
    // with "#.##" gives ".5". Sections are split by ";" for positive, negative and zero values,
    // and a negative section brings its own marks: -1234.5 gives "(1234.50)" without a minus. A
    // "%" multiplies by a hundred, so 0.256 becomes "25.6%". Quoted or backslashed characters are
    // copied as they are, and a literal between digit places keeps its place, as in "12-34".
    const Case cases[] = {
        {1234567.5, "#,###,###,##0.00", "1,234,567.50"},
        {-1234.5, "#,###,###,##0.00", "-1,234.50"},
        {1234.5, "#,###,###,##0.", "1,235."},       // no decimals: the text ends with the point
        {0, "#,###,###,##0.00", "0.00"},
        {999.999, "#,##0.00", "1,000.00"},
        {-999.999, "#,##0.00", "-1,000.00"},
        {1234567, "#,##0", "1,234,567"},
        {123, "#,##0", "123"},
        {-123456, "#,##0", "-123,456"},
        // halves away from zero, also where the double lies just below the half
        {2.345, "0.00", "2.35"},
        {-2.345, "0.00", "-2.35"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {0.5, "0", "1"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {-0.001, "0.00", "0.00"},             // no sign on a value that shows as zero
        {5, "00000", "00005"},
        {123456, "000", "123456"},            // the mask never cuts digits
        {1234, "#", "1234"},
        {0, "#", ""},
        {5, "#.##", "5."},
        {5.1, "#.##", "5.1"},
        {0.5, "#.##", ".5"},
        {0.5, "############.#000", ".5000"},
        {12.3456789, "############.#000", "12.3457"},
        {1234.5, "########0.00", "1234.50"},
        {12.5, ".00", "12.50"},
        {0.256, "0.0%", "25.6%"},
        {1234567, "#,##0,", "1,235"},          // a "," after the last digit divides by a thousand
        {12, "\"Nº \"000", "Nº 012"},
        {1234, "00-00", "12-34"},
        {5, "0 \\k\\g", "5 kg"},
        {-1234.5, "0.00;(0.00)", "(1234.50)"},
        {1234.5, "0.00;(0.00)", "1234.50"},
        {0, "0.00;(0.00);\"zero\"", "zero"},
        {-5, "0;;\"zero\"", "-5"},            // an empty negative section uses the first one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.mask);
        // The masks and texts hold characters such as "º" as UTF-8 bytes, which fromLatin1 would
        // split in two.
        EXPECT_EQ(format(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text));
    }
}

TEST_F(MaskFormatTest, ExactAmountsAndDecimals)
{
    EXPECT_EQ(format(money("2.345"), QStringLiteral("0.00")), QStringLiteral("2.35"));
    EXPECT_EQ(format(money("-2.345"), QStringLiteral("0.00")), QStringLiteral("-2.35"));
    // The largest amount: the digits beyond the mask are rounded, .5807 to .581, and none of the
    // leading ones may be lost, as could happen on the way through a double.
    EXPECT_EQ(format(money("922337203685477.5807"), QStringLiteral("#,##0.000")),
              QStringLiteral("922,337,203,685,477.581"));
    // Counted in ten-thousandths, this is the lowest 64-bit integer, whose positive counterpart
    // does not fit. Taking the magnitude by simple negation would overflow.
    EXPECT_EQ(format(money("-922337203685477.5808"), QStringLiteral("0")), QStringLiteral("-922337203685478"));
    // The mask gives 0.13 where rounding halves to even would give 0.12, so formatting a Decimal
    // must not borrow the rounding of rescaled().
    EXPECT_EQ(format(Variant(*Decimal::parse(QStringLiteral("0.125"))), QStringLiteral("0.00")),
              QStringLiteral("0.13"));
    EXPECT_EQ(format(Variant(42), QStringLiteral("0000")), QStringLiteral("0042"));
    // A true value counts as -1 when used as a number.
    EXPECT_EQ(format(Variant(true), QStringLiteral("0")), QStringLiteral("-1"));
}

// Amounts at the edges of rounding, grouping, sign and range, with the masks
// the lists and pages use.
TEST_F(MaskFormatTest, AmountEdgeValues)
{
    struct Case { const char *amount; const char *mask; const char *text; };
    // The section is chosen from the amount before rounding, the minus sign after it. So 0.004
    // uses the first section and shows "0.00" instead of "zero", while -0.0049 rounds to zero and
    // loses its sign. With "#,##0,.00" the amount is divided first and rounded afterwards: 1234567
    // becomes 1234.567 and then "1,234.57".
    const Case cases[] = {
        {"0", "#,###,###,##0.00", "0.00"},
        {"0.0049", "#,###,###,##0.00", "0.00"},
        {"0.005", "#,###,###,##0.00", "0.01"},
        {"-0.0049", "#,###,###,##0.00", "0.00"},       // rounds to zero: no sign
        {"-0.005", "#,###,###,##0.00", "-0.01"},
        {"999.9949", "#,###,###,##0.00", "999.99"},
        {"999.995", "#,###,###,##0.00", "1,000.00"},   // the carry makes a new group
        {"-999.995", "#,###,###,##0.00", "-1,000.00"},
        {"100000", "#,###,###,##0.00", "100,000.00"},
        {"999999.999", "#,###,###,##0.00", "1,000,000.00"},
        {"12345678901.23", "#,###,###,##0.00", "12,345,678,901.23"}, // more digits than places
        {"922337203685477.5807", "#,###,###,##0.00", "922,337,203,685,477.58"},
        {"-922337203685477.5808", "#,###,###,##0.00", "-922,337,203,685,477.58"},
        {"0.0001", "0.0000", "0.0001"},
        {"-0.0001", "0.000", "0.000"},
        {"1.5", "0", "2"},
        {"2.5", "0", "3"},                             // away from zero, not to even
        {"-2.5", "0", "-3"},
        {"1234567.5", "#,##0", "1,234,568"},
        {"-1234.5", "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {"1234.5", "#,##0.00;(#,##0.00)", "1,234.50"},
        {"0", "0.00;(0.00);\"-\"", "-"},
        {"0.004", "0.00;(0.00);\"zero\"", "0.00"},      // not zero: the first section
        {"1234.5", "#,##0.00 \"EUR\"", "1,234.50 EUR"},
        {"-7.1", "0.00 \\k\\g", "-7.10 kg"},
        {"0.5", ".00", ".50"},
        {"0", ".00", ".00"},
        {"12.3", "#.##", "12.3"},
        {"0.001", "#.##", "."},
        {"42", "000000", "000042"},
        {"1234567", "#,##0,.00", "1,234.57"},           // a "," before the point divides by a thousand
        {"1234", "0.00,", "1234.00"},                  // one after the decimals does not
        {"0.125", "0.0%", "12.5%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " with " << c.mask);
        EXPECT_EQ(format(money(c.amount), QString::fromUtf8(c.mask)), QString::fromUtf8(c.text));
        // An amount inside a Variant must give the same text as the bare amount.
        EXPECT_EQ(format(Variant(money(c.amount)), QString::fromUtf8(c.mask)), QString::fromUtf8(c.text));
    }
    // Changed only after the table, whose texts are written with the starting separators.
    RegionalSettings::current().setDecimalSeparator(QLatin1Char(','));
    RegionalSettings::current().setThousandsSeparator(QLatin1Char('.'));
    EXPECT_EQ(format(money("-922337203685477.5808"), QStringLiteral("#,###,###,##0.00")),
              QStringLiteral("-922.337.203.685.477,58"));
    // The carry still makes a new group here. The amount is read with a "." although the regional
    // decimal separator is now ",".
    EXPECT_EQ(format(money("999.995"), QStringLiteral("#,##0.00;(#,##0.00)")), QStringLiteral("1.000,00"));
    EXPECT_EQ(format(money("-0.5"), QStringLiteral("0.0;(0.0)")), QStringLiteral("(0,5)"));
    RegionalSettings::current().setThousandsSeparator(QLatin1Char(' '));
    EXPECT_EQ(format(money("1234567.5"), QStringLiteral("#,##0.00")), QStringLiteral("1 234 567,50"));
}

TEST_F(MaskFormatTest, GroupsAndPointsWithTheRegionalSeparators)
{
    // The masks below keep "." and "," in their fixed roles; only the output takes the regional
    // characters, here with the two swapped.
    RegionalSettings::current().setDecimalSeparator(QLatin1Char(','));
    RegionalSettings::current().setThousandsSeparator(QLatin1Char('.'));
    EXPECT_EQ(format(1234567.5, QStringLiteral("#,###,###,##0.00")), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(format(-1234.5, QStringLiteral("#,##0.00")), QStringLiteral("-1.234,50"));
    EXPECT_EQ(format(0.5, QStringLiteral("0.0")), QStringLiteral("0,5"));
}

TEST_F(MaskFormatTest, DateMasks)
{
    // Month 3 and minute 5 differ, so a mask that mixes up month and minute shows at once. The
    // hour after noon tells 14 from 02 PM, and the one-digit day and month test the padding.
    const Date d = Date::fromDate(QDate(2026, 3, 5), QTime(14, 5, 9));
    struct Case { const char *mask; const char *text; };
    // An "m" or "M" after an hour means minutes, even across a "_", and otherwise the month, while
    // "n" is the minutes in either place. "q" is the quarter, "w" the weekday counted from Sunday
    // as 1, so Thursday is 5, and "y" the day of the year: 31 + 28 + 5 = 64.
    const Case cases[] = {
        {"dd-mm-yyyy", "05-03-2026"},
        {"dd-mmm-yyyy", "05-Mar-2026"},
        {"d-m-yy", "5-3-26"},
        {"mmmm", "Março"},
        {"dd \"de\" mmmm \"de\" yyyy", "05 de Março de 2026"},
        {"dd/mm/yyyy", "05-03-2026"},            // "/" is the regional date separator
        {"yyyy-mm-ddTHH:mm:ss", "2026-03-05T14:05:09"},
        {"yyyy-mm-dd HH:mm:ss", "2026-03-05 14:05:09"},
        {"HH:mm", "14:05"},
        {"HH:MM", "14:05"},
        {"hh:nn", "14:05"},
        {"hh_mm_ss", "14_05_09"},
        {"yyyy_mm_dd", "2026_03_05"},
        {"h:n:s", "14:5:9"},
        {"hh:nn AM/PM", "02:05 PM"},
        {"h a/p", "2 p"},
        {"dddd", "Quinta Feira"},
        {"ddd", "Qui"},
        {"ddddd", "05-03-2026"},
        {"c", "05-03-2026 14:05:09"},
        {"q", "1"},
        {"w", "5"},
        {"y", "64"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(format(d, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text));
    }
}

TEST_F(MaskFormatTest, MonthAbbreviationsArePortuguese)
{
    const char *const months[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                  "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    const char *const full[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Day 15 exists in every month, so the loop needs no special case. The arrays start at 0,
    // hence m - 1.
    for (int m = 1; m <= 12; ++m) {
        const Date d = Date::fromDate(QDate(2026, m, 15));
        EXPECT_EQ(format(d, QStringLiteral("dd-mmm-yyyy")),
                  QStringLiteral("15-") + QString::fromUtf8(months[m - 1]) + QStringLiteral("-2026"));
        EXPECT_EQ(format(d, QStringLiteral("mmmm")), QString::fromUtf8(full[m - 1]));
    }
}

TEST_F(MaskFormatTest, TextsAreFormattedWhenTheyReadAsDatesOrNumbers)
{
    struct Case { const char *value; const char *mask; const char *text; };
    // A text is first read as a date or a number to suit the mask, and one that cannot be read
    // comes back unchanged instead of raising an error. Trailing blanks are ignored, and the
    // two-digit year 26 is taken as 2026.
    const Case cases[] = {
        {"2026-03-05", "dd-mm-yyyy", "05-03-2026"},
        {"15-03-26  ", "dd-mmm-yyyy", "15-Mar-2026"},
        {"15-Mar-2026", "dd-mm-yyyy", "15-03-2026"},
        {"32-13-2026", "dd-mmm-yyyy", "32-13-2026"},   // no date: left unchanged
        {"abc", "0.00", "abc"},
        {"12.5", "0.00", "12.50"},
        {"1,234.5", "#,##0.0", "1,234.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(format(Variant(c.value), QString::fromUtf8(c.mask)), QString::fromUtf8(c.text));
    }
    // With a date mask a number is taken as a date serial: 46086 is 5 March 2026 and .5 is noon.
    EXPECT_EQ(format(Variant(46086.5), QStringLiteral("dd-mm-yyyy hh:nn")), QStringLiteral("05-03-2026 12:00"));
    // Null gives an empty text, not a formatted zero.
    EXPECT_EQ(format(Variant::null(), QStringLiteral("0.00")), QString());
    EXPECT_EQ(format(Variant(12.5), QString()), QStringLiteral("12.5"));
}

TEST(Val, ReadsTheLeadingNumber)
{
    struct Case { const char *text; double value; };
    // Reading stops at the first character that cannot continue the number, and a text without one
    // gives 0. Blanks are skipped even between digits, so "1 2 3" is 123, while a comma ends the
    // number: "1,234.50" is 1. "D" marks an exponent like "E". Hexadecimal texts are signed by
    // their width: &HFFFF fills 16 bits and is -1, but &H10000 needs more and is 65536.
    const Case cases[] = {
        {"38,5", 38}, {"  -12.5abc", -12.5}, {"1e3", 1000}, {"1E-2", 0.01}, {"1D2", 100},
        {"&H1F", 31}, {"&h1f", 31}, {"&HFFFF", -1}, {"&HFFFFFFFF", -1}, {"&H10000", 65536},
        {"&O17", 15}, {"&H", 0}, {"&Z1", 0}, {"abc", 0}, {"", 0}, {"1 2 3", 123},
        {"1,234.50", 1}, {".5", 0.5}, {"-.5", -0.5}, {"1.5.3", 1.5}, {"12e", 12},
        {"1e+2x", 100}, {"+7", 7}, {"- 7", -7}, {"\t42\n", 42}, {"0042", 42}, {"-", 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(rt::val(QString::fromLatin1(c.text)), c.value) << c.text;
    // Nine hexadecimal digits do not fit in 32 bits. A decimal too large for a double raises the
    // same error and does not become infinity.
    EXPECT_EQ(test::rtErrorOf([] { rt::val(QStringLiteral("&H123456789")); }), rterr::Overflow);
    EXPECT_EQ(test::rtErrorOf([] { rt::val(QStringLiteral("1e999")); }), rterr::Overflow);
}

// Texts read straight and texts past the quick reading's reach agree with
// the exact decimal value; a negative zero reads as zero.
TEST(Val, LongAndExtremeTextsReadExactly)
{
    struct Case { QString text; double value; };
    // Sixty-nine zeros and a 7: seventy digits long but worth just 7, so a reader that limits the
    // count of digits must not count leading zeros. After "0." the same digits put the 7 in the
    // 70th decimal, which is 7e-70.
    const QString setentaAlgarismos = QString(69, u'0') + u'7';
    // Too small is no error: 1e-400 lies below the smallest double and reads as 0, whereas values
    // too large raise Overflow further down.
    const Case cases[] = {
        {QStringLiteral("-0"), 0.0},
        {QStringLiteral("-0.000"), 0.0},
        {QStringLiteral("1e-400"), 0.0},
        {QStringLiteral("0e99999999"), 0.0},
        {QStringLiteral(" 1 . 5 "), 1.5},
        {QStringLiteral("12.5e1"), 125.0},
        {QStringLiteral("1e+"), 1.0},
        {QStringLiteral("."), 0.0},
        {QStringLiteral("0.1"), 0.1},
        {QStringLiteral("46.875"), 46.875},
        {QStringLiteral("2.2250738585072014e-308"), 2.2250738585072014e-308},
        {QStringLiteral("1.7976931348623157e308"), 1.7976931348623157e308},
        {setentaAlgarismos, 7.0},
        {setentaAlgarismos + QStringLiteral(".25"), 7.25},
        {QStringLiteral("0.") + setentaAlgarismos, 7e-70},
        {QStringLiteral("3") + QString(80, u' ') + QStringLiteral("4"), 34.0},
        {QStringLiteral("12٣"), 12.0}, // a digit of another script ends the number
    };
    for (const Case &c : cases) {
        const double v = rt::val(c.text);
        // Compared exactly and not within a tolerance, since the nearest double is expected even
        // at the ends of the range.
        EXPECT_EQ(v, c.value) << c.text.toStdString();
        // -0.0 compares equal to 0.0, so the check above cannot see a negative zero and the sign
        // bit is tested here.
        EXPECT_FALSE(std::signbit(v) && v == 0) << c.text.toStdString();
    }
    EXPECT_EQ(test::rtErrorOf([] { rt::val(QStringLiteral("-1e309")); }), rterr::Overflow);
    // The exponent 300 alone would fit; it is the seventy digits before it that take the value to
    // about 1e370.
    EXPECT_EQ(test::rtErrorOf([] { rt::val(QString(70, u'9') + QStringLiteral("e300")); }), rterr::Overflow);
}

TEST(RoundHalfEven, AsTheWholeNumberConversions)
{
    struct Case { double value; qint64 result; };
    // The last row is exact as a double and lies halfway between two whole numbers;
    // 1000000000000000 is the even one.
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.4, 0},
        {1e15 + 0.5, 1000000000000000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rt::roundHalfEven(c.value), c.result) << c.value;
    // 1e19 is a valid double but larger than any qint64, which ends near 9.22e18.
    EXPECT_EQ(test::rtErrorOf([] { rt::roundHalfEven(1e19); }), rterr::Overflow);
}

} // namespace
} // namespace format_test
} // namespace wd
