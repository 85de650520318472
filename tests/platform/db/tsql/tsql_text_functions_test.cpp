// The layer's string and date functions, comparisons and integer operators as
// the server documents them: each case a statement and its one row, the
// columns joined by "|", or the error number the server raises.

#include "embedded_fixture.h"

#include <gtest/gtest.h>

namespace {

// Holds bare pointers, so text built at run time must outlive the case that refers to it. String
// literals meet this by themselves.
struct Answer {
    const char *sql;
    const char *row; // the columns joined by "|"
};

// Only the native error number is compared, not the wording of the message.
struct Refusal {
    const char *sql;
    long native;
};

// The cases are self-contained selects, so no table is created. Most tests hand a list of answers
// to one helper and a list of errors to the other; a test that needs more than one row calls rows
// itself.
class TsqlTextFunctions : public wd::test::EmbeddedFixture {
protected:
    // Runs each statement and compares its single row as one joined string, so a null column must
    // be written as NULL in the expected text. The trace adds the statement to a failure's
    // message.
    void expectAnswers(const std::vector<Answer> &cases)
    {
        for (const Answer &c : cases) {
            SCOPED_TRACE(c.sql);
            std::vector<QStringList> got;
            // A database error is recorded as a failure of this case alone, and the loop goes on
            // to the next statement.
            try {
                got = rows(QString::fromUtf8(c.sql));
            } catch (const wd::db::DbError &e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            // Guards the got[0] below. ASSERT_EQ returns from this helper, so a wrong row count
            // skips the cases left in this list, while the calling test carries on.
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].join(QLatin1Char('|')).toStdString(), c.row);
        }
    }
    void expectRefusals(const std::vector<Refusal> &cases)
    {
        for (const Refusal &c : cases) {
            SCOPED_TRACE(c.sql);
            EXPECT_EQ(errorOf(QString::fromUtf8(c.sql)).nativeError, c.native);
        }
    }
};

// Substring counts its length from the given start even when that lies before the text. Start 0
// with length 3 covers positions 0 to 2 and yields "ab"; start -1 covers -1 to 1 and yields "a";
// start -5 ends at -3 and yields nothing. The brackets make an empty result visible and distinct
// from NULL.
TEST_F(TsqlTextFunctions, LeftRightAndSubstringAtAndPastTheirEnds)
{
    expectAnswers({
        {"select '[' + left('abc', 0) + ']', left('abc', 5), '[' + right('abc', 0) + ']', right('abc', 5)", "[]|abc|[]|abc"},
        {"select substring('abcdef', 0, 3), substring('abcdef', -1, 3), substring('abcdef', 5, 10)", "ab|a|ef"},
        {"select '[' + substring('abcdef', 7, 2) + ']', '[' + substring('abcdef', 2, 0) + ']', '[' + substring('abcdef', -5, 3) + ']'",
         "[]|[]|[]"},
        {"select left(null, 1), right('abc', null), substring('abc', null, 1), substring('abc', 1, null)", "NULL|NULL|NULL|NULL"},
    });
    // A length of zero is an empty string, but a negative one is an error, with a number of its
    // own for Substring.
    expectRefusals({
        {"select left('abc', -1)", 536},
        {"select right('abc', -1)", 536},
        {"select substring('abc', 1, -1)", 537},
    });
}

// Replicate and Space return an empty string for a count of 0 but NULL for a negative one. Replace
// with an empty search text returns its input unchanged, and both Replace and CharIndex ignore
// case, so 'aAa' becomes "xxx".
TEST_F(TsqlTextFunctions, LengthsTrimsReplaceAndCharindex)
{
    expectAnswers({
        // Len leaves the trailing blanks out, DataLength counts them.
        {"select len('ab  '), len('  ab'), len(''), datalength('ab  '), datalength(''), len(null)", "2|4|0|4|0|NULL"},
        {"select '[' + ltrim('  a  ') + ']', '[' + rtrim('  a  ') + ']', ltrim(null)", "[a  ]|[  a]|NULL"},
        {"select replace('abcabc', 'b', ''), replace('abc', '', 'x'), replace('abc', null, 'x'), replace('aAa', 'a', 'x')",
         "acac|abc|NULL|xxx"},
        // A start before the first position is the first; past the end finds nothing.
        {"select charindex('b', 'abcb'), charindex('b', 'abcb', 3), charindex('b', 'abcb', 0), charindex('b', 'abcb', -5), "
         "charindex('b', 'abcb', 10), charindex('z', 'abc'), charindex('', 'abc'), charindex('B', 'abc')",
         "2|4|2|2|0|0|0|2"},
        {"select charindex(null, 'abc'), charindex('b', null)", "NULL|NULL"},
        {"select reverse('abc'), '[' + reverse('') + ']', reverse(null), reverse('ab  '), reverse(12.50)", "cba|[]|NULL|  ba|05.21"},
        {"select replicate('ab', 3), '[' + replicate('ab', 0) + ']', replicate('ab', -1), '[' + space(3) + ']', space(-1), "
         "'[' + space(0) + ']'",
         "ababab|[]|NULL|[   ]|NULL|[]"},
    });
}

