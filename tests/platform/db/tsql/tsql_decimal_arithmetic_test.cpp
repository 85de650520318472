// Decimal and money arithmetic as the server types and computes it: decimal
// outranks money, so decimal with money is a decimal of the operator's
// precision and scale (money taken as decimal(19,4)); the value carries the
// result's places (1.50 * 2.25 is 3.3750), a quotient is cut at them, and a
// result beyond its precision raises 8115. Coalesce and Case hold every argument,
// IsNull takes its first argument's type, Round keeps its argument's.

#include "embedded_fixture.h"

#include "platform/runtime/int128.h"

namespace {

using wd::test::EmbeddedFixture;

struct DecimalShown {
    QString value;  // with the type's places
    int precision = 0;
    int scale = 0;
};

class TsqlDecimalArithmetic : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Linhas (N int, Qt numeric(18,3), Preco money, Pequeno smallmoney, Taxa numeric(5,2))"));
        run(QStringLiteral("insert into Linhas values (1, 2.5, 10.1234, 3.5, 23.00)"));
    }

    // The first value of `select <expression> from Linhas` and its column's type.
    DecimalShown shown(const QString &expression)
    {
        std::vector<wd::db::BoundParameter> none;
        auto r = session->execute(QStringLiteral("select ") + expression + QStringLiteral(" from Linhas"), none);
        DecimalShown out;
        EXPECT_FALSE(r.resultSets.empty());
        if (r.resultSets.empty())
            return out;
        const wd::db::ColumnInfo &c = r.resultSets.back()->columns().at(0);
        out.precision = c.precision;
        out.scale = c.numericScale;
        std::vector<wd::Variant> row;
        EXPECT_TRUE(r.resultSets.back()->fetch(row));
        if (row.empty())
            return out;
        const wd::Variant &v = row.front();
        if (v.type() == wd::Variant::Type::Decimal)
            out.value = v.toDecimal().toFixedString();
        else if (v.type() == wd::Variant::Type::Currency)
            out.value = wd::i128::toDecimalText(v.toCurrency().scaled(), 4, wd::i128::KeepTrailingZeros) + QStringLiteral(" money");
        else
            out.value = render(v);
        return out;
    }

    struct Case {
        const char *expression;
        const char *value;
        int precision, scale; // 0, 0: not a decimal
    };

    void check(const Case *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const Case &c = cases[i];
            SCOPED_TRACE(c.expression);
            DecimalShown s;
            try {
                s = shown(QString::fromLatin1(c.expression));
            } catch (const wd::db::DbError &e) {
                ADD_FAILURE() << e.first().description.toStdString();
                continue;
            }
            EXPECT_EQ(s.value, QString::fromLatin1(c.value));
            if (c.precision) {
                EXPECT_EQ(s.precision, c.precision);
                EXPECT_EQ(s.scale, c.scale);
            }
        }
    }
};

