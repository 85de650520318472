// A Union's column is of the highest type of its arms in the server's
// precedence (float > real > decimal > money > smallmoney > bigint > int >
// bit), wherever the union stands: the statement's own, a derived table, a
// view, a scalar subquery. Each row's value reaches the reader in that type.

#include "embedded_fixture.h"

#include "platform/db/engine.h"

namespace {

using wd::db::AdoType;
using wd::test::EmbeddedFixture;

class TsqlCompoundTypes : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table W (I int, B bigint, X bit, M money, SM smallmoney, P numeric(10,2), "
                           "F float, R real, V varchar(10))"));
        run(QStringLiteral("insert into W values (6, 5000000000, 1, 2.5, 1.5, 3.75, 1.25, 0.5, '7')"));
    }

    struct Case {
        const char *text;
        AdoType type;                     // of the first column
        std::vector<const char *> values; // its rows, in order
        int precision = 0, scale = 0;     // a decimal's; 0, 0: not checked
    };

    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            std::vector<wd::db::BoundParameter> none;
            wd::db::StatementResult r;
            try {
                r = session->execute(QString::fromLatin1(c.text), none);
            } catch (const wd::db::DbError &e) {
                ADD_FAILURE() << e.first().description.toStdString();
                continue;
            }
            ASSERT_FALSE(r.resultSets.empty());
            const wd::db::ColumnInfo &column = r.resultSets.back()->columns().at(0);
            EXPECT_EQ(int(column.type), int(c.type));
            if (c.precision) {
                EXPECT_EQ(column.precision, c.precision);
                EXPECT_EQ(column.numericScale, c.scale);
            }
            QStringList shown, expected;
            std::vector<wd::Variant> row;
            while (r.resultSets.back()->fetch(row))
                shown << (row.at(0).type() == wd::Variant::Type::Decimal ? row.at(0).toDecimal().toFixedString()
                                                                         : render(row.at(0)));
            for (const char *v : c.values)
                expected << QString::fromLatin1(v);
            EXPECT_EQ(shown, expected);
        }
    }
};

TEST_F(TsqlCompoundTypes, FloatAndRealOutrankMoneyDecimalsAndIntegers)
{
    check({
        {"select M from W union all select F from W", AdoType::Double, {"2.5", "1.25"}},
        {"select F from W union all select M from W", AdoType::Double, {"1.25", "2.5"}},
        {"select SM from W union all select F from W", AdoType::Double, {"1.5", "1.25"}},
        {"select M from W union all select R from W", AdoType::Single, {"2.5", "0.5"}},
        {"select P from W union all select F from W", AdoType::Double, {"3.75", "1.25"}},
        {"select P from W union all select R from W", AdoType::Single, {"3.75", "0.5"}},
        {"select R from W union all select F from W", AdoType::Double, {"0.5", "1.25"}},
        {"select I from W union all select F from W", AdoType::Double, {"6", "1.25"}},
        {"select I from W union all select R from W", AdoType::Single, {"6", "0.5"}},
        {"select X from W union all select F from W", AdoType::Double, {"1", "1.25"}},
        {"select null union all select M from W union all select F from W", AdoType::Double, {"NULL", "2.5", "1.25"}},
        {"select M from W union all select F from W union all select P from W", AdoType::Double, {"2.5", "1.25", "3.75"}},
        // Union (not All) compares in the float: 2.5 of money and of float are one row.
        {"select M from W union select Cast(2.5 as float) order by 1", AdoType::Double, {"2.5"}},
    });
}

TEST_F(TsqlCompoundTypes, IntegersTakeTheWidestIntegerTypeOfTheirArms)
{
    check({
        {"select X from W union all select I from W", AdoType::Integer, {"1", "6"}},
        {"select I from W union all select B from W", AdoType::BigInt, {"6", "5000000000"}},
        {"select X from W union all select B from W", AdoType::BigInt, {"1", "5000000000"}},
        {"select Cast(3 as tinyint) union all select Cast(300 as smallint)", AdoType::SmallInt, {"3", "300"}},
        {"select I from W union all select X from W", AdoType::Integer, {"6", "1"}},
    });
}

