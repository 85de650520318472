// A column of a Union is of the highest type of its arms: where that is a
// decimal, every arm's value reaches the reader in it, exactly (no arm's
// digits go through a double, the first arm's scale does not cut the others).

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;

class TsqlExactCompounds : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table T (K int, D numeric(38,10), P numeric(10,2), M money, N varchar(10))"));
        run(QStringLiteral("insert into T values (1, 1234567890123456789.0123456789, 12.34, 922337203685477.5807, 'x')"));
    }

    struct Case {
        const char *text;
        std::vector<const char *> values; // the first column of each row, every place of its type
        int precision, scale;             // of that column; 0, 0: not a decimal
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
            if (c.precision) {
                EXPECT_EQ(r.resultSets.back()->columns().at(0).precision, c.precision);
                EXPECT_EQ(r.resultSets.back()->columns().at(0).numericScale, c.scale);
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

TEST_F(TsqlExactCompounds, UnionColumnsTakeTheHighestTypeOfTheirArms)
{
    check({
        {"select Cast(1.5 as decimal(10,2)) as X union all select Cast(12345678901234567.8912 as decimal(38,4))",
         {"1.5000", "12345678901234567.8912"}, 38, 4},
        {"select P from T union all select D from T", {"12.3400000000", "1234567890123456789.0123456789"}, 38, 10},
        {"select D from T union select P from T order by 1", {"12.3400000000", "1234567890123456789.0123456789"}, 38, 10},
        // int is decimal(10,0), money decimal(19,4) beside a decimal.
        {"select K from T union all select P from T", {"1.00", "12.34"}, 12, 2},
        {"select M from T union all select D from T", {"922337203685477.5807000000", "1234567890123456789.0123456789"}, 38, 10},
        {"select D from T union all select null", {"1234567890123456789.0123456789", "NULL"}, 38, 10},
        // Equal values of two scales are one row of a Union.
        {"select Cast(1.5 as decimal(5,1)) union select Cast(1.50 as decimal(6,2))", {"1.50"}, 6, 2},
        // Arms of text: no decimal column (as before).
        {"select N from T union all select 'y'", {"x", "y"}, 0, 0},
    });
}

// Money beside integers is money: every arm given as ten-thousandths, none
// through a double (the largest money keeps its last places).
TEST_F(TsqlExactCompounds, MoneyColumnsOfAUnionKeepEveryTenThousandth)
{
    const auto money = [this](const QString &text) {
        QStringList out;
        for (const QStringList &r : rows(text))
            out << r.at(0);
        return out;
    };
    const QStringList largest{QStringLiteral("922337203685477.5807"), QStringLiteral("1")};
    EXPECT_EQ(money(QStringLiteral("select M from T union all select 1")), largest);
    EXPECT_EQ(money(QStringLiteral("select Y from (select M as Y from T union all select 1) d")), largest);
    EXPECT_EQ(money(QStringLiteral("select (select Max(Y) from (select M as Y from T union all select K from T) d)")),
              QStringList{QStringLiteral("922337203685477.5807")});
    EXPECT_EQ(money(QStringLiteral("select M from T union all select null union all select Cast(2.5 as smallmoney)")),
              (QStringList{QStringLiteral("922337203685477.5807"), QStringLiteral("NULL"), QStringLiteral("2.5")}));
    run(QStringLiteral("create view UM as select M as Y from T union all select K from T"));
    EXPECT_EQ(money(QStringLiteral("select Y from UM")), largest);
    EXPECT_EQ(money(QStringLiteral("select Max(Y) - 1 from UM")), QStringList{QStringLiteral("922337203685476.5807")});
    // Their sum is past money's range, as on the server.
    EXPECT_EQ(errorOf(QStringLiteral("select Sum(Y) from UM")).nativeError, 8115);
}

// A derived table's or a subquery's union is typed as the statement's own:
// what reads it (a Sum, a comparison, the reader) takes every digit.
TEST_F(TsqlExactCompounds, DerivedTablesAndSubqueriesOverUnionsKeepTheirDecimalType)
{
    check({
        {"select Sum(x) from (select Cast(0.1 as decimal(38,20)) as x union all "
         "select Cast(12345678901234567.1 as decimal(38,20))) t",
         {"12345678901234567.20000000000000000000"}, 38, 20},
        {"select x from (select Cast(1.5 as decimal(10,2)) as x union all "
         "select Cast(12345678901234567.8912 as decimal(38,4))) t order by x",
         {"1.5000", "12345678901234567.8912"}, 38, 4},
        {"select y from (select P from T union all select D from T) t (y) order by y",
         {"12.3400000000", "1234567890123456789.0123456789"}, 38, 10},
        {"select * from (select K from T union all select P from T) t", {"1.00", "12.34"}, 12, 2},
        {"select (select Sum(x) from (select Cast(0.1 as decimal(38,20)) as x union all "
         "select Cast(12345678901234567.1 as decimal(38,20))) t)",
         {"12345678901234567.20000000000000000000"}, 38, 20},
        {"select (select D from T)", {"1234567890123456789.0123456789"}, 38, 10},
        // (38,10) + int is capped at 9 places, then at 8.
        {"select (select D + 1 from T) - 1", {"1234567890123456789.01234568"}, 38, 8},
        {"select K from T where D = (select Max(x) from (select D as x from T union all select P from T) u)", {"1"}, 0, 0},
        // A union of derived unions.
        {"select Sum(x) from (select x from (select Cast(0.1 as decimal(38,20)) as x union all "
         "select Cast(12345678901234567.1 as decimal(38,20))) a union all select Cast(1 as decimal(38,20))) b",
         {"12345678901234568.20000000000000000000"}, 38, 20},
    });
}

// Unions nested in derived tables twelve deep (about as deep as SQLite
// takes), each typed once: each depth's text is read a few times, not twice
// per depth above it.
TEST_F(TsqlExactCompounds, UnionsNestedDeepInDerivedTablesAreTypedOnce)
{
    QString query = QStringLiteral("select Cast(0.1 as decimal(38,20)) as x union all select Cast(12345678901234567.1 as decimal(38,20))");
    for (int depth = 0; depth < 12; ++depth)
        query = QStringLiteral("select x from (%1) d%2 union all select Cast(0 as decimal(10,2))").arg(query).arg(depth);
    const QByteArray text = (QStringLiteral("select Sum(x) from (") + query + QStringLiteral(") t")).toLatin1();
    check({{text.constData(), {"12345678901234567.20000000000000000000"}, 38, 20}});
}

// "x In (Select ...)" beside a kept numeric compares every digit: a
// neighbour one ten-billionth away is another value.
TEST_F(TsqlExactCompounds, InSubqueriesCompareDecimalsExactly)
{
    run(QStringLiteral("insert into T values (2, 1234567890123456789.0123456788, 1, 0, 'y')"));
    const struct {
        const char *text;
        std::vector<QStringList> rows;
    } cases[] = {
        {"select K from T where D in (select D from T where K = 1)", {{"1"}}},
        {"select K from T where D not in (select D from T where K = 1)", {{"2"}}},
        {"select K from T where D in (select Cast(1234567890123456789.0123456788 as decimal(38,10)) union all select 0)",
         {{"2"}}},
        // Of another scale: compared in the one with both scales' places.
        {"select K from T where D in (select Cast(D as decimal(38,9)) from T)", {}},
        {"select K from T where Cast(D as decimal(38,9)) in (select D from T) order by K", {}},
        {"select K from T where P in (select P from T where K = 1) order by K", {{"1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rows(QString::fromLatin1(c.text)), c.rows);
    }
}

} // namespace