TEST_F(TsqlDecimalArithmetic, OperatorsGiveTheServersTypeAndPlaces)
{
    const Case cases[] = {
        {"1.50 * 2.25", "3.3750", 7, 4},
        {"1.5 + 2", "3.5", 12, 1},
        {"10 * 1.5", "15.0", 13, 1},
        {"2.0 / 3", "0.666666666666", 13, 12},
        {"2 / 3.0", "0.666666", 17, 6},       // cut, not rounded
        {"-2 / 3.0", "-0.666666", 17, 6},
        {"0.3 / 0.1", "3.000000", 7, 6},      // exact: no double's 2.9999...
        {"Cast(5.5 as numeric(5,2)) % 2", "1.50", 5, 2},
        {"Cast(-7.5 as numeric(4,1)) % 2", "-1.5", 4, 1},
        {"Cast(1 as numeric(38,10)) * Cast(1 as numeric(38,10))", "1.000000", 38, 6},
        {"Cast(1 as numeric(38,10)) / 3", "0.3333333333", 38, 10},
        {"Qt * Taxa", "57.50000", 24, 5},
        {"Qt - 0.0005", "2.4995", 20, 4},
        {"-Taxa * 2", "-46.00", 16, 2},
        {"N + Taxa", "24.00", 13, 2},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlDecimalArithmetic, DecimalWithMoneyIsADecimalAndMoneyWithMoneyStaysMoney)
{
    const Case cases[] = {
        {"Preco * 1.5", "15.18510", 22, 5},               // the scale adds up: no digit lost
        {"1.5 * Preco", "15.18510", 22, 5},
        {"Preco * Qt", "25.3085000", 38, 7},
        {"Preco + 0.25", "10.3734", 20, 4},
        {"Preco / 2.0", "5.0617000", 23, 7},
        {"Pequeno * 0.5", "1.75000", 12, 5},              // smallmoney as decimal(10,4)
        {"Preco * 2", "20.2468 money", 0, 0},
        {"Preco + Pequeno", "13.6234 money", 0, 0},
        {"Preco * Preco", "102.4832 money", 0, 0},
        {"Cast(2.3333 as money) * 1.5", "3.49995", 22, 5},
        {"Cast(123456789012.3456 as money) * 2.00", "246913578024.691200", 23, 6}, // 16 digits, each kept
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlDecimalArithmetic, ResultsBeyondTheirTypeOrByZeroFail)
{
    const struct {
        const char *expression;
        long error;
    } cases[] = {
        {"select 12345678901234567890123456789012345678 * 10", 8115},
        {"select Cast(12345678901234567890123456789012 as numeric(32,0)) * 1000000.0", 8115},
        {"select 1.5 / 0", 8134},
        {"select Qt % 0.0 from Linhas", 8134},
        {"select Preco / Cast(0 as numeric(5,2)) from Linhas", 8134},
        {"select 1.5 * 2", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(errorOf(QString::fromLatin1(c.expression)).nativeError, c.error);
    }
    // A failed update writes nothing.
    EXPECT_EQ(errorOf(QStringLiteral("update Linhas set Taxa = Taxa * 100.0")).nativeError, 8115);
    EXPECT_EQ(shown(QStringLiteral("Taxa")).value, QStringLiteral("23.00"));
}

TEST_F(TsqlDecimalArithmetic, CoalesceIsNullAndRoundTakeTheServersTypes)
{
    const Case cases[] = {
        {"Coalesce(Null, 1, 2.5)", "1.0", 11, 1},       // int and decimal(2,1): the fraction kept
        {"Coalesce(Null, Taxa, N)", "23.00", 12, 2},
        {"Coalesce(Null, Preco, 1.5)", "10.1234", 19, 4}, // money and a decimal: a decimal
        {"Case when N = 1 then 0 else 1.5 end", "0.0", 11, 1},  // Case too: every branch held
        {"Case when N = 2 then 12.345 else Taxa end", "23.000", 6, 3},
        {"IsNull(Cast(Null as numeric(5,1)), 2.25)", "2.3", 5, 1},
        {"IsNull(Taxa, 1.005)", "23.00", 5, 2},
        {"Round(9.94, 1)", "9.90", 3, 2},
        {"Round(12.345, 2)", "12.350", 5, 3},
        {"Round(Taxa, -1)", "20.00", 5, 2},
        {"Round(Preco, 2)", "10.1200 money", 0, 0},
        {"Sum(Taxa)", "23.00", 38, 2},
        {"Avg(Taxa)", "23.000000", 38, 6},             // at least six places
        {"Avg(Taxa / 3)", "7.6666666666666", 38, 13},
    };
    check(cases, std::size(cases));
    EXPECT_EQ(errorOf(QStringLiteral("select Round(9.99, 1)")).nativeError, 8115);
    EXPECT_EQ(errorOf(QStringLiteral("select IsNull(Cast(Null as numeric(3,1)), 123.4)")).nativeError, 8115);
}

TEST_F(TsqlDecimalArithmetic, TextsOfOneShapeKeepTheirLiteralsTypes)
{
    // The same text but for its literals shares a translation only where the
    // literals have the same digits and places.
    const struct {
        const char *text;
        const char *value; // nullptr: 8115
    } texts[] = {
        {"select 1.5 * 2", "3.0"},           {"select 12.25 * 2", "24.50"},
        {"select 1.5 * 2", "3.0"},           {"select 0.05 * 2", "0.10"},
        {"select Round(9.94, 1)", "9.90"},   {"select Round(12.345, 2)", "12.350"},
        {"select Round(0.5, 0)", nullptr},   {"select Round(9.94, 1)", "9.90"},
        {"select Round(2.5, 0)", "3.0"},     {"select Round(9.5, 0)", nullptr},
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(t.text);
        const QString text = QString::fromLatin1(t.text);
        if (!t.value) {
            EXPECT_EQ(errorOf(text).nativeError, 8115);
            continue;
        }
        std::vector<wd::db::BoundParameter> none;
        auto r = session->execute(text, none);
        std::vector<wd::Variant> row;
        ASSERT_TRUE(r.resultSets.back()->fetch(row));
        EXPECT_EQ(row.front().toDecimal().toFixedString(), QString::fromLatin1(t.value));
    }
}

TEST_F(TsqlDecimalArithmetic, DecimalResultsCompareAndWriteAsNumbers)
{
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Linhas where Preco * 1.5 > 15.185 and Qt * Taxa = 57.5")),
              (std::vector<QStringList>{{QStringLiteral("1")}}));
    run(QStringLiteral("update Linhas set Preco = Preco * 1.5, Taxa = Qt / 4"));
    EXPECT_EQ(shown(QStringLiteral("Preco")).value, QStringLiteral("15.1851 money"));
    EXPECT_EQ(shown(QStringLiteral("Taxa")).value, QStringLiteral("0.63"));
}

} // namespace
