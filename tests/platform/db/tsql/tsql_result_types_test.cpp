// Result types of Case, Cast, Convert, IsNull, Sum and Abs as the server's
// rules give them, each answer worked out here from those rules:
// - a Case (and Coalesce) has the highest type of its branches: a number
//   outranks varchar, so a text branch is converted to the number's type
//   when it is the one chosen (245 for a text that is no int or bit, 8114
//   for float and decimal, 235 for money);
// - char(n) and nchar(n) are padded with blanks to n (Len leaves trailing
//   blanks out, DataLength counts them);
// - a number made a text too short for it: an int, smallint or tinyint made
//   char or varchar gives "*", made nchar or nvarchar raises 8115; money,
//   decimal and float made any text too short raise 8115; other values are cut;
// - IsNull's replacement takes its first argument's type the same way;
// - Sum of int is int (8115 past its range), of bigint bigint; Abs of int,
//   smallint and tinyint is int, of bigint bigint, of decimal(p,s)
//   decimal(38,s), of money and smallmoney money, of float, real and bit float.

#include "embedded_fixture.h"

#include <limits>

namespace {

using wd::db::AdoType;
using wd::db::BoundParameter;
using wd::test::EmbeddedFixture;
using wd::test::param;

struct Typed {
    QString value;  // as render() writes it; empty when it failed
    long error = 0; // the native error it failed with
    AdoType type = AdoType::Variant;
    int precision = 0;
    int scale = 0;
};

struct TypeCase {
    const char *expression; // after "select "
    const char *value;      // nullptr: it fails with `error`
    long error = 0;
};

class TsqlResultTypes : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Tipos (K int, Nome varchar(10), V varchar(2) null, C char(5) null, "
                           "N nvarchar(2) null)"));
        run(QStringLiteral("insert into Tipos values (1, '10', null, null, null), (2, 'dez', 'ab', 'xy', N'cd')"));
    }

    Typed answer(const QString &text, std::vector<BoundParameter> params = {})
    {
        Typed out;
        try {
            auto r = session->execute(text, params);
            if (r.resultSets.empty()) {
                ADD_FAILURE() << "no rows: " << text.toStdString();
                return out;
            }
            const wd::db::ColumnInfo &c = r.resultSets.back()->columns().at(0);
            out.type = c.type;
            out.precision = c.precision;
            out.scale = c.numericScale;
            std::vector<wd::Variant> row;
            if (r.resultSets.back()->fetch(row) && !row.empty())
                out.value = render(row.front());
        } catch (const wd::db::DbError &e) {
            out.error = e.first().nativeError;
        }
        return out;
    }

    void check(const std::vector<TypeCase> &cases, const QString &from = QString())
    {
        for (const TypeCase &c : cases) {
            const QString text = QStringLiteral("select %1%2").arg(QLatin1String(c.expression), from);
            SCOPED_TRACE(text.toStdString());
            const Typed a = answer(text);
            if (!c.value) {
                EXPECT_EQ(a.error, c.error);
                continue;
            }
            EXPECT_EQ(a.error, 0);
            EXPECT_EQ(a.value, QString::fromUtf8(c.value));
        }
    }
};