// A number or a date read as text is the text Convert makes of it: a decimal
// with its places, money with two, a float with six digits, a date in style 0.
TEST_F(TsqlTextFunctions, NumbersReadAsTextKeepTheirConvertedForm)
{
    // The functions work on the converted text: -0.10 reads as "-0.10", whose last four characters
    // are "0.10", and 123456.7e0 loses its seventh digit and becomes 123457. The value 12.5 fails
    // '12.5_' because its text has no character left for the underscore. An nchar(3) holds 6
    // bytes, two for each character. The GetDate columns rely on the fixture's clock standing at
    // 10:20 in the morning.
    expectAnswers({
        {"select len(12.50), left(12.50, 5), replace(12.50, '5', 'x'), charindex('.', 12.50), right(-0.10, 4)",
         "5|12.50|12.x0|3|0.10"},
        {"select len(cast(1 as money)), left(cast(2.5 as money), 10), substring(cast(-3 as money), 1, 3)", "4|2.50|-3."},
        {"select len(1e0), left(0.1e0, 10), left(123456.7e0, 10), upper(1.5e0)", "1|0.1|123457|1.5"},
        {"select len(5), left(12345, 2), replicate(7, 3)", "1|12|777"},
        // Like too, on either side.
        {"select case when 12.50 like '12.50' then 1 else 0 end, case when cast(2.5 as money) like '2.50' then 1 else 0 end, "
         "case when '12.50' like 12.50 then 1 else 0 end, case when 12.5 like '12.5_' then 1 else 0 end, "
         "case when 5 like '5' then 1 else 0 end",
         "1|1|1|0|1"},
        // A date is read as the text of Convert's style 0.
        {"select left(convert(datetime, '2024-02-09 13:05'), 11), len(getdate()), right(getdate(), 7), "
         "case when convert(datetime, '2024-02-09') like 'Feb%' then 1 else 0 end, "
         "case when convert(datetime, '2024-02-09') like '2024%' then 1 else 0 end",
         "Feb  9 2024|19|10:20AM|1|0"},
        // A char(n) made by Cast or Convert is padded to n; a varchar is not.
        {"select '[' + cast('ab' as char(4)) + ']', datalength(cast('ab' as char(4))), datalength(convert(nchar(3), 'a')), "
         "'[' + cast('abcdef' as char(4)) + ']', '[' + cast(12.5 as char(6)) + ']', '[' + cast('ab' as varchar(4)) + ']'",
         "[ab  ]|4|6|[abcd]|[12.5  ]|[ab]"},
    });
}

// Upper and Lower change a character at a time over the ANSI page: the length
// kept, a character of the page never made one it lacks.
TEST_F(TsqlTextFunctions, UpperAndLowerOverTheAnsiPage)
{
    // The uppercase of ß as SS would lengthen the text, so "straße" must stay at six characters.
    // The capital of µ is a Greek letter outside the page, so µ stays as it is, while ÿ does have
    // its capital in the page. The helpers read these literals as UTF-8, so the source must be
    // saved in that encoding.
    expectAnswers({
        {"select upper('àéçõ'), lower('ÀÉÇÕ'), upper('ÿšžœ'), lower('ŸŠŽŒ')", "ÀÉÇÕ|àéçõ|ŸŠŽŒ|ÿšžœ"},
        {"select upper('ß'), upper('straße'), len(upper('straße')), upper('µ'), lower('µ')", "ß|STRAßE|6|µ|µ"},
        {"select upper('aZ1-'), lower('aZ1-'), upper(null)", "AZ1-|az1-|NULL"},
    });
}

