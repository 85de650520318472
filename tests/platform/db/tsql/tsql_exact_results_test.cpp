// Decimal results exact end to end: arithmetic, Sum and Avg, Cast, Convert,
// Round, Floor and Ceiling of decimal, numeric and money give every digit of
// the server's precision and scale (38 digits and more than a double keeps),
// to the reader and to storage; comparisons and sorts stay numeric; a result
// beyond its type raises 8115.

#include "embedded_fixture.h"

#include "platform/runtime/int128.h"

namespace {

using wd::test::EmbeddedFixture;

// Fixture shared by the tests below. SetUp fills Largos, shown reads one value with its column's
// type, and check runs a table of cases through shown, or through errorOf where a failure is
// expected. Expected values are written as text so that no digit passes through a double on the
// way to the comparison.
class TsqlExactResults : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the first run call, and the table is then created and
        // filled for each test in turn, so updates in one test do not rely on rows left by
        // another.
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Largos (K int, W numeric(38,10), M money, D numeric(18,4))"));
        // The rows sit at the edges of their types. K = 1 holds the largest money, K = 2 the
        // smallest money and a W of one unit in the last place, K = 3 a D that fills all 18
        // digits. The three M values add up to exactly zero, which a later Sum depends on;
        // changing a row means recomputing the expected values of every test that reads it.
        run(QStringLiteral("insert into Largos values (1, 1234567890123456789.0123456789, 922337203685477.5807, "
                           "12345678901234.5678), (2, 0.0000000001, -922337203685477.5808, -0.0001), "
                           "(3, -9876543210987654321.9876543210, 0.0001, 99999999999999.9999)"));
    }

    // What the reader reported for one column. The type fields come from the column's metadata and
    // not from the value, so a right number under a wrong declared type is still noticed. If
    // nothing is fetched, the value stays an empty string.
    struct Shown {
        QString value; // every place of the type; "money" after money
        int precision = 0;
        int scale = 0;
        int adoType = 0;
    };

    // The first row's first value of `select <expression> [from Largos where K = 1]`.
    Shown shown(const QString &expression, bool fromTable)
    {
        QString text = QStringLiteral("select ") + expression;
        // The filter leaves one row, so shown compares the large values of K = 1. Callers that
        // need another row set pass false and write their own from clause inside the expression,
        // as in "Sum(W) from Largos where K < 3".
        if (fromTable)
            text += QStringLiteral(" from Largos where K = 1");
        std::vector<wd::db::BoundParameter> none;
        auto r = session->execute(text, none);
        Shown out;
        EXPECT_FALSE(r.resultSets.empty());
        // EXPECT_FALSE records a failure but does not leave the function, so this return is what
        // keeps back() from being called on an empty vector. The check on row further down does
        // the same for front().
        if (r.resultSets.empty())
            return out;
        // The last result set is used when the statement gives several. The type is read before
        // the fetch, so it is filled in even if no row comes back.
        const wd::db::ColumnInfo &c = r.resultSets.back()->columns().at(0);
        out.precision = c.precision;
        out.scale = c.numericScale;
        out.adoType = int(c.type);
        std::vector<wd::Variant> row;
        EXPECT_TRUE(r.resultSets.back()->fetch(row));
        if (row.empty())
            return out;
        // A decimal keeps its trailing zeros, so "0.00" and "0" are different results here.
        // Currency is printed from its scaled integer with four places and tagged, so a money 3
        // reads "3.0000 money" and cannot pass for a decimal(19,4) of the same digits. Other types
        // go through the fixture's render.
        const wd::Variant &v = row.front();
        if (v.type() == wd::Variant::Type::Decimal)
            out.value = v.toDecimal().toFixedString();
        else if (v.type() == wd::Variant::Type::Currency)
            out.value = wd::i128::toDecimalText(v.toCurrency().scaled(), 4, wd::i128::KeepTrailingZeros) + QStringLiteral(" money");
        else
            out.value = render(v);
        return out;
    }

    // One row of a test table, filled by position. The defaults suit the common case, an
    // expression without a table whose failure would be 8115; divisions by zero give all six
    // fields to set 8134. The strings are borrowed pointers and must outlive the call to check.
    struct Case {
        const char *expression;
        const char *value;     // nullptr: the statement fails with `error`
        int precision, scale;  // 0, 0: not a decimal
        bool fromTable = false;
        long error = 8115;
    };

    // Runs the cases in order and goes on after a failed one, so a single run reports every wrong
    // expression. SCOPED_TRACE adds the expression's text to each failure, since all cases share
    // the same assertion lines.
    void check(const Case *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const Case &c = cases[i];
            SCOPED_TRACE(c.expression);
            const QString expression = QString::fromLatin1(c.expression);
            // A null value means that the statement must fail. Unlike shown, the select built here
            // has no where clause, so it covers all three rows of Largos, and the overflow may
            // come from a row other than K = 1.
            if (!c.value) {
                QString text = QStringLiteral("select ") + expression;
                if (c.fromTable)
                    text += QStringLiteral(" from Largos");
                EXPECT_EQ(errorOf(text).nativeError, c.error);
                continue;
            }
            Shown s;
            // An unexpected database error is turned into a failure of this case alone; uncaught,
            // it would end the test and leave the remaining cases unchecked. The continue avoids
            // comparing a Shown that was never filled.
            try {
                s = shown(expression, c.fromTable);
            } catch (const wd::db::DbError &e) {
                ADD_FAILURE() << e.first().description.toStdString();
                continue;
            }
            EXPECT_EQ(s.value, QString::fromLatin1(c.value));
            // Zero precision skips the type check, for integers and for most of the money cases.
            // Those rows check the text only, where the " money" tag still tells the type.
            if (c.precision) {
                EXPECT_EQ(s.precision, c.precision);
                EXPECT_EQ(s.scale, c.scale);
            }
        }
    }
};