// Money beside integers stays money (smallmoney without money); beside a
// decimal it is a decimal(19,4) (smallmoney a decimal(10,4)): scale
// max(s1,s2), precision that plus max(p1-s1,p2-s2).
TEST_F(TsqlCompoundTypes, MoneyAndDecimalsFollowThePrecedenceAndTheUnionPrecisionRule)
{
    check({
        {"select M from W union all select SM from W", AdoType::Currency, {"2.5", "1.5"}},
        {"select SM from W union all select M from W", AdoType::Currency, {"1.5", "2.5"}},
        {"select B from W union all select M from W", AdoType::Currency, {"5000000000", "2.5"}},
        {"select SM from W union all select I from W", AdoType::Currency, {"1.5", "6"}},
        {"select M from W union all select P from W", AdoType::Numeric, {"2.5000", "3.7500"}, 19, 4},
        {"select SM from W union all select P from W", AdoType::Numeric, {"1.5000", "3.7500"}, 12, 4},
        {"select X from W union all select P from W", AdoType::Numeric, {"1.00", "3.75"}, 10, 2},
        {"select B from W union all select P from W", AdoType::Numeric, {"5000000000.00", "3.75"}, 21, 2},
        {"select Cast(1.5 as decimal(5,1)) union all select Cast(12.345 as decimal(6,3))", AdoType::Numeric,
         {"1.500", "12.345"}, 7, 3},
    });
}

// A text beside numbers ranks below them all: it is made the numbers' type,
// and one that is no number fails the statement as the conversion does.
TEST_F(TsqlCompoundTypes, TextsBesideNumbersAreMadeTheNumbersType)
{
    check({
        {"select V from W union all select I from W", AdoType::Integer, {"7", "6"}},
        {"select I from W union all select V from W", AdoType::Integer, {"6", "7"}},
        {"select V from W union all select B from W", AdoType::BigInt, {"7", "5000000000"}},
        {"select V from W union all select M from W", AdoType::Currency, {"7", "2.5"}},
        {"select V from W union all select P from W", AdoType::Numeric, {"7.00", "3.75"}, 10, 2},
        {"select V from W union all select F from W", AdoType::Double, {"7", "1.25"}},
        {"select '' union all select I from W", AdoType::Integer, {"0", "6"}},
        // Union compares them as numbers: '7' and 7 are one row.
        {"select V from W union select 7 order by 1", AdoType::Integer, {"7"}},
    });
    EXPECT_EQ(errorOf(QStringLiteral("select 'x' union all select I from W")).nativeError, 245);
    EXPECT_EQ(errorOf(QStringLiteral("select N from (select I as N from W union all select 'x') d")).nativeError, 245);
}

TEST_F(TsqlCompoundTypes, DerivedTablesViewsAndSubqueriesTakeTheUnionsType)
{
    run(QStringLiteral("create view UF as select M as Y from W union all select F from W"));
    run(QStringLiteral("create view UB as select X as Y from W union all select B from W"));
    check({
        {"select Y from (select M as Y from W union all select F from W) d order by Y", AdoType::Double, {"1.25", "2.5"}},
        {"select Y from (select I as Y from W union all select B from W) d order by Y", AdoType::BigInt,
         {"6", "5000000000"}},
        {"select Y from UF order by Y", AdoType::Double, {"1.25", "2.5"}},
        {"select Y from UB order by Y", AdoType::BigInt, {"1", "5000000000"}},
        {"select (select Max(Y) from (select M as Y from W union all select F from W) d)", AdoType::Double, {"2.5"}},
        {"select (select Min(Y) from (select X as Y from W union all select I from W) d)", AdoType::Integer, {"1"}},
        {"select Sum(Y) from (select X as Y from W union all select I from W) d", AdoType::Integer, {"7"}},
        {"select (select M from W union select F from W where 0 = 1)", AdoType::Double, {"2.5"}},
        {"select (select X from W union select I from W where 0 = 1)", AdoType::Integer, {"1"}},
    });
}

} // namespace