// A comparison cannot be a select column by itself, so Case turns it into 1 or 0. In the bracket
// cases a wildcard inside a set stands for itself: '5[%]' matches "5%", and 'a[_]b' does not match
// "axb". A hyphen at the end of a set is a plain hyphen, not a range.
TEST_F(TsqlTextFunctions, ComparisonsLikeAndNullConcatenation)
{
    expectAnswers({
        // Trailing blanks do not count in =, < and >; case does not count.
        {"select case when 'a' = 'a  ' then 1 else 0 end, case when 'a' < 'a ' then 1 else 0 end, "
         "case when 'a ' > 'a' then 1 else 0 end, case when 'A' = 'a' then 1 else 0 end",
         "1|0|0|1"},
        // In Like the pattern's trailing blanks count, the value's do not.
        {"select case when 'a ' like 'a' then 1 else 0 end, case when 'a' like 'a ' then 1 else 0 end", "1|0"},
        {"select case when 'b' like '[a-c]' then 1 else 0 end, case when 'd' like '[a-c]' then 1 else 0 end, "
         "case when 'x' like '[^x]' then 1 else 0 end, case when 'y' like '[^x]' then 1 else 0 end",
         "1|0|0|1"},
        {"select case when 'abc' like 'a%' then 1 else 0 end, case when 'abc' like 'a_c' then 1 else 0 end, "
         "case when 'ac' like 'a_c' then 1 else 0 end, case when 'a%c' like 'a!%c' escape '!' then 1 else 0 end, "
         "case when 'abc' like 'a!%c' escape '!' then 1 else 0 end",
         "1|1|0|1|0"},
        {"select case when '5%' like '5[%]' then 1 else 0 end, case when 'axb' like 'a[_]b' then 1 else 0 end, "
         "case when '-' like '[a-]' then 1 else 0 end, case when 'a[b' like 'a[[]b' then 1 else 0 end",
         "1|0|1|1"},
        {"select 'a' + null, null + 'a', case when 'a' + null is null then 1 else 0 end", "NULL|NULL|1"},
    });
}

// Quotient and remainder must agree: -7 / 2 is -3, and -3 * 2 + -1 gives back -7. Rounding
// downward would give -4 and 1 instead. The typed cases check that bigint, and smallint with
// tinyint, follow the same rule.
TEST_F(TsqlTextFunctions, IntegerDivisionAndRemainderWithNegativeOperands)
{
    // The quotient cut toward zero; the remainder takes the dividend's sign.
    expectAnswers({
        {"select -7 / 2, 7 / -2, -7 % 2, 7 % -2, -7 % -2, 0 / -3, 0 % -3", "-3|-3|-1|1|-1|0|0"},
        {"select cast(-7 as bigint) / 2, cast(-7 as bigint) % 2, cast(-7 as smallint) % cast(2 as tinyint)", "-3|-1|-1"},
    });
    // A zero divisor raises the same error for the remainder as for the quotient.
    expectRefusals({{"select 5 / 0", 8134}, {"select 5 % 0", 8134}});
}

// Calls rows directly because expectAnswers accepts one row only. Descending order is the mirror
// image, so the null comes last there; one query sorts integers and the other text.
TEST_F(TsqlTextFunctions, NullsComeFirstInAscendingOrder)
{
    const auto ascending = rows(QStringLiteral("select n from (select 1 n union all select null union all select 3) t order by n"));
    const auto descending =
        rows(QStringLiteral("select n from (select 'b' n union all select null union all select 'a') t order by n desc"));
    // The sizes are asserted before the rows are indexed below, since reading past the end would
    // be undefined.
    ASSERT_EQ(ascending.size(), 3u);
    ASSERT_EQ(descending.size(), 3u);
    // The extra parentheses are needed: without them the macro would take the commas inside the
    // braces as separators between its own arguments.
    EXPECT_EQ((QStringList{ascending[0][0], ascending[1][0], ascending[2][0]}), (QStringList{"NULL", "1", "3"}));
    EXPECT_EQ((QStringList{descending[0][0], descending[1][0], descending[2][0]}), (QStringList{"b", "a", "NULL"}));
}

