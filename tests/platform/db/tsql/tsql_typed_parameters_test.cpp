// A "?" in arithmetic beside a decimal or money is typed by its bound value,
// as the server types a parameter: a Decimal as numeric of its digits and
// places (or of the precision and scale it is declared with), Currency as
// money. The arithmetic is then exact and of the server's result type; the
// same text bound with other types is translated for them.
// (Answers worked out apart with an exact decimal calculator.)

#include "embedded_fixture.h"

#include "platform/runtime/int128.h"

namespace {

using wd::db::AdoType;
using wd::db::BoundParameter;
using wd::test::EmbeddedFixture;
using wd::test::param;

BoundParameter decimalParam(const char *text, int precision = 0, int scale = 0)
{
    BoundParameter p = param(wd::Variant(*wd::Decimal::parse(QLatin1String(text))), AdoType::Decimal);
    p.precision = precision;
    p.numericScale = scale;
    return p;
}

BoundParameter moneyParam(const char *text)
{
    return param(wd::Variant(*wd::Currency::parse(QLatin1String(text))), AdoType::Currency);
}

BoundParameter longParam(int v)
{
    return param(wd::Variant(v), AdoType::Integer);
}

BoundParameter bigIntParam(qint64 v)
{
    return param(wd::Variant(v), AdoType::BigInt);
}

class TsqlTypedParameters : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Saldos (K int, D numeric(38,10), M money, N numeric(18,4))"));
        run(QStringLiteral("insert into Saldos values (1, 1234567890123456789.0123456789, 922337203685477.5807, "
                           "12345678901234.5678), (2, -0.0000000001, -0.0001, 0)"));
    }

    struct Shown {
        QString value; // every place of the type; " money" after money
        int precision = 0;
        int scale = 0;
    };

    Shown shown(const QString &text, std::vector<BoundParameter> params)
    {
        auto r = session->execute(text, params);
        Shown out;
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
            out.value = wd::i128::toDecimalText(v.toCurrency().scaled(), 4, wd::i128::KeepTrailingZeros)
                + QStringLiteral(" money");
        else
            out.value = render(v);
        return out;
    }

    long errorOf(const QString &text, std::vector<BoundParameter> params)
    {
        try {
            session->execute(text, params);
        } catch (const wd::db::DbError &e) {
            return e.first().nativeError;
        }
        return 0;
    }

    struct Case {
        const char *expression; // after "select "
        std::vector<BoundParameter> params;
        const char *value;      // nullptr: the statement fails with 8115
        int precision, scale;   // 0, 0: money
    };

    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.expression);
            const QString text = QStringLiteral("select ") + QString::fromLatin1(c.expression);
            if (!c.value) {
                EXPECT_EQ(errorOf(text, c.params), 8115);
                continue;
            }
            Shown s;
            try {
                s = shown(text, c.params);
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

TEST_F(TsqlTypedParameters, ArithmeticWithABoundDecimalOrMoneyIsExactOfTheServersType)
{
    const std::vector<Case> cases = {
        // A decimal parameter is numeric of its digits and places: 0.0001 is (4,4).
        {"Cast(12345678901234.5678 as decimal(38,4)) + ?", {decimalParam("0.0001")}, "12345678901234.5679", 38, 4},
        {"Cast(1234567890.12345678 as decimal(18,8)) * ?", {decimalParam("1234567.891")},
         "1524157876406035.76651425098", 29, 11},
        // (4,2) / int: the scale max(6, 2 + 10 + 1), the quotient cut there.
        {"? / 3", {decimalParam("10.00")}, "3.3333333333333", 15, 13},
        // More digits than a double keeps, on either side.
        {"? - Cast(0.00000000000000000001 as decimal(38,20))", {decimalParam("1234567890.123456789012345678")},
         "1234567890.1234567890123456780", 38, 19},
        // Declared numeric(18,4): that type, not the value's.
        {"? + 0.1", {decimalParam("1.5", 18, 4)}, "1.6000", 19, 4},
        // A declared type that cannot hold the value gives way to the value's.
        {"? + 0.1", {decimalParam("123.45", 3, 1)}, "123.55", 6, 2},
        // Money: with money or an integer it stays money.
        {"Cast(922337203685477.5807 as money) - ?", {moneyParam("0.0001")}, "922337203685477.5806 money", 0, 0},
        {"? * 2", {moneyParam("12345678901.2345")}, "24691357802.4690 money", 0, 0},
        {"? - ?", {moneyParam("922337203685477.5807"), moneyParam("-0.0001")}, nullptr, 0, 0},
        // Beside a decimal, money is (19,4): the result a decimal.
        {"? + Cast(0.00001 as decimal(10,5))", {moneyParam("1.2345")}, "1.23451", 21, 5},
        {"? * ?", {moneyParam("1.5"), decimalParam("0.333")}, "0.4995000", 23, 7},
        // An int parameter beside a decimal parameter is decimal(10,0).
        {"? * ?", {decimalParam("2.5"), longParam(3)}, "7.5", 13, 1},
        // Alone beside a decimal too: int as decimal(10,0), bigint as decimal(19,0).
        {"Cast(1.5 as decimal(5,1)) * ?", {longParam(3)}, "4.5", 16, 1},
        {"Cast(1.5 as decimal(5,1)) * ?", {bigIntParam(3)}, "4.5", 25, 1},
        {"? + Cast(0.5 as decimal(2,1))", {bigIntParam(9223372036854775807)}, "9223372036854775807.5", 21, 1},
        // Beyond the result type: 8115, not a rounded double.
        {"Cast(99999999999999999999999999999999999999 as decimal(38,0)) + ?", {decimalParam("1")}, nullptr, 0, 0},
    };
    check(cases);
}

TEST_F(TsqlTypedParameters, ColumnsUpdatedAndFilteredByBoundValuesExactly)
{
    // D - (10,10) is numeric(38,9), the difference rounded at nine places:
    // ...0123456788 is ...012345679 (kept as ...0123456790).
    EXPECT_EQ(run(*session, QStringLiteral("update Saldos set D = D - ?, M = M - ?, N = N * 1 + ? where K = ?"),
                  {decimalParam("0.0000000001"), moneyParam("0.0001"), decimalParam("0.0001"), longParam(1)}),
              1);
    EXPECT_EQ(rows(QStringLiteral("select D, M, N from Saldos where K = 1")),
              (std::vector<QStringList>{{QStringLiteral("1234567890123456789.012345679"),
                                         QStringLiteral("922337203685477.5806"), QStringLiteral("12345678901234.5679")}}));
    // D * 1 is numeric(38,8): 1234567890123456789.01234568, one above the first bound value only.
    const QString filtered = QStringLiteral("select K from Saldos where D * ? > ? order by K");
    EXPECT_EQ(rows(*session, filtered, {decimalParam("1"), decimalParam("1234567890123456789.01234567")}),
              (std::vector<QStringList>{{QStringLiteral("1")}}));
    EXPECT_EQ(rows(*session, filtered, {decimalParam("1"), decimalParam("1234567890123456789.01234568")}),
              (std::vector<QStringList>{}));
    EXPECT_EQ(rows(*session, QStringLiteral("select K from Saldos where M + ? = ?"),
                   {moneyParam("-0.0001"), moneyParam("922337203685477.5805")}),
              (std::vector<QStringList>{{QStringLiteral("1")}}));
}

TEST_F(TsqlTypedParameters, OneTextBoundWithOtherTypesIsTranslatedForEach)
{
    // With a literal (run by its shape) and without (run by its text).
    for (const char *text : {"select ? + Cast(1 as decimal(5,2))", "select ? + N from Saldos where M < N"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromLatin1(text);
        const bool literal = t.contains(QLatin1String("Cast"));
        for (int round = 0; round < 2; ++round) {
            Shown s = shown(t, {decimalParam("1.5")});
            EXPECT_EQ(s.value, QLatin1String(literal ? "2.50" : "1.5000"));
            EXPECT_EQ(s.scale, literal ? 2 : 4);
            s = shown(t, {moneyParam("1.5")});
            EXPECT_EQ(s.value, QLatin1String(literal ? "2.5000" : "1.5000"));
            EXPECT_EQ(s.precision, 20);
            s = shown(t, {decimalParam("1.25", 10, 3)});
            EXPECT_EQ(s.value, QLatin1String(literal ? "2.250" : "1.2500"));
            EXPECT_EQ(s.scale, literal ? 3 : 4);
        }
    }
}

} // namespace
