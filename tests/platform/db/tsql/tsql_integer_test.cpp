// Integer arithmetic as the server types and checks it: int op int is int
// (smallint, tinyint and bit are made int first), bigint when either side is
// bigint; a literal is int when it fits, else bigint. A result beyond its type
// at any step raises 8115 and the statement gives nothing; conversions to a
// narrower type raise 220 (smallint, tinyint), 232 (from float) or 8115.

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;

struct IntegerCase {
    const char *expression;
    const char *value;  // nullptr: the error below
    // Read only when value is nullptr; the cases with a value leave it 0.
    long error;
};

// Each case is a full statement paired with its first value or its error number, and check() runs
// a table of them against Limites.
class TsqlInteger : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Limites (N int, I int, B bigint, S smallint, T tinyint, F float, M money)"));
        // The two rows stand at the upper and lower limit of the integer columns, so a single step
        // outward overflows. F holds 3e9, beyond int, and a negative fraction; M holds the two
        // halves that tell rounding from truncation.
        run(QStringLiteral("insert into Limites values (1, 2147483647, 9223372036854775807, 32767, 255, 3e9, 2.5), "
                           "(2, -2147483648, -9223372036854775808, -32768, 0, -1.5, -2.5)"));
    }

    void check(const IntegerCase *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const IntegerCase &c = cases[i];
            const QString text = QString::fromLatin1(c.expression);
            SCOPED_TRACE(text.toStdString());
            if (c.value) {
                // Only the first column of a single row is compared, so for a statement with two
                // columns, such as 7 / 2, 7 % 3, the second just has to run.
                const auto got = rows(text);
                // A failure here leaves check() and skips the remaining cases of the table, since
                // there would be no front() to read.
                ASSERT_EQ(got.size(), 1u);
                EXPECT_EQ(got.front().value(0), QString::fromLatin1(c.value));
            } else {
                // errorOf runs the statement itself and yields the error it raised, of which just
                // the number is compared.
                EXPECT_EQ(errorOf(text).nativeError, c.error);
            }
        }
    }
};

