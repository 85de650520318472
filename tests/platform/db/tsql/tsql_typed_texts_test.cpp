// Values turned into text as the server turns them: Cast and Convert with no
// length give thirty characters, floats six digits with a three-digit
// exponent, dates in each style; DataLength counts the bytes of the value's
// type; a view's integer columns keep their width; a SELECT DISTINCT over a
// derived table sorts only by what it selects.

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;

// Adds one helper for queries of which a single value matters; tests that compare several columns
// call rows() themselves.
class TsqlTypedTexts : public EmbeddedFixture {
protected:
    // Runs the query and gives the first column of its first row as text. With no row it records a
    // failure and returns a marker, so the caller's comparison fails too and prints something
    // readable. A null comes back as the text NULL, which the last DataLength check relies on.
    QString firstValue(const QString &tsql)
    {
        const auto r = rows(tsql);
        EXPECT_FALSE(r.empty()) << tsql.toStdString();
        // EXPECT_FALSE records the failure but does not leave the function, so this test must keep
        // front() from being called on an empty row or result.
        if (r.empty() || r.front().isEmpty())
            return QStringLiteral("<no row>");
        return r.front().front();
    }
};

// A query and the text it must give. Both are read with fromLatin1, so the tables have to stay in
// plain ASCII: an accented letter saved as UTF-8 would turn into two characters.
struct TextCase {
    const char *tsql;
    const char *value;
};

TEST_F(TsqlTypedTexts, ConversionsToTextWithNoLengthTakeThirtyCharacters)
{
    // Forty letters are cut to 30. Twelve as char are padded with blanks to 30, but len leaves
    // trailing blanks out and gives 12. Money becomes text with two decimals, while a decimal
    // keeps all those of its scale: 1.50 as decimal(10,4) gives 1.5000.
    const TextCase cases[] = {
        {"select len(cast(replicate('a', 40) as varchar))", "30"},
        {"select len(convert(nvarchar, replicate('b', 35)))", "30"},
        {"select len(cast(replicate('c', 12) as char))", "12"},
        {"select cast(cast(1.23456 as money) as varchar)", "1.23"},
        {"select cast(cast(-1234.5 as money) as varchar)", "-1234.50"},
        {"select cast(cast(1.50 as decimal(10,4)) as varchar)", "1.5000"},
        {"select cast(cast(123.456789 as float) as varchar)", "123.457"},
        {"select cast(cast('2020-01-02 13:04:05' as datetime) as varchar)", "Jan  2 2020  1:04PM"},
        {"select cast(12345 as varchar)", "12345"},
        // Every digit of a decimal, past a double's.
        {"select cast(cast(12345678901234567.12 as decimal(20,2)) as varchar)", "12345678901234567.12"},
        {"select convert(varchar(40), cast(-1234567890123456789.1234 as decimal(38,4)))", "-1234567890123456789.1234"},
        {"select cast(cast(-0.05 as decimal(5,3)) as varchar)", "-0.050"},
        {"select cast(cast(98765432109876543210 as decimal(20,0)) as varchar)", "98765432109876543210"},
        // A length given still cuts.
        {"select cast(cast('2020-01-02 13:04:05' as datetime) as varchar(3))", "Jan"},
        {"select cast('abcdef' as varchar(2))", "ab"},
    };
    // The cases share one assertion, so the query is added to the message to tell which one
    // failed; EXPECT lets the remaining ones run.
    for (const TextCase &c : cases)
        EXPECT_EQ(firstValue(QString::fromLatin1(c.tsql)), QString::fromLatin1(c.value)) << c.tsql;
}

