// Decimals rounded as they were written: a value with the places it is cut
// to keeps them (99999999999.9999 as money, -99999.9999999999 in a
// numeric(28,10)), and a half is rounded away from zero even where its double
// sits a hair below it (2.675, 0.00005).

#include "embedded_fixture.h"

#include "platform/db/tsql/tsql_money.h"
#include "platform/runtime/int128.h"

namespace {

using wd::test::EmbeddedFixture;

// Checks the rounding helpers directly, without a database: scaledHalfAway gives the value as a
// whole count of units of the last kept place, and roundedHalfAway gives it back as a double.
TEST(TsqlHalfAway, RoundsTheWrittenDigits)
{
    struct Case {
        double value;
        int decimals;
        // The count of units as text, because it can pass 64 bits: 1e20 at 4 places is 1 followed
        // by 24 zeros.
        const char *scaled;
    };
    // Negative decimals count tens and up: 1234.5 at -1 is 123.45 tens and gives 123, while 1235.0
    // is 123.5 tens and goes up to 124. 0.00004999 stays below half of the fourth place and gives
    // 0.
    const Case cases[] = {
        {2.675, 2, "268"},
        {-2.675, 2, "-268"},
        {0.285, 2, "29"},
        {1.0005, 3, "1001"},
        {0.00005, 4, "1"},
        {-0.00005, 4, "-1"},
        {0.00004999, 4, "0"},
        {99999999999.9999, 4, "999999999999999"},
        {-99999.9999999999, 10, "-999999999999999"},
        {1234.5, -1, "123"},
        {1235.0, -1, "124"},
        {5e-324, 4, "0"},
        {1e20, 4, "1000000000000000000000000"},
        {0.0, 2, "0"},
    };
    for (const Case &c : cases) {
        // std::to_string prints six decimals, so 5e-324 appears in the trace as 0.000000; the
        // number of decimals helps to tell such cases apart.
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.decimals));
        const auto scaled = wd::db::tsql::money::scaledHalfAway(c.value, c.decimals);
        // The result is dereferenced next, so an empty one has to end the test here.
        ASSERT_TRUE(scaled.has_value());
        EXPECT_EQ(wd::i128::toString(*scaled), QString::fromLatin1(c.scaled));
    }
    // 1e40 at 4 places would be 1e44 units, past the roughly 1.7e38 of a signed 128-bit integer,
    // and infinity has no count at all. Both come back empty.
    EXPECT_FALSE(wd::db::tsql::money::scaledHalfAway(1e40, 4).has_value());
    EXPECT_FALSE(wd::db::tsql::money::scaledHalfAway(std::numeric_limits<double>::infinity(), 0).has_value());
    EXPECT_EQ(wd::db::tsql::money::roundedHalfAway(2.675, 2), 2.68);
    EXPECT_EQ(wd::db::tsql::money::roundedHalfAway(1234.5, -1), 1230.0);
}

// A double that is already short enough must return as the very same double, not as a close one.
TEST(TsqlHalfAway, AValueWrittenWithNoMorePlacesComesBackAsItWent)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // 0.1 + 0.2 is the double written 0.30000000000000004. At 2 places it becomes 0.3, but at 17
    // places nothing is cut and the sum itself must come back.
    const Case cases[] = {
        {2.5, 3, 2.5},
        {0.1, 1, 0.1},
        {-123456.789, 3, -123456.789},
        {0.1 + 0.2, 2, 0.3},            // more places than kept: rounded
        {0.1 + 0.2, 17, 0.1 + 0.2},     // all of them kept
        {1e300, 2, 1e300},              // past 38 digits: as it is
        {1e-30, 4, 0.0},
        {-2.675, 2, -2.68},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.decimals));
        // The doubles are compared with no tolerance, so a result one bit away fails. Equality
        // cannot tell -0.0 from 0.0, hence the separate look at the sign after the loop.
        EXPECT_EQ(wd::db::tsql::money::roundedHalfAway(c.value, c.decimals), c.rounded);
    }
    // A zero comes out positive, whatever its sign.
    EXPECT_FALSE(std::signbit(wd::db::tsql::money::roundedHalfAway(-0.0, 2)));
}

class TsqlExactDecimals : public EmbeddedFixture {};