TEST_F(TsqlInteger, LiteralsOverflowTheirType)
{
    // The cases come largely in pairs on both sides of a limit: 65536 * 32767 is 2147418112 and
    // fits, 65536 * 32768 is 2^31 and does not. 2147483648 + 1 succeeds because its first literal
    // is already a bigint. Out of int's range, a cast raises 8115 from an integer but 232 from a
    // float.
    const IntegerCase cases[] = {
        {"select 2147483646 + 1", "2147483647", 0},
        {"select 2147483647 + 1", nullptr, 8115},
        {"select -2147483647 - 1", "-2147483648", 0},
        {"select -2147483647 - 2", nullptr, 8115},
        {"select 65536 * 32767", "2147418112", 0},
        {"select 65536 * 32768", nullptr, 8115},
        {"select 2147483648 + 1", "2147483649", 0},
        {"select 9223372036854775806 + 1", "9223372036854775807", 0},
        {"select 9223372036854775807 + 1", nullptr, 8115},
        {"select 9223372036854775807 * 2", nullptr, 8115},
        {"select -9223372036854775808", "-9223372036854775808", 0},
        {"select -9223372036854775808 - 1", nullptr, 8115},
        {"select -(-9223372036854775807 - 1)", nullptr, 8115},
        {"select 7 / 2, 7 % 3", "3", 0},
        {"select -7 / 2", "-3", 0},
        {"select 1 / 0", nullptr, 8134},
        {"select 1 % 0", nullptr, 8134},
        {"select Cast(2147483647 as bigint) + 1", "2147483648", 0},
        {"select Cast(300 as tinyint)", nullptr, 220},
        {"select Cast(-1 as tinyint)", nullptr, 220},
        {"select Cast(40000 as smallint)", nullptr, 220},
        {"select Cast(255 as tinyint)", "255", 0},
        {"select Cast(3000000000 as int)", nullptr, 8115},
        {"select Cast(3e9 as int)", nullptr, 232},
        {"select Cast(2.9e0 as int)", "2", 0},
        {"select Cast(-2.9 as int)", "-2", 0},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlInteger, ColumnsOfEachTypeOverflowAtEachStep)
{
    // I - 1 + 1 and I + 1 - 1 have the same sum, yet only the second overflows, at its first step.
    // The unfiltered second table pairs row 1 with both its rows, so the Sum counts 2147483647
    // twice and overflows; with L2.N = 1 it counts it once. As an int the float -1.5 is cut to -1,
    // while the money -2.5 is rounded to -3.
    const IntegerCase cases[] = {
        // int
        {"select I + 1 from Limites where N = 1", nullptr, 8115},
        {"select I - 1 from Limites where N = 2", nullptr, 8115},
        {"select I * 2 from Limites where N = 1", nullptr, 8115},
        {"select I / -1 from Limites where N = 2", nullptr, 8115},
        {"select I % -1 from Limites where N = 2", "0", 0},
        {"select -I from Limites where N = 2", nullptr, 8115},
        {"select -I from Limites where N = 1", "-2147483647", 0},
        {"select Abs(I) from Limites where N = 2", nullptr, 8115},
        {"select Abs(I) from Limites where N = 1", "2147483647", 0},
        {"select Sum(Limites.I) from Limites, Limites L2 where Limites.N = 1", nullptr, 8115},
        {"select Sum(Limites.I) from Limites, Limites L2 where Limites.N = 1 and L2.N = 1", "2147483647", 0},
        {"select Sum(I + 0) from Limites", "-1", 0},
        {"select I - 1 + 1 from Limites where N = 1", "2147483647", 0},
        {"select I + 1 - 1 from Limites where N = 1", nullptr, 8115},
        // bigint: a side of bigint makes the whole bigint
        {"select Cast(I as bigint) + 1 from Limites where N = 1", "2147483648", 0},
        {"select B + 1 from Limites where N = 1", nullptr, 8115},
        {"select B - 1 from Limites where N = 2", nullptr, 8115},
        {"select B * 2 from Limites where N = 1", nullptr, 8115},
        {"select B / -1 from Limites where N = 2", nullptr, 8115},
        {"select B % -1 from Limites where N = 2", "0", 0},
        {"select -B from Limites where N = 2", nullptr, 8115},
        {"select Abs(B) from Limites where N = 2", nullptr, 8115},
        {"select Sum(B) from Limites where N = 1", "9223372036854775807", 0},
        {"select I + B from Limites where N = 2", nullptr, 8115},
        // smallint and tinyint are made int
        {"select S + 1 from Limites where N = 1", "32768", 0},
        {"select S * S from Limites where N = 1", "1073676289", 0},
        {"select S * S * S from Limites where N = 1", nullptr, 8115},
        {"select T + T from Limites where N = 1", "510", 0},
        {"select T - 1 from Limites where N = 2", "-1", 0},
        // conversions
        {"select Cast(I as smallint) from Limites where N = 1", nullptr, 220},
        {"select Cast(S as tinyint) from Limites where N = 1", nullptr, 220},
        {"select Cast(B as int) from Limites where N = 1", nullptr, 8115},
        {"select Cast(F as int) from Limites where N = 1", nullptr, 232},
        {"select Cast(F as int) from Limites where N = 2", "-1", 0},
        // money made an integer is rounded, half away from zero
        {"select Cast(M as int) from Limites where N = 1", "3", 0},
        {"select Cast(M as int) from Limites where N = 2", "-3", 0},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlInteger, AnOverflowingUpdateChangesNothing)
{
    // Without a where clause row 1 overflows while row 2 would merely become -2147483647; the
    // check after it shows that row 2 was not written either.
    EXPECT_EQ(errorOf(QStringLiteral("update Limites set I = I + 1")).nativeError, 8115);
    EXPECT_EQ(rows(QStringLiteral("select I from Limites order by N")),
              (std::vector<QStringList>{{QStringLiteral("2147483647")}, {QStringLiteral("-2147483648")}}));
    // 255 + 1 is an int sum and gives 256 without overflow; it is storing it in the tinyint column
    // that fails, hence 220 and not 8115.
    EXPECT_EQ(errorOf(QStringLiteral("insert into Limites (N, T) values (3, 255 + 1)")).nativeError, 220);
    EXPECT_EQ(count(QStringLiteral("Limites")), 2);
}

TEST_F(TsqlInteger, TheSameShapeWithALiteralOfAnotherTypeIsTypedAgain)
{
    // The first text's translation is kept for its shape: a literal past int's
    // range makes the sum bigint, not an int that overflows.
    EXPECT_EQ(rows(QStringLiteral("select N + 5 from Limites where N = 1")).front().value(0), QStringLiteral("6"));
    // Must run after the statement above, which differs from it in the literal alone; run first,
    // it would find no int translation to be mistaken for its own.
    EXPECT_EQ(rows(QStringLiteral("select N + 3000000000 from Limites where N = 1")).front().value(0),
              QStringLiteral("3000000001"));
    // Back to an int literal: 1 + 2147483647 overflows int. Had the bigint typing of the statement
    // before been kept, it would answer 2147483648.
    EXPECT_EQ(errorOf(QStringLiteral("select N + 2147483647 from Limites where N = 1")).nativeError, 8115);
}

TEST_F(TsqlInteger, IsNullAndCoalesceTakeTheServersTypes)
{
    run(QStringLiteral("create table Curtos (Codigo varchar(3), Qt int)"));
    // Both columns are NULL, so IsNull and Coalesce have to fall back on their second argument,
    // and what shows is the type given to it.
    run(QStringLiteral("insert into Curtos values (NULL, NULL)"));
    // In varchar(3) 'abcdef' is cut to 'abc', and in int 2.75 becomes 2, as IsNull takes the type
    // of its first argument. The last case sorts a distinct list by a column it does not select,
    // which raises 145.
    const IntegerCase cases[] = {
        {"select IsNull(Codigo, 'abcdef') from Curtos", "abc", 0}, // the first argument's length
        {"select IsNull(Qt, 2.75) from Curtos", "2", 0},          // and its type
        {"select Coalesce(Qt, 2.75) from Curtos", "2.75", 0},      // the highest type: the fraction kept
        {"select Coalesce(Qt, 7) from Curtos", "7", 0},
        {"select distinct Codigo from Curtos order by Qt", nullptr, 145},
    };
    check(cases, std::size(cases));
    // The allowed counterpart of the 145 above: the sort column is in the select list.
    EXPECT_EQ(rows(QStringLiteral("select distinct Codigo from Curtos order by Codigo")).size(), 1u);
}

TEST_F(TsqlInteger, TooManyParametersRaise8003)
{
    QStringList markers;
    // One marker more than the 2100 the server allows, so the count sits just past the limit.
    for (int i = 0; i < 2101; ++i)
        markers << QStringLiteral("?");
    const QString text = QStringLiteral("select N from Limites where N in (%1)").arg(markers.join(QLatin1Char(',')));
    // No values are supplied, just the statement's text; the markers in it are enough to raise the
    // error.
    const wd::db::NativeError e = errorOf(text);
    EXPECT_EQ(e.nativeError, 8003);
    // The text is checked besides the number, so that the message names the limit.
    EXPECT_TRUE(e.description.contains(QLatin1String("maximum of 2100 parameters"))) << e.description.toStdString();
}

} // namespace
