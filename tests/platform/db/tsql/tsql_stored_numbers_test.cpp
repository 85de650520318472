// Numbers written into integer and smallmoney columns, and IsNull's
// replacement, take the target's type as a conversion does: money made an
// integer is rounded, a value beyond the target's range raises the server's
// error and writes nothing. A bit's complement is a bit.

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;

// The two starting rows fill K and M only, so I, S and SM are null until a test writes them; the
// IsNull cases need those nulls for the replacement to be used.
class TsqlStoredNumbers : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table SN (K int, I int, S smallint, M money, SM smallmoney)"));
        // Both amounts end in an exact half, which separates rounding from cutting: rounded away
        // from zero they become 3 and -3, cut they would be 2 and -2.
        run(QStringLiteral("insert into SN (K, M) values (1, 2.5)"));
        run(QStringLiteral("insert into SN (K, M) values (2, -2.5)"));
    }

    // Gives the first column of the first row as text. The query must return at least one row,
    // since front() on an empty vector is undefined.
    QString value(const QString &tsql) { return rows(tsql).front().value(0); }
};

TEST_F(TsqlStoredNumbers, MoneyWrittenIntoAnIntegerColumnIsRounded)
{
    run(QStringLiteral("update SN set I = M, S = M"));
    EXPECT_EQ(rows(QStringLiteral("select I, S from SN order by K")),
              (std::vector<QStringList>{{QStringLiteral("3"), QStringLiteral("3")},
                                        {QStringLiteral("-3"), QStringLiteral("-3")}}));
    run(QStringLiteral("insert into SN (K, I) values (3, cast(7.5 as money))"));
    // The product stays money, 2.5 * 3 = 7.5, so it is rounded to 8 just as the cast in the insert
    // above is.
    run(QStringLiteral("insert into SN (K, I) select 4, M * 3 from SN where K = 1"));
    // Decimals and floats are cut.
    run(QStringLiteral("insert into SN (K, I) values (5, 2.9)"));
    // A cut goes toward zero, so -2.9 gives -2 and not -3.
    run(QStringLiteral("insert into SN (K, I) select 6, cast(-2.9 as float)"));
    EXPECT_EQ(rows(QStringLiteral("select I from SN where K >= 3 order by K")),
              (std::vector<QStringList>{{QStringLiteral("8")}, {QStringLiteral("8")}, {QStringLiteral("2")}, {QStringLiteral("-2")}}));
}

TEST_F(TsqlStoredNumbers, SmallMoneyKeepsItsRange)
{
    // The limits are those of a signed 32-bit count of ten-thousandths, hence the negative end
    // reaching one step further.
    run(QStringLiteral("insert into SN (K, SM) values (3, 214748.3647)"));
    run(QStringLiteral("insert into SN (K, SM) values (4, -214748.3648)"));
    EXPECT_EQ(value(QStringLiteral("select SM from SN where K = 3")), QStringLiteral("214748.3647"));
    EXPECT_EQ(value(QStringLiteral("select SM from SN where K = 4")), QStringLiteral("-214748.3648"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into SN (K, SM) values (5, 214748.3648)")).nativeError, 8115);
    EXPECT_EQ(errorOf(QStringLiteral("insert into SN (K, SM) values (5, -214748.3649)")).nativeError, 8115);
    // 2.5 * 100000 is 250000, which fits money but not smallmoney, so the error comes from the
    // store and not from the product.
    EXPECT_EQ(errorOf(QStringLiteral("update SN set SM = M * 100000 where K = 1")).nativeError, 8115);
    // Two rows from the set-up and two from this test: the refused inserts with K = 5 left nothing
    // behind.
    EXPECT_EQ(count(QStringLiteral("SN")), 4);
    // Only rows 3 and 4 count here, which shows that the failed update left row 1's SM null.
    EXPECT_EQ(value(QStringLiteral("select count(*) from SN where SM is not null")), QStringLiteral("2"));
    run(QStringLiteral("update SN set SM = M * 1000 where K = 1"));
    EXPECT_EQ(value(QStringLiteral("select SM from SN where K = 1")), QStringLiteral("2500"));
}

TEST_F(TsqlStoredNumbers, IsNullTakesItsFirstArgumentsIntegerType)
{
    // A null value selects the error check; otherwise error is not looked at. Overflow into
    // smallint or tinyint is 220, into int 8115. In the last case 7 + 32767 = 32774 would not fit
    // a smallint.
    const struct {
        const char *tsql;
        const char *value; // nullptr: the error
        int error;
    } cases[] = {
        {"select IsNull(S, 100000) from SN where K = 1", nullptr, 220},
        {"select IsNull(S, -32769) from SN where K = 1", nullptr, 220},
        {"select IsNull(cast(null as tinyint), 256)", nullptr, 220},
        {"select IsNull(S, 32767) from SN where K = 1", "32767", 0},
        {"select IsNull(cast(null as tinyint), 255)", "255", 0},
        {"select IsNull(I, 3000000000) from SN where K = 1", nullptr, 8115},
        {"select IsNull(I, M) from SN where K = 2", "-3", 0}, // money made an integer: rounded
        {"select IsNull(I, 2.9) from SN where K = 1", "2", 0},
        {"select IsNull(S, 7) + 32767 from SN where K = 1", "32774", 0}, // smallint arithmetic is int
    };
    for (const auto &c : cases) {
        const QString tsql = QString::fromLatin1(c.tsql);
        if (c.value)
            EXPECT_EQ(value(tsql), QString::fromLatin1(c.value)) << c.tsql;
        else
            EXPECT_EQ(errorOf(tsql).nativeError, c.error) << c.tsql;
    }
}

TEST_F(TsqlStoredNumbers, ABitsComplementIsABit)
{
    // The last column tells a bit from an int: the bit's complement is 0, and 0 + 1 gives 1,
    // whereas an int's ~1 is -2 and would give -1. The plain 5 is an int, so its complement is -6.
    EXPECT_EQ(rows(QStringLiteral("select ~cast(1 as bit), ~cast(0 as bit), ~cast(null as bit), ~5, ~cast(1 as bit) + 1")),
              (std::vector<QStringList>{{QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("NULL"),
                                         QStringLiteral("-6"), QStringLiteral("1")}}));
}

} // namespace