TEST_F(TsqlExactDecimals, LiteralsKeepTheirPlacesInMoneyAndNumeric)
{
    struct Case {
        const char *expression;
        const char *value;
    };
    // The expected texts carry no trailing zeros, so a Round of 2.5 money reads 3. 99999.99994
    // fits numeric(9,4) because its fifth place rounds down; the nine digits left are exactly what
    // the type holds.
    const Case cases[] = {
        {"Cast(99999999999.9999 as money)", "99999999999.9999"},
        {"Cast(-99999999999.9999 as money)", "-99999999999.9999"},
        {"Cast(0.00005 as money)", "0.0001"},
        {"Cast(-0.00005 as money)", "-0.0001"},
        {"Cast(0.00004 as money)", "0"},
        {"Cast(-99999.9999999999 as numeric(28,10))", "-99999.9999999999"},
        {"Cast(99999.99994 as numeric(9,4))", "99999.9999"},
        {"Round(2.675, 2)", "2.68"},
        {"Round(-2.675, 2)", "-2.68"},
        {"Round(1234.5, -1)", "1230"},
        {"Round(Cast(9.94 as numeric(3,2)), 1)", "9.9"},
        {"Round(Cast(2.5 as money), 0)", "3"},
        {"Round(Cast(1234 as int), -1)", "1230"},
    };
    for (const Case &c : cases) {
        const QString text = QStringLiteral("select ") + QString::fromLatin1(c.expression);
        SCOPED_TRACE(text.toStdString());
        const auto got = rows(text);
        // front() needs a row, so anything but exactly one row stops the test.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.front().value(0), QString::fromLatin1(c.value));
    }
}

TEST_F(TsqlExactDecimals, RoundKeepsItsArgumentsTypeAndOverflowsIt)
{
    // Each result is rounded past its argument's own type: 9.99 becomes 10.0, which needs a third
    // whole-and-decimal digit too many for numeric(3,2); 2147483647 becomes 2147483650, above the
    // largest int; 922337203685477 becomes 922337203685480, above the largest money.
    EXPECT_EQ(errorOf(QStringLiteral("select Round(Cast(9.99 as numeric(3,2)), 1)")).nativeError, 8115);
    EXPECT_EQ(errorOf(QStringLiteral("select Round(2147483647, -1)")).nativeError, 8115);
    EXPECT_EQ(errorOf(QStringLiteral("select Round(Cast(922337203685477 as money), -1)")).nativeError, 8115);
}

TEST_F(TsqlExactDecimals, ColumnsStoreTheValuesWritten)
{
    run(QStringLiteral("create table Exactos (N numeric(28,10), M money)"));
    run(QStringLiteral("insert into Exactos values (-99999.9999999999, 99999999999.9999)"));
    // The same columns filled from bound strings: the ten places of the first are kept, and the
    // second, half of a ten-thousandth, rounds up to 0.0001.
    run(*session, QStringLiteral("insert into Exactos values (?, ?)"),
        {wd::test::param(wd::Variant(QStringLiteral("12345.0000000005"))), wd::test::param(wd::Variant(QStringLiteral("0.00005")))});
    EXPECT_EQ(rows(QStringLiteral("select N, M from Exactos order by N")),
              (std::vector<QStringList>{{QStringLiteral("-99999.9999999999"), QStringLiteral("99999999999.9999")},
                                        {QStringLiteral("12345.0000000005"), QStringLiteral("0.0001")}}));
}