// Checks value and result type together, because the type decides where the value is rounded. An
// int operand counts as decimal(10,0), whatever the size of the constant.
TEST_F(TsqlExactResults, ArithmeticKeepsEveryDigitOfItsType)
{
    // The types follow from the operands. For decimal(20,0) / int the scale is max(6, 0 + 10 + 1)
    // = 11 and the precision 20 + 11 = 31. For W * 2 the formula gives (49,10), which leaves 39
    // digits before the point; capped at 38 the scale drops, but not below six, so the type is
    // (38,6). At that scale 32 digits fit before the point: the square of a 16-digit whole part
    // fits, that of a 17-digit one raises 8115.
    const Case cases[] = {
        {"Cast(1234567890123.4567 as decimal(38,4)) * 1000", "1234567890123456.7000", 38, 4},
        {"12345678901234567.89 + 0.01", "12345678901234567.90", 20, 2},
        {"12345678901234567.89 - 12345678901234567.88", "0.01", 20, 2},
        {"Cast(99999999999999999999999999999999999999 as decimal(38,0)) - 1",
         "99999999999999999999999999999999999998", 38, 0},
        // 39 digits capped to 38: a place given way, the value rounded at the 17 left.
        {"Cast(-99999999999999999999.999999999999999999 as decimal(38,18)) + 0.000000000000000001",
         "-100000000000000000000.00000000000000000", 38, 17},
        {"Cast(1234567890123456789012345678.9 as decimal(29,1)) * 2", "2469135780246913578024691357.8", 38, 1},
        {"Cast(1000000000000000000000000000000 as decimal(31,0)) / 3", "333333333333333333333333333333.3333333", 38, 7},
        {"Cast(-7 as decimal(20,0)) / 3", "-2.33333333333", 31, 11}, // cut toward zero
        {"Cast(12345678901234567890 as decimal(20,0)) % 7", "1", 10, 0},
        {"-Cast(12345678901234567.89 as decimal(19,2))", "-12345678901234567.89", 19, 2},
        {"-(Cast(12345678901234567.89 as decimal(19,2)) * 2)", "-24691357802469135.78", 30, 2},
        // A capped product rounds half away from zero at its six places.
        {"Cast(0.0000015 as decimal(38,20)) * Cast(1 as decimal(38,20))", "0.000002", 38, 6},
        {"Cast(-0.0000015 as decimal(38,20)) * Cast(1 as decimal(38,20))", "-0.000002", 38, 6},
        {"Cast(0.0000014999 as decimal(38,20)) * Cast(1 as decimal(38,20))", "0.000001", 38, 6},
        // Steps past 128 bits (a product of two 38-digit mantissas, a dividend
        // scaled by 10^33, a sum aligned at 38 places) computed exactly.
        {"Cast(1234.5678901234567890123456789012345678 as decimal(38,34)) * Cast(9876.5432109876543210987654321098765432 as decimal(38,34))",
         "12193263.11370217952261850327338667886", 38, 29},
        {"Cast(-1234.5678901234567890123456789012345678 as decimal(38,34)) * Cast(9876.5432109876543210987654321098765432 as decimal(38,34))",
         "-12193263.11370217952261850327338667886", 38, 29},
        {"Cast(1234567890123456789012345678.9012345678 as decimal(38,10)) / Cast(3.1415926535897932384626433832795028841 as decimal(38,37))",
         "392975164591360118021200722.606248", 38, 6},
        {"Cast(12345678901234567890.123456789012345675 as decimal(38,18)) + 0.00000000000000000000000000000000000005",
         "12345678901234567890.12345678901234568", 38, 17},
        {"Cast(12345678901234567890.123456789012345675 as decimal(38,18)) - 0.00000000000000000000000000000000000005",
         "12345678901234567890.12345678901234567", 38, 17},
        // Columns.
        // Past 38 digits the scale gives way, the value rounded to what is left.
        {"W * 2", "2469135780246913578.024691", 38, 6, true},
        {"W + 1", "1234567890123456790.012345679", 38, 9, true},
        {"W / 10000", "123456789012345.6789012345", 38, 10, true},
        {"D * 1000", "12345678901234567.8000", 29, 4, true},
        // Money beside a decimal is a decimal(19,4): the scales add up.
        {"M * 1.0", "922337203685477.58070", 22, 5, true},
        {"M * Cast(1 as decimal(10,4))", "922337203685477.58070000", 30, 8, true},
        {"M + D", "934682882586712.1485", 20, 4, true},
        // Beyond the result type: 8115.
        {"Cast(99999999999999999999999999999999999999 as decimal(38,0)) + 1", nullptr, 0, 0},
        {"Cast(9999999999999999.9999 as decimal(20,4)) * Cast(9999999999999999.9999 as decimal(20,4))",
         "99999999999999999998000000000000.000000", 38, 6},
        {"Cast(99999999999999999.9999 as decimal(21,4)) * Cast(99999999999999999.9999 as decimal(21,4))", nullptr, 0, 0},
        {"W * W", nullptr, 0, 0, true},
        {"W / 0", nullptr, 0, 0, true, 8134},
    };
    check(cases, std::size(cases));
}

