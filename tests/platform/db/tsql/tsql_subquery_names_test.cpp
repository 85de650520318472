// Names inside a subquery bind as the server binds them: a qualifier names
// an inner table by its alias only (inside "from W x" the name W is the outer
// query's W), and an unqualified name binds to the innermost query that has
// the column.

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;

class TsqlSubqueryNames : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table W (D int, N varchar(5))"));
        run(QStringLiteral("insert into W values (1, 'a')"));
        run(QStringLiteral("insert into W values (2, 'b')"));
        run(QStringLiteral("insert into W values (3, 'c')"));
        run(QStringLiteral("create table Z (K int)"));
        run(QStringLiteral("insert into Z values (2)"));
    }

    QStringList column(const QString &query, int i = 0)
    {
        QStringList out;
        for (const QStringList &r : rows(query))
            out << r.at(i);
        return out;
    }
};

TEST_F(TsqlSubqueryNames, CorrelatedNamesBindAsTheServerBindsThem)
{
    struct Case {
        const char *query;
        QStringList first; // the first column of the rows
    };
    const Case cases[] = {
        {"select D from W where exists (select 1 from W x where x.D = W.D + 1) order by D", {"1", "2"}},
        {"select D from W where not exists (select 1 from W x where x.D = W.D + 1) order by D", {"3"}},
        {"select D from W where D in (select x.D - 1 from W x where x.D > W.D) order by D", {"1", "2"}},
        {"select D from W where D not in (select x.D - 1 from W x where x.D > W.D) order by D", {"3"}},
        {"select (select count(*) from W x where x.D < W.D) from W order by D", {"0", "1", "2"}},
        {"select (select Max(x.N) from W as x where x.D = W.D - 1) from W order by D", {"NULL", "a", "b"}},
        // An outer alias, the inner table unaliased: W is the inner one.
        {"select o.D from W o where exists (select 1 from W where W.D = o.D + 2) order by o.D", {"1"}},
        // Both unaliased: W is the innermost (every row has a D of 2 inside).
        {"select D from W where exists (select 1 from W where W.D = 2) order by D", {"1", "2", "3"}},
        // Unqualified: the innermost query with the column; D is not Z's.
        {"select D from W where exists (select 1 from W x where D = 2) order by D", {"1", "2", "3"}},
        {"select D from W where exists (select 1 from Z where K = D) order by D", {"2"}},
        // Two levels down, the outermost W by name.
        {"select D from W where exists (select 1 from Z where exists (select 1 from W x where x.D = Z.K and W.D = x.D - 1))",
         {"1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(column(QString::fromLatin1(c.query)), c.first);
    }
}

TEST_F(TsqlSubqueryNames, ATableGivenAnAliasAnswersToItsAliasOnly)
{
    for (const char *query : {"select W.D from W x", "select D from W x where W.D = 1",
                              "select x.D from W x where exists (select 1 from Z k where Z.K = x.D)"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(errorOf(QString::fromLatin1(query)).nativeError, 4104);
    }
    EXPECT_EQ(errorOf(QStringLiteral("select W.* from W x")).nativeError, 107);
    EXPECT_EQ(column(QStringLiteral("select x.D from W x where x.D = 3")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(column(QStringLiteral("select dbo.W.D from dbo.W where dbo.W.D = 3")), QStringList{QStringLiteral("3")});
}

TEST_F(TsqlSubqueryNames, UpdatesAndDeletesCorrelateWithTheirTarget)
{
    EXPECT_EQ(run(QStringLiteral("update W set N = 'y' where exists (select 1 from W t2 where t2.D = W.D - 1)")), 2);
    EXPECT_EQ(column(QStringLiteral("select N from W order by D")),
              (QStringList{QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("y")}));
    EXPECT_EQ(run(QStringLiteral("delete from W where exists (select 1 from W t2 where t2.D = W.D + 1 and t2.N = 'y')")), 2);
    EXPECT_EQ(column(QStringLiteral("select D from W")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(run(QStringLiteral("delete from W where D in (select t2.D from W t2 where t2.D = W.D and W.N = 'y')")), 1);
    EXPECT_EQ(count(QStringLiteral("W")), 0);
}

} // namespace