TEST_F(TsqlResultTypes, ACaseOfTextsAndNumbersHasTheNumbersType)
{
    check({
        {"case when 1=1 then 'abc' else 5 end", nullptr, 245},
        {"case when 1=0 then 'abc' else 5 end", "5"},
        // int + varchar is int: 12 + 1, not the texts joined.
        {"case when 1=1 then '12' else 5 end + '1'", "13"},
        {"case when 1=1 then '1.5' else 5 end", nullptr, 245},
        {"case when 1=1 then ' 3 ' else 1e0 end * 2", "6"},
        {"case when 1=1 then 'x' else 1e0 end", nullptr, 8114},
        {"case when 1=1 then 'x' else 2.5 end", nullptr, 8114},
        {"case when 1=1 then 'x' else Cast(1 as money) end", nullptr, 235},
        {"case when 1=1 then '1' else Cast(0 as bit) end", "True"}, // bit outranks varchar
        {"case when 1=1 then 'x' else Cast(0 as bit) end", nullptr, 245},
        {"case when 1=1 then '4' when 1=0 then null else 1 end - 1", "3"},
        {"case 2 when 1 then 'um' when 2 then '2' else 0 end + '0'", "2"},
        // Texts alone stay texts.
        {"case when 1=1 then 'a' else 'b' end + '1'", "a1"},
        {"case when 1=0 then null else 'x' end", "x"},
    });
    // A date outranks a text too: 241 for a text that is no date.
    check({
        {"case when 1=1 then 'abc' else Cast('2024-01-01' as datetime) end", nullptr, 241},
        {"Convert(varchar(23), case when 1=1 then '20240102' else Cast('2024-01-01' as datetime) end, 121)",
         "2024-01-02 00:00:00.000"},
        {"Convert(varchar(23), case when 1=1 then '20240102 10:20:31' else Cast('2024-01-01' as smalldatetime) end, 121)",
         "2024-01-02 10:21:00.000"}, // smalldatetime: to the minute
        {"Convert(varchar(23), Coalesce('2024-03-05 10:20:30.251', Cast('2024-01-01' as datetime)), 121)",
         "2024-03-05 10:20:30.250"}, // datetime: to .000, .003 or .007
    });
    // Coalesce is a Case of its arguments.
    check({
        {"Coalesce('abc', 5)", nullptr, 245},
        {"Coalesce('12', 5) + '1'", "13"},
        {"Coalesce(null, '3', 1e0) * 2", "6"},
        {"Coalesce('a', 'b') + '1'", "a1"},
    });
    // A decimal's type: 2.50 is numeric(3,2), '7' made 7.00.
    const Typed d = answer(QStringLiteral("select case when 1=1 then '7' else 2.50 end"));
    EXPECT_EQ(d.type, AdoType::Numeric);
    EXPECT_EQ(d.scale, 2);
    EXPECT_EQ(d.value, QStringLiteral("7"));
    EXPECT_EQ(answer(QStringLiteral("select case when 1=1 then '7' else 2.50 end * 100")).value, QStringLiteral("700"));
    // A text column's value converted row by row: '10' is 10, 'dez' no int.
    EXPECT_EQ(answer(QStringLiteral("select case when K=1 then Nome else K end + 1 from Tipos where K=1")).value,
              QStringLiteral("11"));
    EXPECT_EQ(answer(QStringLiteral("select case when K=1 then K else Nome end from Tipos where K=2")).error, 245);
    EXPECT_EQ(answer(QStringLiteral("select case when K=1 then Nome else K end from Tipos where K=2")).value,
              QStringLiteral("2"));
}

TEST_F(TsqlResultTypes, CharAndNcharArePaddedToTheirLength)
{
    check({
        {"Cast('ab' as char(5)) + '|'", "ab   |"},
        {"Len(Cast('ab' as char(5)))", "2"},
        {"DataLength(Cast('ab' as char(5)))", "5"},
        {"Convert(char(5), 'ab') + '|'", "ab   |"},
        {"DataLength(Convert(nchar(4), 'ab'))", "8"},
        {"Cast(N'x' as nchar(3)) + '|'", "x  |"},
        {"Cast('abcdef' as char(3)) + '|'", "abc|"},
        {"Cast(12 as char(4)) + '|'", "12  |"},
        {"Cast('ab' as varchar(5)) + '|'", "ab|"},
        {"Convert(char, 'ab') + '|'", "ab                            |"}, // thirty when no length is given
    });
}

TEST_F(TsqlResultTypes, ANumberTooLongForItsTextIsAStarOrAnOverflow)
{
    check({
        {"Cast(12345 as varchar(2))", "*"},
        {"Cast(12345 as char(2)) + '|'", "* |"},
        {"Cast(-5 as varchar(1))", "*"},
        {"Cast(Cast(12345 as smallint) as varchar(4))", "*"},
        {"Cast(Cast(200 as tinyint) as char(2)) + '|'", "* |"},
        {"Cast(12345 as varchar(5))", "12345"},
        {"Cast(12345 as nvarchar(2))", nullptr, 8115},
        {"Cast(12345 as nchar(4))", nullptr, 8115},
        {"Cast(12345 as nvarchar(5))", "12345"},
        {"Cast(1.5 as varchar(2))", nullptr, 8115},
        {"Cast(1.5 as varchar(3))", "1.5"},
        {"Cast(Cast(123.45 as money) as varchar(5))", nullptr, 8115},
        {"Cast(Cast(123.45 as money) as varchar(6))", "123.45"},
        {"Convert(nvarchar(3), Cast(123.45 as smallmoney))", nullptr, 8115},
        {"Cast(1.5e0 as varchar(2))", nullptr, 8115},
        {"Cast(Cast(2.5 as real) as char(2))", nullptr, 8115},
        {"Cast(Cast(12.5 as decimal(9,1)) as varchar(3))", nullptr, 8115},
        {"Cast(Cast(12 as decimal(9,0)) as varchar(1))", nullptr, 8115},
        // Texts and dates are cut.
        {"Cast('abcdef' as varchar(2))", "ab"},
        {"Cast(Cast('2024-03-05' as datetime) as varchar(3))", "Mar"},
    });
}