// DateDiff counts the part's boundaries crossed; DatePart, Year, Month and Day
// read a part; DateAdd moves by whole parts, a month's end kept within the month.
TEST_F(TsqlTextFunctions, DatePartsAcrossTheirBoundaries)
{
    // Elapsed time does not matter to DateDiff: two minutes across midnight is one day, and March
    // 15 2024 back to March 16 2023 is -12 months though a day short of twelve. DateAdd cuts a
    // fractional count, so 1.9 days adds one. A datetime keeps three-hundredths of a second, so
    // adding 2 ms lands on the next step and reads back as 3. A smalldatetime keeps whole minutes,
    // so 10:00:30 becomes 10:01. The number 0 read as a date is January 1 1900.
    expectAnswers({
        {"select datediff(day, '2024-12-31 23:59', '2025-01-01 00:01'), datediff(year, '2024-12-31', '2025-01-01'), "
         "datediff(month, '2024-01-31', '2024-02-01'), datediff(hour, '2024-01-01 10:59', '2024-01-01 11:00'), "
         "datediff(minute, '2024-01-01 10:59:59', '2024-01-01 11:00:00'), datediff(second, '2024-01-01 00:00:00.997', '2024-01-01 00:00:01')",
         "1|1|1|1|1|1"},
        {"select datediff(day, '2025-01-01', '2024-12-31'), datediff(quarter, '2024-03-31', '2024-04-01'), "
         "datediff(dd, '2024-02-28', '2024-03-01'), datediff(dy, '2023-02-28', '2023-03-01'), datediff(yy, '2000-06-01', '2001-05-01'), "
         "datediff(ms, '2024-01-01', '2024-01-01 00:00:00.100'), datediff(mm, '2024-03-15', '2023-03-16')",
         "-1|1|2|1|1|100|-12"},
        {"select datediff(day, null, '2024-01-01'), datepart(year, null), year(null), dateadd(day, 1, null), dateadd(day, null, '2024-01-01')",
         "NULL|NULL|NULL|NULL|NULL"},
        {"select datepart(year, '2024-02-29'), datepart(mm, '2024-02-29'), datepart(d, '2024-02-29'), datepart(dayofyear, '2024-12-31'), "
         "datepart(qq, '2024-10-01'), datepart(hh, '2024-01-01 13:45:10'), datepart(mi, '2024-01-01 13:45:10'), "
         "datepart(ss, '2024-01-01 13:45:10'), datepart(ms, '2024-01-01 13:45:10.123')",
         "2024|2|29|366|4|13|45|10|123"},
        {"select year('2024-02-29'), month('2024-02-29'), day('2024-02-29'), year(0), month(0), day(0), day(convert(datetime, '2023-12-31'))",
         "2024|2|29|1900|1|1|31"},
        {"select dateadd(month, 1, '2024-01-31'), dateadd(year, 1, '2024-02-29'), dateadd(day, -1, '2024-03-01'), "
         "dateadd(month, -1, '2024-03-31'), dateadd(quarter, 1, '2024-11-30')",
         "2024-02-29T00:00:00|2025-02-28T00:00:00|2024-02-29T00:00:00|2024-02-29T00:00:00|2025-02-28T00:00:00"},
        {"select dateadd(hour, 25, '2024-12-31'), dateadd(minute, -1, '2024-01-01'), dateadd(dd, 1.9, '2024-01-01'), "
         "datediff(ms, '2024-01-01', dateadd(ms, 2, '2024-01-01'))",
         "2025-01-01T01:00:00|2023-12-31T23:59:00|2024-01-02T00:00:00|3"},
        {"select dateadd(second, 30, cast('2024-01-01 10:00' as smalldatetime)), dateadd(day, 1, getdate())",
         "2024-01-01T10:01:00|2024-03-06T10:20:30"},
    });
    // DateDiff returns an int, which holds under 25 days of milliseconds, so 24 years overflow.
    // The two 517 cases step past the ends of datetime, the year 9999 and January 1 1753. An
    // unknown part name gives 155, while week and dw give 40000.
    expectRefusals({
        {"select datediff(ms, '2000-01-01', '2024-01-01')", 535},
        {"select dateadd(year, 1, '9999-06-01')", 517},
        {"select dateadd(day, -1, '1753-01-01')", 517},
        {"select datepart(xyz, '2024-01-01')", 155},
        {"select datepart(week, '2024-01-01')", 40000},
        {"select datediff(dw, '2024-01-01', '2024-01-02')", 40000},
        {"select year('2024-02-30')", 242},
    });
}