TEST_F(TsqlTypedTexts, FloatsGiveSixDigitsAndAThreeDigitExponent)
{
    // 1234567 has seven digits, so it is rounded to 1.23457 and takes the exponent +006. Five
    // digits stay five, as in -1.2345e-005, and 0.5 needs no exponent. Style 1 gives eight digits
    // and style 2 sixteen, filled up with zeros.
    const TextCase cases[] = {
        {"select cast(cast(1234567.0 as float) as varchar(30))", "1.23457e+006"},
        {"select cast(cast(-0.000012345 as float) as varchar(30))", "-1.2345e-005"},
        {"select cast(cast(1e100 as float) as varchar(30))", "1e+100"},
        {"select cast(cast(0.5 as float) as varchar(30))", "0.5"},
        {"select cast(cast(0.1 as real) as varchar(30))", "0.1"},
        {"select convert(varchar(30), cast(1234567.0 as float), 1)", "1.2345670e+006"},
        {"select convert(varchar(30), cast(1234567.0 as float), 2)", "1.234567000000000e+006"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(firstValue(QString::fromLatin1(c.tsql)), QString::fromLatin1(c.value)) << c.tsql;
}

TEST_F(TsqlTypedTexts, EachDateStyleGivesItsForm)
{
    // Day 2 and month 1 differ, so a form that swaps them shows. Adding 100 to a style turns the
    // two-digit year into four digits: 1 gives 01/02/20 and 101 gives 01/02/2020. Styles 8, 20 and
    // 21 give the same text as 108, 120 and 121.
    const struct {
        int style;
        const char *text;
    } cases[] = {
        {0, "Jan  2 2020  1:04PM"}, {100, "Jan  2 2020  1:04PM"},
        {1, "01/02/20"},   {2, "20.01.02"},   {3, "02/01/20"},   {4, "02.01.20"},   {5, "02-01-20"},
        {8, "13:04:05"},   {10, "01-02-20"},  {11, "20/01/02"},  {12, "200102"},
        {20, "2020-01-02 13:04:05"},          {21, "2020-01-02 13:04:05.123"},
        {101, "01/02/2020"}, {102, "2020.01.02"}, {103, "02/01/2020"}, {104, "02.01.2020"},
        {105, "02-01-2020"}, {108, "13:04:05"},   {110, "01-02-2020"}, {111, "2020/01/02"},
        {112, "20200102"},   {120, "2020-01-02 13:04:05"},             {121, "2020-01-02 13:04:05.123"},
    };
    for (const auto &c : cases) {
        // The milliseconds are chosen to survive datetime's steps of 1/300 second: .123 is stored
        // as 37 steps, which reads back as .123. The longest form has 23 characters, within the
        // thirty of a varchar with no length.
        const QString tsql = QStringLiteral("select convert(varchar, cast('2020-01-02 13:04:05.123' as datetime), %1)")
                                 .arg(c.style);
        EXPECT_EQ(firstValue(tsql), QString::fromLatin1(c.text)) << c.style;
    }
}

TEST_F(TsqlTypedTexts, MonthFirstStylesReadTheMonthFirst)
{
    // The same text '01/02/2020' is 2 January in style 101 and 1 February in style 103. The outer
    // convert uses style 121, year first, so the result cannot be misread.
    const TextCase cases[] = {
        {"select convert(varchar(23), convert(datetime, '01/02/2020', 101), 121)", "2020-01-02 00:00:00.000"},
        {"select convert(varchar(23), convert(datetime, '12-31-2020 10:20', 110), 121)", "2020-12-31 10:20:00.000"},
        {"select convert(varchar(23), convert(datetime, '01/02/2020', 103), 121)", "2020-02-01 00:00:00.000"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(firstValue(QString::fromLatin1(c.tsql)), QString::fromLatin1(c.value)) << c.tsql;
    // A smalldatetime lies from 1900-01-01 to 2079-06-06 23:59.
    EXPECT_EQ(firstValue(QStringLiteral("select convert(varchar(16), cast('2079-06-06 23:59:29' as smalldatetime), 120)")),
              QStringLiteral("2079-06-06 23:59"));
    // varchar(16) keeps style 120 as far as the minutes and cuts the seconds.
    EXPECT_EQ(firstValue(QStringLiteral("select convert(varchar(16), cast('1900-01-01' as smalldatetime), 120)")),
              QStringLiteral("1900-01-01 00:00"));
    // A smalldatetime is rounded to the minute before it is stored. The 29 seconds above round
    // down to 23:59, but 30 round up to 2079-06-07 00:00, already past the last value.
    EXPECT_EQ(errorOf(QStringLiteral("select cast('2079-06-06 23:59:30' as smalldatetime)")).nativeError, 242);
    EXPECT_EQ(errorOf(QStringLiteral("select cast('2079-06-07' as smalldatetime)")).nativeError, 242);
    EXPECT_EQ(errorOf(QStringLiteral("select cast('1899-12-31 23:59' as smalldatetime)")).nativeError, 242);
    // A thirteenth month is out of range.
    EXPECT_EQ(errorOf(QStringLiteral("select convert(datetime, '13/02/2020', 101)")).nativeError, 242);
}

TEST_F(TsqlTypedTexts, DataLengthCountsTheBytesOfTheType)
{
    // The four numeric columns take one precision from each storage size: up to 9 digits use 5
    // bytes, up to 19 use 9, up to 28 use 13 and up to 38 use 17.
    run(QStringLiteral("create table DL (I int, B bigint, S smallint, T tinyint, M money, SM smallmoney, D datetime, "
                       "SD smalldatetime, F float, R real, N5 numeric(5,2), N15 numeric(15,2), N25 numeric(25,2), "
                       "N38 numeric(38,2), V varchar(10), W nvarchar(10), C char(4))"));
    // Each text comes to four bytes by a different way: the varchar keeps its two trailing blanks,
    // the nvarchar has two characters of two bytes, and the char(4) is padded from one letter.
    run(QStringLiteral("insert into DL values (1, 1, 1, 1, 1, 1, '2020-01-02', '2020-01-02', 1, 1, 1, 1, 1, 1, "
                       "'ab  ', N'ab', 'x')"));
    const TextCase cases[] = {
        {"select datalength(I), datalength(B), datalength(S), datalength(T) from DL", "4 8 2 1"},
        {"select datalength(M), datalength(SM), datalength(D), datalength(SD) from DL", "8 4 8 4"},
        {"select datalength(F), datalength(R) from DL", "8 4"},
        {"select datalength(N5), datalength(N15), datalength(N25), datalength(N38) from DL", "5 9 13 17"},
        {"select datalength(V), datalength(W), datalength(C) from DL", "4 4 4"},
        {"select datalength(cast(7 as bigint)), datalength(cast(1 as money)), datalength(getdate())", "8 8 8"},
        {"select datalength('ab  '), datalength(N'ab'), len('ab  ')", "4 4 2"},
    };
    for (const TextCase &c : cases) {
        const auto r = rows(QString::fromLatin1(c.tsql));
        // ASSERT rather than EXPECT, because front() on an empty result would be undefined.
        ASSERT_EQ(r.size(), 1u) << c.tsql;
        EXPECT_EQ(r.front().join(QLatin1Char(' ')), QString::fromLatin1(c.value)) << c.tsql;
    }
    // A null has no length, so the answer is null and not the 4 bytes of an int.
    EXPECT_EQ(firstValue(QStringLiteral("select datalength(cast(null as int))")), QStringLiteral("NULL"));
}

TEST_F(TsqlTypedTexts, AViewsIntegerColumnsKeepTheirWidth)
{
    // 3000000000 is above the int limit of 2147483647, so a view that narrowed B to int could not
    // give it back.
    run(QStringLiteral("create table VI (B bigint, S smallint)"));
    run(QStringLiteral("insert into VI values (3000000000, 3)"));
    // The view mixes plain columns, a cast and an expression, since the type of each has to be
    // found in its own way.
    run(QStringLiteral("create view VIB as select B, S, cast(2147483647 as int) as I, B + 1 as Next from VI"));
    EXPECT_EQ(firstValue(QStringLiteral("select B + 1 from VIB")), QStringLiteral("3000000001"));
    EXPECT_EQ(firstValue(QStringLiteral("select Next * 2 from VIB")), QStringLiteral("6000000002"));
    // A smallint times an int literal is an int, so 60000 is right although it is past the
    // smallint limit of 32767.
    EXPECT_EQ(firstValue(QStringLiteral("select S * 20000 from VIB")), QStringLiteral("60000"));
    EXPECT_EQ(firstValue(QStringLiteral("select I from VIB")), QStringLiteral("2147483647"));
    EXPECT_EQ(errorOf(QStringLiteral("select I + 1 from VIB")).nativeError, 8115);
    EXPECT_EQ(errorOf(QStringLiteral("select I * 2 from VIB")).nativeError, 8115);
}

TEST_F(TsqlTypedTexts, DistinctOverADerivedTableSortsOnlyByWhatItSelects)
{
    // Once equal rows are merged, one value of a may stand for several of b, so sorting by b has
    // no meaning and gives error 145. A selected column may be named by its alias or by its own
    // name, and without distinct b is allowed.
    const struct {
        const char *tsql;
        int error; // 0: sorted
    } cases[] = {
        {"select distinct a from (select 1 a, 2 b) t order by b", 145},
        {"select distinct a from (select 1 a, 2 b) t order by t.b", 145},
        {"select distinct t.a from (select 1 a, 2 b) t order by b desc", 145},
        {"select distinct a from (select 1 a, 2 b) t order by a", 0},
        {"select distinct a, b from (select 1 a, 2 b) t order by b", 0},
        {"select distinct a as x from (select 1 a, 2 b) t order by a", 0},
        {"select distinct a + b as s from (select 1 a, 2 b) t order by s", 0},
        {"select distinct * from (select 1 a, 2 b) t order by b", 0},
        {"select a from (select 1 a, 2 b) t order by b", 0},
    };
    for (const auto &c : cases) {
        const QString tsql = QString::fromLatin1(c.tsql);
        // The derived table has a single row, so an accepted query gives exactly one.
        if (c.error)
            EXPECT_EQ(errorOf(tsql).nativeError, c.error) << c.tsql;
        else
            EXPECT_EQ(rows(tsql).size(), 1u) << c.tsql;
    }
}

} // namespace
