// Sum and Avg exact where they took doubles: of distinct decimal values, and
// of decimal literals and bound decimals or money. Sum of numeric(p,s) is
// numeric(38,s), Avg numeric(38,max(s,6)) cut toward zero, as the server types
// them. (Answers worked out apart with an exact decimal calculator.)

#include "embedded_fixture.h"

#include "platform/runtime/int128.h"

namespace {

using wd::db::AdoType;
using wd::db::BoundParameter;
using wd::test::EmbeddedFixture;
using wd::test::param;

// The cases are tables of expressions; check runs each one over the four rows that SetUp leaves in
// Valores and compares the text of the value, then the column's declared precision and scale.
class TsqlExactAggregates : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Valores (V numeric(38,10), P numeric(10,2), M money)"));
        // The first two rows are equal, so a Distinct aggregate and a plain one give different
        // answers. For P the distinct values are 10.25, 0.10 and 3.33, which make 13.68. For M a
        // plain Sum would count the largest money twice and leave its range.
        run(QStringLiteral("insert into Valores values (1234567890123456789.0123456789, 10.25, 922337203685477.5807), "
                           "(1234567890123456789.0123456789, 10.25, 922337203685477.5807), "
                           "(0.0000000001, 0.10, -0.0001), (-9876543210987654321.9876543210, 3.33, 0.0001)"));
    }

    struct Case {
        const char *expression; // select <expression> from Valores
        std::vector<BoundParameter> params;
        const char *value;      // every place of the type; " money" after money
        int precision, scale;   // 0, 0: money
    };

    // The value is compared as text with its trailing zeros, so a wrong scale shows even when the
    // number is right.
    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.expression);
            std::vector<BoundParameter> params = c.params;
            wd::db::StatementResult r;
            try {
                // A constant expression is still evaluated over the table's four rows, which is
                // why Sum(1.5) is 6.0.
                r = session->execute(QStringLiteral("select %1 from Valores").arg(QLatin1String(c.expression)), params);
            } catch (const wd::db::DbError &e) {
                // A refused statement fails its own case and the loop goes on, whereas an ASSERT
                // below leaves check and skips the remaining cases.
                ADD_FAILURE() << e.first().description.toStdString();
                continue;
            }
            ASSERT_FALSE(r.resultSets.empty());
            const wd::db::ColumnInfo &column = r.resultSets.back()->columns().at(0);
            std::vector<wd::Variant> row;
            ASSERT_TRUE(r.resultSets.back()->fetch(row));
            const wd::Variant &v = row.at(0);
            QString shown;
            if (v.type() == wd::Variant::Type::Decimal)
                shown = v.toDecimal().toFixedString();
            else if (v.type() == wd::Variant::Type::Currency)
                shown = wd::i128::toDecimalText(v.toCurrency().scaled(), 4, wd::i128::KeepTrailingZeros)
                    + QStringLiteral(" money");
            else
                shown = render(v);
            EXPECT_EQ(shown, QLatin1String(c.value));
            if (c.precision) {
                EXPECT_EQ(column.precision, c.precision);
                EXPECT_EQ(column.numericScale, c.scale);
            }
        }
    }
};

BoundParameter decimalParam(const char *text)
{
    // The parse result is dereferenced unchecked, so the text must be a valid decimal. Its written
    // places matter: the three of 12345678901234567.891 give the scale 3 expected of its Sum.
    return param(wd::Variant(*wd::Decimal::parse(QLatin1String(text))), AdoType::Decimal);
}

TEST_F(TsqlExactAggregates, DistinctSumsAndAveragesOfDecimalsKeepEveryDigit)
{
    // The distinct Sum of V divided by 3 goes on as ...3251028806|67, and the expected last place
    // stays 6: the average is cut, where rounding would give 7.
    check({
        {"Sum(Distinct V)", {}, "-8641975320864197532.9753086420", 38, 10},
        {"Avg(Distinct V)", {}, "-2880658440288065844.3251028806", 38, 10},
        {"Sum(Distinct P)", {}, "13.68", 38, 2},
        {"Avg(Distinct P)", {}, "4.560000", 38, 6},
        {"Sum(V)", {}, "-7407407430740740743.9629629631", 38, 10},
        {"Sum(Distinct Cast(P as decimal(30,5)))", {}, "13.68000", 38, 5},
        {"Sum(Distinct M)", {}, "922337203685477.5807 money", 0, 0},
    });
}

TEST_F(TsqlExactAggregates, SumsOfLiteralsAndBoundValuesAreExact)
{
    // Four times 12345678901234567.891 is 49382715604938271.564, more digits than a double holds.
    // With Distinct the four equal values count once, so 0.1 stays 0.1.
    check({
        {"Sum(1.5)", {}, "6.0", 38, 1},
        {"Avg(1.5)", {}, "1.500000", 38, 6},
        {"Sum(12345678901234567.891)", {}, "49382715604938271.564", 38, 3},
        {"Sum(?)", {decimalParam("12345678901234567.891")}, "49382715604938271.564", 38, 3},
        {"Sum(Distinct ?)", {decimalParam("0.1")}, "0.1", 38, 1},
        {"Sum(?)", {param(wd::Variant(*wd::Currency::parse(QStringLiteral("0.0001"))), AdoType::Currency)},
         "0.0004 money", 0, 0},
    });
}

} // namespace
