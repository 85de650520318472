/*
 * Checks the helpers that turn names and values into T-SQL text. Strings are quoted and read back
 * through serverReads(), which undoes the quoting, so the tests compare a round trip as well as
 * fixed results. Names are checked as single identifiers and as dotted table names whose empty
 * parts must survive. Numbers, money, dates and Variants are compared with the exact text
 * expected, and values with no numeric form must throw.
 */
#include "platform/db/sql_quote.h"

#include "platform/runtime/rt_error.h"

#include <limits>

#include <gtest/gtest.h>

namespace wd::db {

namespace sql_quote_tests {

// Reads a literal back as the server does.
QString serverReads(const QString &literal)
{
    // Cuts off the first and last character without looking at them, so the literal must have its
    // quotes at both ends.
    QString inner = literal.mid(1, literal.size() - 2);
    return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

TEST(SqlQuote, DoublesApostrophesAndChangesNothingElse)
{
    // Covers the empty text, lone and paired apostrophes, an early end followed by a statement,
    // wildcards, line breaks and a backslash, which must not act as an escape.
    const char *texts[] = {"", "it's", "'", "''", "O'Neil'; drop table Clientes --", "São João \"x\" [y] %_", "a\r\nb\tc",
                           "\\'", "N'x'"};
    for (const char *t : texts) {
        const QString text = QString::fromUtf8(t);
        const QString literal = sqlQuote(text);
        EXPECT_TRUE(literal.startsWith(u'\'') && literal.endsWith(u'\'')) << t;
        // Inside, every apostrophe comes doubled: the literal cannot end early.
        EXPECT_EQ(literal.mid(1, literal.size() - 2).count(u'\'') % 2, 0) << t;
        EXPECT_EQ(serverReads(literal), text) << t;
    }
    EXPECT_EQ(sqlQuote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

TEST(SqlQuote, BracketsNames)
{
    EXPECT_EQ(sqlIdentifier(QStringLiteral("Nome")), QStringLiteral("[Nome]"));
    // The closing bracket is doubled, otherwise the name would end after "a".
    EXPECT_EQ(sqlIdentifier(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    EXPECT_EQ(sqlTableName(QStringLiteral("dbo.Clientes")), QStringLiteral("[dbo].[Clientes]"));
    // The empty part between the two dots stays empty instead of becoming "[]".
    EXPECT_EQ(sqlTableName(QStringLiteral("Master..SysLogins")), QStringLiteral("[Master]..[SysLogins]"));
}

TEST(SqlQuote, TableNamesKeepEveryPartEmptyOnesToo)
{
    // Brackets already in a name count as ordinary characters: "[T]" keeps its "[", doubles its
    // "]" and is wrapped again, giving "[[T]]]".
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},           {".", "."},         {"a.", "[a]."},           {".a", ".[a]"},
        {"a]b.c", "[a]]b].[c]"}, {"x.y.z", "[x].[y].[z]"}, {"[T]", "[[T]]]"}, {"São.Nº", "[São].[Nº]"},
    };
    for (const auto &[name, quoted] : cases)
        EXPECT_EQ(sqlTableName(QString::fromUtf8(name)), QString::fromUtf8(quoted)) << name;
}

TEST(SqlQuote, NumbersMoneyAndDatesInvariant)
{
    EXPECT_EQ(sqlNumber(qint64(-42)), QStringLiteral("-42"));
    EXPECT_EQ(sqlNumber(0.1), QStringLiteral("0.1"));
    // Currency is scaled by 10000, so 125000 is 12.5 and no trailing zeros are written.
    EXPECT_EQ(sqlMoney(wd::Currency::fromScaled(125000)), QStringLiteral("12.5"));
    EXPECT_EQ(sqlDecimal(wd::Decimal(-12345, 2)), QStringLiteral("-123.45"));
    EXPECT_EQ(sqlDate(wd::Date::fromDate(QDate(2024, 2, 29), QTime(13, 5, 9))),
              QStringLiteral("Convert(DateTime,'2024-02-29T13:05:09')"));
}

TEST(SqlQuote, NumbersThatAreNoNumbersAreRefused)
{
    const double notNumbers[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
    // Narrowing to float keeps NaN and the infinities, so the Single overloads meet the same
    // values.
    for (double v : notNumbers) {
        EXPECT_THROW(sqlNumber(v), wd::RtError) << v;
        EXPECT_THROW(sqlNumber(float(v)), wd::RtError) << v;
        EXPECT_THROW(sqlLiteral(wd::Variant(v)), wd::RtError) << v;
        EXPECT_THROW(sqlLiteral(wd::Variant::fromSingle(float(v))), wd::RtError) << v;
    }
    try {
        sqlNumber(std::numeric_limits<double>::quiet_NaN());
    } catch (const wd::RtError &e) {
        // The loop shows that an RtError is thrown; this fixes its number.
        EXPECT_EQ(e.number(), wd::rterr::Overflow);
    }
    // A Single as the shortest text that reads back as the same Single.
    EXPECT_EQ(sqlNumber(12.3f), QStringLiteral("12.3"));
    EXPECT_EQ(sqlNumber(-0.1f), QStringLiteral("-0.1"));
    // This is 2 to the 24th, written in full without an exponent.
    EXPECT_EQ(sqlNumber(16777216.0f), QStringLiteral("16777216"));
    EXPECT_EQ(sqlLiteral(wd::Variant::fromSingle(2.5f)), QStringLiteral("2.5"));
}

TEST(SqlQuote, LiteralOfEachVariantType)
{
    // Null and the empty Variant both become NULL.
    EXPECT_EQ(sqlLiteral(wd::Variant::null()), QStringLiteral("NULL"));
    EXPECT_EQ(sqlLiteral(wd::Variant()), QStringLiteral("NULL"));
    EXPECT_EQ(sqlLiteral(wd::Variant(true)), QStringLiteral("1"));
    EXPECT_EQ(sqlLiteral(wd::Variant(false)), QStringLiteral("0"));
    EXPECT_EQ(sqlLiteral(wd::Variant(7)), QStringLiteral("7"));
    EXPECT_EQ(sqlLiteral(wd::Variant(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(sqlLiteral(wd::Variant(wd::Currency::fromScaled(-1))), QStringLiteral("-0.0001"));
    EXPECT_EQ(sqlLiteral(wd::Variant(QStringLiteral("it's"))), QStringLiteral("'it''s'"));
    // The length is given, so both bytes are taken; each becomes two hex digits.
    EXPECT_EQ(sqlLiteral(wd::Variant(QByteArray("\x01\xff", 2))), QStringLiteral("0x01ff"));
}

} // namespace sql_quote_tests

} // namespace wd::db