// Three rounding rules meet here: a cast between decimals rounds halves away from zero, a cast to
// an integer drops the fraction, and Round does the first unless its third argument is 1, when it
// cuts.
TEST_F(TsqlExactResults, ConversionsAndRoundingAreExact)
{
    // The failing rows lie next to ones that just fit. 922337203685477.58074 rounds down to the
    // largest money, while .58075 rounds up past it. Round(748.58, -3) gives 1000, a digit too
    // many for decimal(5,2), but with -4 it gives 0 and fits. Convert to numeric(30,4) leaves 26
    // digits before the point, too few for a 30-digit integer.
    const Case cases[] = {
        {"Cast(12345678901234567890.123456789 as decimal(38,9))", "12345678901234567890.123456789", 38, 9},
        {"Cast(12345678901234567890.125 as decimal(38,2))", "12345678901234567890.13", 38, 2},
        {"Cast(-12345678901234567890.125 as decimal(38,2))", "-12345678901234567890.13", 38, 2},
        {"Convert(decimal(38,2), '12345678901234567890123456.785')", "12345678901234567890123456.79", 38, 2},
        {"Convert(numeric(30,4), 123456789012345678901234567890)", nullptr, 0, 0},
        {"Cast(123456789012345678 as decimal(18,0))", "123456789012345678", 18, 0},
        {"Cast(12345.678 as decimal(5,1))", nullptr, 0, 0},
        {"Cast(Cast(922337203685477.5807 as money) as decimal(19,4))", "922337203685477.5807", 19, 4},
        {"Cast(Cast(922337203685477.58074 as decimal(20,5)) as money)", "922337203685477.5807 money", 0, 0},
        {"Cast(Cast(922337203685477.58075 as decimal(20,5)) as money)", nullptr, 0, 0},
        {"Cast(W as decimal(38,2))", "1234567890123456789.01", 38, 2, true},
        {"Cast(W as decimal(19,0))", "1234567890123456789", 19, 0, true},
        {"Cast(W as decimal(18,0))", nullptr, 0, 0, true},
        {"Cast(W * 2 as numeric(38,4))", "2469135780246913578.0247", 38, 4, true},
        // Made an integer: cut toward zero on every digit, then checked.
        {"Cast(Cast(1234567890123456789.9 as decimal(38,1)) as bigint)", "1234567890123456789", 0, 0},
        {"Cast(Cast(-1234567890123456789.9 as decimal(38,1)) as bigint)", "-1234567890123456789", 0, 0},
        {"Convert(int, Cast(-2.7 as decimal(5,1)))", "-2", 0, 0},
        {"Cast(Cast(99999999999999999999 as decimal(20,0)) as bigint)", nullptr, 0, 0},
        {"Cast(W as int)", nullptr, 0, 0, true},
        // Round keeps the argument's type; halves away from zero; negative places.
        {"Round(Cast(123456789012345678.125 as decimal(38,3)), 2)", "123456789012345678.130", 38, 3},
        {"Round(Cast(-123456789012345678.125 as decimal(38,3)), 2)", "-123456789012345678.130", 38, 3},
        {"Round(Cast(123456789012345678.125 as decimal(38,3)), 2, 1)", "123456789012345678.120", 38, 3},
        {"Round(Cast(12345678901234567.89 as decimal(38,2)), -3)", "12345678901235000.00", 38, 2},
        {"Round(Cast(-2.5 as decimal(5,1)), 0)", "-3.0", 5, 1},
        {"Round(748.58, -4)", "0.00", 5, 2},
        {"Round(748.58, -3)", nullptr, 0, 0},
        {"Round(W, 9)", "1234567890123456789.0123456790", 38, 10, true},
        {"Round(W, -19)", "0.0000000000", 38, 10, true},
        {"Round(M, 0)", nullptr, 0, 0, true},
        {"Round(Cast(922337203685477.5807 as money), 2)", "922337203685477.5800 money", 0, 0},
        {"Round(Cast(-12.345 as money), 2)", "-12.3500 money", 0, 0},
        {"Round(Cast(-12.345 as money), 2, 1)", "-12.3400 money", 0, 0},
        {"Abs(-W * 2)", "2469135780246913578.024691", 38, 6, true},
        {"Abs(Cast(-12345678901234567890.5 as decimal(38,1)))", "12345678901234567890.5", 38, 1},
        {"Abs(D)", "12345678901234.5678", 38, 4, true}, // decimal(p,s) gives decimal(38,s)
        // Floor and Ceiling: the argument's precision, no places.
        {"Floor(Cast(-12345678901234567890.5 as decimal(38,1)))", "-12345678901234567891", 38, 0},
        {"Ceiling(Cast(-12345678901234567890.5 as decimal(38,1)))", "-12345678901234567890", 38, 0},
        {"Ceiling(Cast(2.1 as decimal(5,1)))", "3", 5, 0},
        {"Floor(-2.5)", "-3", 2, 0},
        {"Floor(W)", "1234567890123456789", 38, 0, true},
        {"Floor(M)", "922337203685477.0000 money", 0, 0, true},
        {"Ceiling(Cast(-922337203685477.5808 as money))", "-922337203685477.0000 money", 0, 0},
        {"Floor(Cast(-922337203685477.5808 as money))", nullptr, 0, 0},
        {"Ceiling(M)", nullptr, 0, 0, true},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlExactResults, ChoicesKeepEveryDigit)
{
    // Coalesce and Case take a type wide enough for all their branches, so M beside W is shown
    // with ten places even though the W branch is not taken. IsNull instead converts to its first
    // argument's type: W becomes a decimal(22,2) ending in .01, and with decimal(5,2) it does not
    // fit and raises 8115.
    const Case cases[] = {
        {"Coalesce(Null, W * 2)", "2469135780246913578.024691", 38, 6, true},
        {"Coalesce(Cast(Null as decimal(38,10)), W)", "1234567890123456789.0123456789", 38, 10, true},
        {"Coalesce(Null, D, 1)", "12345678901234.5678", 18, 4, true},
        {"IsNull(W, 0)", "1234567890123456789.0123456789", 38, 10, true},
        {"IsNull(Cast(Null as decimal(38,10)), W)", "1234567890123456789.0123456789", 38, 10, true},
        {"IsNull(Cast(Null as decimal(22,2)), W)", "1234567890123456789.01", 22, 2, true}, // the first's type
        {"Case when K = 1 then W else 0 end", "1234567890123456789.0123456789", 38, 10, true},
        {"Case K when 1 then D * 2 end", "24691357802469.1356", 29, 4, true},
        {"Case when K = 2 then W else M end", "922337203685477.5807000000", 38, 10, true},
        {"IsNull(Cast(Null as decimal(5,2)), W)", nullptr, 0, 0, true},
    };
    check(cases, std::size(cases));
    // The sum takes W from rows 1 and 3 and zero from row 2, so it differs from the plain sum of W
    // by 0.0000000001. The last digit, 1, shows that the right branch was taken for each row.
    EXPECT_EQ(shown(QStringLiteral("Sum(Case when K <> 2 then W else 0 end) from Largos"), false).value,
              QStringLiteral("-8641975320864197532.9753086421"));
}

TEST_F(TsqlExactResults, SumsAveragesComparisonsAndSortsStayExact)
{
    // Row 2 adds a single unit in the tenth place, turning the final 789 into 790. That is lost if
    // the sum runs through a double.
    EXPECT_EQ(shown(QStringLiteral("Sum(W) from Largos where K < 3"), false).value, QStringLiteral("1234567890123456789.0123456790"));
    // Each product is rounded to six places before it is added. Row 3 becomes
    // -19753086421975308643.975309 and row 1 2469135780246913578.024691, which gives .950618;
    // doubling the exact sum of W and rounding once would end in .950617.
    const Shown twice = shown(QStringLiteral("Sum(W * 2) from Largos"), false);
    EXPECT_EQ(twice.value, QStringLiteral("-17283950641728395065.950618"));
    EXPECT_EQ(twice.precision, 38);
    EXPECT_EQ(twice.scale, 6);
    // The three products add up to 224691357802469.1352, and a third of that is
    // 74897119267489.7117333 and so on, kept to six places.
    EXPECT_EQ(shown(QStringLiteral("Avg(D * 2) from Largos"), false).value, QStringLiteral("74897119267489.711733")); // cut
    // The M values cancel out exactly, so any inexact step would show as a nonzero digit. The five
    // places come from money's four plus the one of 1.0.
    EXPECT_EQ(shown(QStringLiteral("Sum(M * 1.0) from Largos"), false).value, QStringLiteral("0.00000"));
    // Compared on every digit (a double cannot tell these apart) and sorted as numbers.
    const struct {
        const char *where;
        const char *keys;
    } comparisons[] = {
        {"D * 2 = 24691357802469.1356", "1"},
        {"D * 2 > 24691357802469.1355 and D * 2 < 24691357802469.1357", "1"},
        {"D * 2 <> 24691357802469.1356", "2 3"},
        {"D * 2 between 24691357802469.1357 and 199999999999999.9997", ""},
        {"D - 1 in (12345678901233.5678, -1.0001)", "1 2"},
        {"-D >= 0.0001", "2"},
    };
    for (const auto &c : comparisons) {
        SCOPED_TRACE(c.where);
        QStringList keys;
        for (const QStringList &row : rows(QStringLiteral("select K from Largos where %1 order by K").arg(QLatin1String(c.where))))
            keys << row.value(0);
        EXPECT_EQ(keys.join(QLatin1Char(' ')), QString::fromLatin1(c.keys));
    }
    // Negating W turns the order round: row 1 becomes the lowest, row 2 is about zero and row 3 is
    // a large positive number.
    EXPECT_EQ(rows(QStringLiteral("select K from Largos order by W * -1")),
              (std::vector<QStringList>{{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}}));
    EXPECT_EQ(rows(QStringLiteral("select K, D - 1 as X from Largos order by X desc")),
              (std::vector<QStringList>{{QStringLiteral("3"), QStringLiteral("99999999999998.9999")},
                                        {QStringLiteral("1"), QStringLiteral("12345678901233.5678")},
                                        {QStringLiteral("2"), QStringLiteral("-1.0001")}}));
    // The same order must come out when the sort expression is not among the selected columns.
    EXPECT_EQ(rows(QStringLiteral("select K from Largos order by D - 1 desc")),
              (std::vector<QStringList>{{QStringLiteral("3")}, {QStringLiteral("1")}, {QStringLiteral("2")}}));
}

TEST_F(TsqlExactResults, ResultsWrittenToColumnsKeepTheirDigits)
{
    run(QStringLiteral("create table Copias (K int, W numeric(38,10), D numeric(18,4), M money)"));
    // The value stored in W already has the product's six places: 3703703670370370367.0370370367
    // is written as .037037. D * 3 is rounded from .7034 to .70, and the quotient is cut to the
    // four places of money.
    run(QStringLiteral("insert into Copias select K, W * 3, Round(D * 3, 2), Cast(W / 10000 as money) from Largos where K = 1"));
    EXPECT_EQ(rows(QStringLiteral("select W, D, M from Copias")),
              (std::vector<QStringList>{{QStringLiteral("3703703670370370367.037037"), QStringLiteral("37037036703703.7"),
                                         QStringLiteral("123456789012345.6789")}}));
    // The new W is computed from the rounded one, so a third of it ends in .0123456666 and does
    // not return to the original .0123456789.
    run(QStringLiteral("update Copias set W = W / 3, D = Floor(D) + 0.25"));
    EXPECT_EQ(rows(QStringLiteral("select W, D from Copias")),
              (std::vector<QStringList>{{QStringLiteral("1234567890123456789.0123456666"), QStringLiteral("37037036703703.25")}}));
    // A result beyond the column's digits fails and writes nothing.
    EXPECT_EQ(errorOf(QStringLiteral("update Copias set D = D * 10000")).nativeError, 8115);
    // The product, 370370367037032500, fits its own type, decimal(29,4), but not the column, which
    // has room for 14 digits before the point. Reading D again shows that the row kept its former
    // value.
    EXPECT_EQ(rows(QStringLiteral("select D from Copias")), (std::vector<QStringList>{{QStringLiteral("37037036703703.25")}}));
}

TEST_F(TsqlExactResults, ColumnsOfMoreThan28PlacesReadWithTheirPointInPlace)
{
    // F and G have 30 and 29 places. Multiplying F by an int gives (49,30) before the cap, so 19
    // digits are kept before the point and 19 after it.
    run(QStringLiteral("create table Finos (K int, F numeric(38,30), G numeric(31,29))"));
    run(QStringLiteral("insert into Finos values (1, 1.123456789012345678901234567891, -12.34567890123456789012345678901)"));
    EXPECT_EQ(rows(QStringLiteral("select F, G, F * 1 from Finos")),
              (std::vector<QStringList>{{QStringLiteral("1.123456789012345678901234567891"),
                                         QStringLiteral("-12.34567890123456789012345678901"),
                                         QStringLiteral("1.1234567890123456789")}})); // 19 places left of 38
}

TEST_F(TsqlExactResults, CountIsAnInt)
{
    // The ADO type is compared as well as the text, because "3" would look the same from a wider
    // integer.
    const Shown n = shown(QStringLiteral("count(*) from Largos"), false);
    EXPECT_EQ(n.value, QStringLiteral("3"));
    EXPECT_EQ(n.adoType, int(wd::db::AdoType::Integer));
    EXPECT_EQ(shown(QStringLiteral("count(W) from Largos"), false).adoType, int(wd::db::AdoType::Integer));
    // The count of 3 plus the largest int passes the int range, and the expected 8115 shows that
    // the addition is done as int and not widened.
    EXPECT_EQ(errorOf(QStringLiteral("select count(*) + 2147483647 from Largos")).nativeError, 8115);
}

} // namespace