TEST_F(TsqlResultTypes, IsNullMakesItsReplacementOfTheFirstArgumentsType)
{
    check({
              {"IsNull(V, 12345)", "*"},
              {"IsNull(V, 12)", "12"},
              {"IsNull(V, 1.25)", nullptr, 8115},
              {"IsNull(V, Cast(1 as money))", nullptr, 8115},
              {"IsNull(V, 'abcd')", "ab"},
              {"IsNull(N, 12345)", nullptr, 8115},
              {"IsNull(C, 'ab') + '|'", "ab   |"},
              {"IsNull(C, 7) + '|'", "7    |"},
          },
          QStringLiteral(" from Tipos where K=1"));
    // A value present is kept as it is.
    check({{"IsNull(V, 12345)", "ab"}, {"IsNull(N, 12345)", "cd"}}, QStringLiteral(" from Tipos where K=2"));
}

TEST_F(TsqlResultTypes, SumAndAbsOfABoundIntegerHaveItsType)
{
    const auto sum = [&](const BoundParameter &p) { return answer(QStringLiteral("select Sum(?) from Tipos"), {p}); };
    const auto intParam = [](int v) { return param(wd::Variant(v), AdoType::Integer); };
    const auto bigParam = [](qint64 v) { return param(wd::Variant(v), AdoType::BigInt); };

    // Two rows: twice the value.
    EXPECT_EQ(sum(intParam(5)).value, QStringLiteral("10"));
    EXPECT_EQ(sum(intParam(5)).type, AdoType::Integer);
    EXPECT_EQ(sum(intParam(2147483647)).error, 8115);
    EXPECT_EQ(sum(intParam(-1073741824)).value, QStringLiteral("-2147483648"));
    EXPECT_EQ(sum(bigParam(2147483647)).value, QStringLiteral("4294967294"));
    EXPECT_EQ(sum(bigParam(2147483647)).type, AdoType::BigInt);
    EXPECT_EQ(sum(bigParam(4611686018427387904)).error, 8115);

    const auto abs = [&](const BoundParameter &p) { return answer(QStringLiteral("select Abs(?)"), {p}); };
    EXPECT_EQ(abs(intParam(-5)).value, QStringLiteral("5"));
    EXPECT_EQ(abs(intParam(-5)).type, AdoType::Integer);
    EXPECT_EQ(abs(intParam(-2147483647 - 1)).error, 8115);
    EXPECT_EQ(abs(bigParam(-2147483648LL)).value, QStringLiteral("2147483648"));
    EXPECT_EQ(abs(bigParam(-2147483648LL)).type, AdoType::BigInt);
    EXPECT_EQ(abs(bigParam(std::numeric_limits<qint64>::min())).error, 8115);
}

TEST_F(TsqlResultTypes, AbsHasTheTypeOfItsArgumentsFamily)
{
    const struct {
        const char *expression;
        const char *value;
        AdoType type;
        int precision, scale; // 0: not checked
    } cases[] = {
        {"Abs(Cast(-32768 as smallint))", "32768", AdoType::Integer, 0, 0},
        {"Abs(Cast(255 as tinyint))", "255", AdoType::Integer, 0, 0},
        {"Abs(-2147483647)", "2147483647", AdoType::Integer, 0, 0},
        {"Abs(Cast(-2147483648 as bigint))", "2147483648", AdoType::BigInt, 0, 0},
        {"Abs(Cast(-1.5 as decimal(5,1)))", "1.5", AdoType::Numeric, 38, 1},
        {"Abs(-1.25)", "1.25", AdoType::Numeric, 38, 2},
        {"Abs(Cast(-3 as smallmoney))", "3", AdoType::Currency, 0, 0},
        {"Abs(Cast(-2.5 as real))", "2.5", AdoType::Double, 0, 0},
        {"Abs(Cast(1 as bit))", "1", AdoType::Double, 0, 0},
        {"Abs(-2.5e0)", "2.5", AdoType::Double, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        const Typed a = answer(QStringLiteral("select ") + QLatin1String(c.expression));
        EXPECT_EQ(a.error, 0);
        EXPECT_EQ(a.value, QLatin1String(c.value));
        EXPECT_EQ(a.type, c.type);
        if (c.precision) {
            EXPECT_EQ(a.precision, c.precision);
            EXPECT_EQ(a.scale, c.scale);
        }
    }
    // -1 is no tinyint: the Cast fails before Abs.
    EXPECT_EQ(answer(QStringLiteral("select Abs(Cast(-1 as tinyint))")).error, 220);
}

} // namespace