// Checks each style by converting one fixed moment to text, then the twelve-hour edges and the way
// back from text to a date.
TEST_F(TsqlTextFunctions, DatesInEveryConvertStyleAndBack)
{
    // SQL text to be placed inside other statements. The day, the month and the year's last two
    // digits all differ, so a swapped order shows, and the one-digit day and month show whether a
    // style pads with a zero or a blank.
    const char *const when = "convert(datetime, '2024-02-09 13:05:09.123')";
    struct Styled {
        int style;
        const char *text;
    };
    // For most date styles adding 100 only widens the year from two digits to four. Styles 0, 9,
    // 13, 20 and 21 already show four, and 8 and 14 show no date, so these give the same text as
    // their partners.
    const Styled styles[] = {
        {0, "Feb  9 2024  1:05PM"},     {100, "Feb  9 2024  1:05PM"},       {1, "02/09/24"},
        {101, "02/09/2024"},            {2, "24.02.09"},                    {102, "2024.02.09"},
        {3, "09/02/24"},                {103, "09/02/2024"},                {4, "09.02.24"},
        {104, "09.02.2024"},            {5, "09-02-24"},                    {105, "09-02-2024"},
        {6, "09 Feb 24"},               {106, "09 Feb 2024"},               {7, "Feb 09, 24"},
        {107, "Feb 09, 2024"},          {8, "13:05:09"},                    {108, "13:05:09"},
        {9, "Feb  9 2024  1:05:09:123PM"}, {109, "Feb  9 2024  1:05:09:123PM"}, {10, "02-09-24"},
        {110, "02-09-2024"},            {11, "24/02/09"},                   {111, "2024/02/09"},
        {12, "240209"},                 {112, "20240209"},                  {13, "09 Feb 2024 13:05:09:123"},
        {113, "09 Feb 2024 13:05:09:123"}, {14, "13:05:09:123"},            {114, "13:05:09:123"},
        {20, "2024-02-09 13:05:09"},    {120, "2024-02-09 13:05:09"},       {21, "2024-02-09 13:05:09.123"},
        {121, "2024-02-09 13:05:09.123"}, {23, "2024-02-09"},               {126, "2024-02-09T13:05:09.123"},
    };
    std::vector<Answer> cases;
    // Owns the generated statements that cases points into, so it must stay alive and unchanged
    // until expectAnswers has run.
    std::vector<std::string> texts;
    texts.reserve(std::size(styles) + 4);
    // The first arg call fills %1 and the second %2. This works because the text in when holds no
    // percent sign that the second call could take for a place marker.
    for (const Styled &s : styles)
        texts.push_back(QStringLiteral("select convert(varchar(40), %1, %2)").arg(QLatin1String(when)).arg(s.style).toStdString());
    // The pointers are taken in a second loop, once texts is complete, because a vector that grows
    // may move its strings and leave earlier c_str() pointers dangling.
    for (size_t i = 0; i < std::size(styles); ++i)
        cases.push_back({texts[i].c_str(), styles[i].text});
    expectAnswers(cases);
    // The target's length cuts the styled text: varchar(5) with style 108 keeps "13:05" of
    // "13:05:09". On the way back, two-digit years split at 50, so 49 is 2049 and 50 is 1950, and
    // a time without a date falls on January 1 1900.
    expectAnswers({
        // Morning hours, midnight and noon in the twelve-hour styles; no fraction of nought milliseconds in 126.
        {"select convert(varchar(30), convert(datetime, '2024-12-31 00:07:00'), 100), "
         "convert(varchar(30), convert(datetime, '2024-12-31 12:00:00'), 109), "
         "convert(varchar(30), convert(datetime, '2024-12-31 23:59:58'), 126)",
         "Dec 31 2024 12:07AM|Dec 31 2024 12:00:00:000PM|2024-12-31T23:59:58"},
        {"select convert(varchar(8), convert(datetime, '2024-02-29'), 112), convert(char(10), convert(datetime, '2024-02-29'), 103), "
         "convert(varchar(5), convert(datetime, '2024-02-29 13:05:09'), 108)",
         "20240229|29/02/2024|13:05"},
        // And back: the style's order of day and month, two-digit years up to 2049.
        {"select convert(datetime, '29/02/2024', 103), convert(datetime, '29.02.2024', 104), convert(datetime, '29-02-2024', 105)",
         "2024-02-29T00:00:00|2024-02-29T00:00:00|2024-02-29T00:00:00"},
        {"select convert(datetime, '09/02/24', 3), convert(datetime, '09.02.49', 4), convert(datetime, '09-02-50', 5), "
         "convert(datetime, '02/09/24', 1)",
         "2024-02-09T00:00:00|2049-02-09T00:00:00|1950-02-09T00:00:00|2024-02-09T00:00:00"},
        {"select convert(datetime, '13:05:09', 108), convert(datetime, '20240229', 112), convert(datetime, '2024-02-29 13:05:09', 120)",
         "1900-01-01T13:05:09|2024-02-29T00:00:00|2024-02-29T13:05:09"},
    });
    // The errors separate three causes: 281 for a style number that is not supported, 242 for
    // well-formed text naming a day that does not exist, such as February 31, and 241 for text
    // that cannot be read as a date at all.
    expectRefusals({
        {"select convert(varchar(30), getdate(), 999)", 281},
        {"select convert(varchar(30), getdate(), 15)", 281},
        {"select convert(varchar(30), getdate(), -1)", 281},
        {"select convert(datetime, '31/02/2024', 103)", 242},
        {"select convert(datetime, '2024-02-30')", 242},
        {"select convert(datetime, '29/02/2x', 103)", 241},
    });
}

} // namespace