TEST_F(TsqlExactDecimals, NumericAndIntegerColumnsKeepTheirChecksOnEveryRow)
{
    run(QStringLiteral("create table Medidas (N numeric(6,3), T tinyint, S smallint, I int)"));
    // Three rows alike but for I, so the checks run again on repeated values before a different
    // one comes.
    for (int i = 0; i < 3; ++i)
        run(QStringLiteral("insert into Medidas values (2.500, 200, -300, %1)").arg(i));
    // 123.4565 has one place more than the column and is stored as 123.457.
    run(QStringLiteral("insert into Medidas values (123.4565, 0, 0, 9)"));
    EXPECT_EQ(rows(QStringLiteral("select N, T, S, I from Medidas order by I")),
              (std::vector<QStringList>{{QStringLiteral("2.5"), QStringLiteral("200"), QStringLiteral("-300"), QStringLiteral("0")},
                                        {QStringLiteral("2.5"), QStringLiteral("200"), QStringLiteral("-300"), QStringLiteral("1")},
                                        {QStringLiteral("2.5"), QStringLiteral("200"), QStringLiteral("-300"), QStringLiteral("2")},
                                        {QStringLiteral("123.457"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9")}}));
    struct Case {
        const char *values;
        int error;
    };
    // numeric(6,3) has room for three whole digits: 1000.000 is too long as written, and 999.9996
    // becomes so once rounded to 1000.000. The others are one past the top of their types, 255,
    // 32767 and 2147483647; the small integers report 220 and int reports 8115.
    const Case cases[] = {
        {"1000.000, 0, 0, 0", 8115},
        {"999.9996, 0, 0, 0", 8115},
        {"0, 256, 0, 0", 220},
        {"0, 0, 32768, 0", 220},
        {"0, 0, 0, 2147483648", 8115},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        EXPECT_EQ(errorOf(QStringLiteral("insert into Medidas values (%1)").arg(QLatin1String(c.values))).nativeError, c.error);
    }
    // The three equal rows and 123.457 are still the only ones; no refused insert left a row
    // behind.
    EXPECT_EQ(count(QStringLiteral("Medidas")), 4);
}

TEST_F(TsqlExactDecimals, TextsFitTheirColumnsWhateverTheirLetters)
{
    run(QStringLiteral("create table Textos (K int, T varchar(10), F char(10))"));
    struct Case {
        const char *text; // UTF-8
        bool fits;
    };
    // Accented letters before, across and after the first eight bytes.
    const Case cases[] = {
        {"abcdefghij", true},  {"abcdefghijk", false}, {"abcdefghij   ", true}, {"ação ação!", true},
        {"abcdefgçãoé", false}, {"abcdefgçãé", true},  {"çabcdefghi", true},   {"", true},
    };
    int k = 0;
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // k grows for refused texts too, so a stored row is found by its case's own number. The
        // text goes into both columns.
        const QString insert = QStringLiteral("insert into Textos values (%1, '%2', '%2')").arg(++k).arg(text);
        if (!c.fits) {
            EXPECT_EQ(errorOf(insert).nativeError, 8152);
            continue;
        }
        run(insert);
        // For the texts that fit, whatever lies past ten characters is blank. The varchar gives
        // back these characters, and the char(10) pads them to ten, so the empty text reads as ten
        // spaces.
        const QString kept = text.left(10);
        EXPECT_EQ(rows(QStringLiteral("select T, F from Textos where K = %1").arg(k)),
                  (std::vector<QStringList>{{kept, kept + QString(10 - kept.size(), QLatin1Char(' '))}}));
    }
}

TEST_F(TsqlExactDecimals, DatesKeepTheServersPrecisionAndSayWhyTheyFail)
{
    run(QStringLiteral("create table Momentos (D datetime, S smalldatetime)"));
    // A datetime moves in steps of 1/300 second: .999 goes up to the next midnight and .005 to
    // .007. A smalldatetime keeps minutes: 29.998 seconds go down and 30 go up, here into the next
    // day.
    run(QStringLiteral("insert into Momentos values ('2024-01-01 23:59:59.999', '2024-01-01 10:00:29.998'), "
                       "('2024-01-01 10:00:00.005', '2024-01-01 23:59:30')"));
    // Ordered by D, the second row inserted comes first.
    EXPECT_EQ(rows(QStringLiteral("select Convert(varchar(23), D, 121), Convert(varchar(23), S, 121) from Momentos order by D")),
              (std::vector<QStringList>{{QStringLiteral("2024-01-01 10:00:00.007"), QStringLiteral("2024-01-02 00:00:00.000")},
                                        {QStringLiteral("2024-01-02 00:00:00.000"), QStringLiteral("2024-01-01 10:00:00.000")}}));
    // Style 108 is a time alone, so the date falls back to 1900-01-01.
    EXPECT_EQ(rows(QStringLiteral("select Convert(varchar(23), Convert(datetime, '10:11:12', 108), 121)")).front().value(0),
              QStringLiteral("1900-01-01 10:11:12.000"));
    // Text shaped like a date but with a month or day that does not exist gives 242; text that is
    // no date at all gives 241.
    EXPECT_EQ(errorOf(QStringLiteral("select Cast('2024-13-01' as datetime)")).nativeError, 242);
    EXPECT_EQ(errorOf(QStringLiteral("select Cast('2024-02-30 10:00' as datetime)")).nativeError, 242);
    EXPECT_EQ(errorOf(QStringLiteral("select Cast('abc' as datetime)")).nativeError, 241);
}

} // namespace