namespace {

TEST_F(TsqlExactResults, RemaindersPastAHundredAndTwentyEightBitsAndSmallmoneyRounding)
{
    // The remainder takes the larger scale and the smaller number of digits before the point, here
    // 37 and 1. For the first case, in tenths, the dividend is 10^39 - 10, which leaves 3 when
    // divided by 7, hence 0.3. The sign follows the dividend. The smallmoney rows do give a
    // precision, since 19 or 10 is what tells money from smallmoney under the same tag.
    const Case cases[] = {
        // Aligned at 37 places the dividend has 75 digits.
        {"Cast(99999999999999999999999999999999999999 as decimal(38,0)) % Cast(0.7 as decimal(38,37))",
         "0.3000000000000000000000000000000000000", 38, 37},
        {"-Cast(12345678901234567890123456789012345678 as decimal(38,0)) % Cast(0.1234567890123456789012345678901234567 as decimal(38,37))",
         "-0.0987655032098765503209876550320987712", 38, 37},
        // A negative literal beyond bigint keeps its digits.
        {"-12345678901234567890123456789012345678 % Cast(0.1234567890123456789012345678901234567 as decimal(38,37))",
         "-0.0987655032098765503209876550320987712", 38, 37},
        {"Cast(-12345678901234567890123456789012345678 as decimal(38,0)) + 0", "-12345678901234567890123456789012345678",
         38, 0},
        {"Cast(12345678901234567890123456789012345678 as decimal(38,0)) % Cast(0 as decimal(38,37))", nullptr, 0, 0,
         false, 8134},
        // Round of smallmoney is money; Floor and Ceiling keep smallmoney.
        {"Round(Cast(1234.5678 as smallmoney), 2)", "1234.5700 money", 19, 4},
        {"Round(Cast(-1234.5678 as smallmoney), -2)", "-1200.0000 money", 19, 4},
        {"Floor(Cast(-1234.5678 as smallmoney))", "-1235.0000 money", 10, 4},
        {"Ceiling(Cast(1234.5678 as smallmoney))", "1235.0000 money", 10, 4},
    };
    check(cases, std::size(cases));
}

// Results the run time's Decimal cannot hold at their scale (more than 28
// digits) are read as the text of their digits, never as an error that ends
// the read.
TEST_F(TsqlExactResults, ResultsPastTheRunTimesDecimalAreReadAsTheirDigits)
{
    const struct {
        const char *expression;
        const char *value;
    } cases[] = {
        {"12345678901234567890123456789.5", "12345678901234567890123456789.5"},
        {"Cast(12345678901234567 as decimal(38,20))", "12345678901234567.00000000000000000000"},
        {"12345678901234.5", "12345678901234.5"},
    };
    for (const auto &c : cases) {
        // The catch takes std::exception, wider than the DbError caught in check, so a failure
        // raised while the value is read or converted is also reported against its expression and
        // the loop goes on.
        try {
            EXPECT_EQ(shown(QString::fromLatin1(c.expression), false).value, QString::fromLatin1(c.value)) << c.expression;
        } catch (const std::exception &e) {
            ADD_FAILURE() << c.expression << ": " << e.what();
        }
    }
    // A sum past the run time's Decimal over a derived table's union: a value, not a failure.
    std::vector<wd::db::BoundParameter> none;
    // The sum needs 17 digits before the point and 20 after it, 37 in all. The two branches reach
    // Sum through a derived table, so its argument is a column of the union and not a stored one.
    auto r = session->execute(QStringLiteral("select Sum(x) from (select Cast(0.1 as decimal(38,20)) as x union all "
                                             "select Cast(12345678901234567.1 as decimal(38,20))) t"),
                              none);
    // The ASSERT forms leave the test at once, which matters here because back() and front() below
    // need a non-empty vector. The digits of the sum are not compared, only that one non-null
    // value arrives.
    ASSERT_FALSE(r.resultSets.empty());
    std::vector<wd::Variant> row;
    EXPECT_NO_THROW(EXPECT_TRUE(r.resultSets.back()->fetch(row)));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_FALSE(row.front().isNull());
}

// A literal is typed as the server types constants: an integer beyond bigint
// a numeric(p,0) of its digits, a number with a point numeric(p,s) of its
// digits and places (past 28 of them too); each reaches the reader, and the
// arithmetic on it, with every digit.
TEST_F(TsqlExactResults, LiteralsKeepEveryDigitOfTheirType)
{
    // The zero before the point is not counted: 0.0000000000000001 is (16,16). 9223372036854775808
    // is one above the largest bigint and so the first integer typed as numeric. In sums and
    // products the small integers still count as (10,0): the 23-digit literal times 2 is (34,0),
    // and subtracting 1 makes it (35,0).
    const Case cases[] = {
        {"12345678901234567890123", "12345678901234567890123", 23, 0},
        {"-12345678901234567890123", "-12345678901234567890123", 23, 0},
        {"(12345678901234567890123)", "12345678901234567890123", 23, 0},
        {"9223372036854775808", "9223372036854775808", 19, 0},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999", 38, 0},
        {"12345678901234567890123 + 1", "12345678901234567890124", 24, 0},
        {"1 + 12345678901234567890123", "12345678901234567890124", 24, 0},
        {"12345678901234567890123 * 2 - 1", "24691357802469135780245", 35, 0},
        {"-0.000000000000000000000000000012345", "-0.000000000000000000000000000012345", 33, 33},
        {"0.12345678901234567890123456789012345678", "0.12345678901234567890123456789012345678", 38, 38},
        {"0.0000000000000001", "0.0000000000000001", 16, 16},
        {"-.0000000000000000123", "-0.0000000000000000123", 19, 19},
        {"1.5 + 0.000000000000000000000000000012345", "1.500000000000000000000000000012345", 35, 33},
        // (33,33) times int: 44 digits capped, 27 places left, rounded there.
        {"-0.000000000000000000000000000012345 * 1000", "-0.000000000000000000000000012", 38, 27},
        {"Cast(0.000000000000000000000000000012345 as decimal(38,35))", "0.00000000000000000000000000001234500", 38, 35},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlExactResults, LiteralsPastADoubleAreStoredWithEveryDigit)
{
    run(QStringLiteral("create table Literais (K int, F numeric(38,35), I numeric(38,0))"));
    // The fraction has 33 places and the column 35, so it comes back with two zeros added. The
    // second row swaps the signs, so both columns are stored once positive and once negative.
    run(QStringLiteral("insert into Literais values (1, -0.000000000000000000000000000012345, 12345678901234567890123)"));
    run(QStringLiteral("insert into Literais values (2, 0.0000000000000001, -12345678901234567890123)"));
    EXPECT_EQ(rows(QStringLiteral("select F, I from Literais order by K")),
              (std::vector<QStringList>{
                  {QStringLiteral("-0.00000000000000000000000000001234500"), QStringLiteral("12345678901234567890123")},
                  {QStringLiteral("0.00000000000000010000000000000000000"), QStringLiteral("-12345678901234567890123")}}));
    // The literal is (16,16) and the column (38,35), so the match has to be made on the number and
    // not on its text.
    EXPECT_EQ(rows(QStringLiteral("select K from Literais where F = 0.0000000000000001")),
              (std::vector<QStringList>{{QStringLiteral("2")}}));
}

// A run of a few hundred decimal operators is read and computed whole, each
// step typed and rounded as the server's formula says.
TEST_F(TsqlExactResults, LongRunsOfDecimalOperatorsAreExact)
{
    QString tenths = QStringLiteral("0.1");
    QString fine = QStringLiteral("Cast(0.1 as decimal(38,20))");
    QString columns = QStringLiteral("W");
    // The seed string holds the first term, so starting at 1 gives 300 terms and a sum of 30.0.
    // The loop for fine likewise gives 200 terms, 20 in all.
    for (int i = 1; i < 300; ++i)
        tenths += QStringLiteral(" + 0.1");
    for (int i = 1; i < 200; ++i)
        fine += QStringLiteral("+0.1");
    // This loop starts at 0 and adds 200 terms after the seed, a subtraction first and then an
    // addition in turn. They cancel in pairs and leave one W.
    for (int i = 0; i < 200; ++i)
        columns += i % 2 ? QStringLiteral(" + W") : QStringLiteral(" - W");
    // Case keeps bare pointers, so the byte arrays are named and live until the end of the test;
    // calling constData on a temporary would leave the pointers dangling before check runs.
    const QByteArray a = tenths.toLatin1(), b = fine.toLatin1(), c = columns.toLatin1();
    const Case cases[] = {
        // (2,1) + (2,1) is (3,1): a digit more each step, up to 38.
        {a.constData(), "30.0", 38, 1},
        // At 38 digits each step gives way a place, down to six.
        {b.constData(), "20.000000", 38, 6},
        // W - W + W ...: the last sum's W rounded at the six places left.
        {c.constData(), "1234567890123456789.012346", 38, 6, true},
    };
    check(cases, std::size(cases));
}

} // namespace
