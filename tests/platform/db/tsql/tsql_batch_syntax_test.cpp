// The server compiles a whole batch before it runs any of it: an error of
// grammar anywhere in the batch runs none of its statements. Names are
// resolved only when their statement runs (a batch may make a table and
// then write it), and errors met while running fail their statement alone.

#include "embedded_fixture.h"

#include "platform/db/tsql/tsql_errors.h"

namespace {

using wd::test::EmbeddedFixture;

class TsqlBatchSyntax : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Feitos (N int)"));
    }
    QStringList done() { return firstColumn(QStringLiteral("select N from Feitos order by N")); }
    bool exists(const QString &table) { return errorOf(QStringLiteral("select * from ") + table).nativeError != 208; }
};

TEST_F(TsqlBatchSyntax, AnErrorOfGrammarAnywhereRunsNoneOfTheBatch)
{
    struct Case {
        const char *batch;
        long error;           // 0: none
        int line;             // the line an error of grammar names (0: not known)
        const char *done;     // Feitos afterwards, comma-separated
        bool madeNova;        // whether table Nova is there afterwards
    };
    const Case cases[] = {
        // A late syntax error: neither the table nor its row is left.
        {"create table Nova (a int); insert Nova values (1); Selec x y z", 102, 1, "", false},
        {"insert Feitos values (1); select N from Feitos where", 102, 1, "", false},
        {"insert Feitos values (1)\nselect N from where Feitos\ninsert Feitos values (2)", 156, 2, "", false},
        {"insert Feitos values (1)\ninsert Feitos values (2)\n\nselect N from Feitos order", 102, 4, "", false},
        // The first statement fails on a name, but the server never got that far.
        {"select * from Falta;\ninsert Feitos values (1); selec x y", 102, 2, "", false},
        // Names and columns the batch has not made yet do not stop the check.
        {"insert Feitos values (1); update Feitos set Falta = 2; insert Feitos values (", 102, 1, "", false},
        {"insert Feitos values (1); select q.x from Outra q join Mais m on m.y = q.y where", 102, 1, "", false},
        // Other errors found while reading: a datepart, a function's arguments.
        {"insert Feitos values (1)\nselect DateAdd(semana, 1, getdate())", 155, 2, "", false},
        {"insert Feitos values (1); select Len('a', 'b')", 174, 1, "", false},
        // A batch that makes a table and works on it in the statements after.
        {"create table Nova (a int); alter table Nova add b int; create index IxNova on Nova (b); "
         "insert Nova (a, b) values (1, 2); insert Nova values (3, 4); update Nova set b = a * 2 where a = 1; "
         "delete from Nova where b = 4; insert Feitos select a from Nova n where n.b > 0",
         0, 0, "1", true},
        // An ORDER BY term that may be an item's alias or a column is read either way.
        {"insert Feitos values (1); select distinct N from Feitos order by N + 1; insert Feitos values (2)", 145, 0,
         "1", false},
        {"select Falta from Feitos; select N as M from Feitos order by M", 207, 0, "", false},
        // Names that do not resolve end the batch where they stand, as before.
        {"insert Feitos values (1); select * from Falta; insert Feitos values (2)", 208, 0, "1", false},
        {"insert Feitos values (1); select Falta from Feitos; insert Feitos values (2)", 207, 0, "1", false},
        // What the layer does not know is refused in its place, as before.
        {"insert Feitos values (1); select Inventada(1); insert Feitos values (2)", 195, 0, "1", false},
        // A run-time error fails its statement alone and the batch goes on.
        {"insert Feitos values (1); insert Feitos values (1 / 0); insert Feitos values (3)", 8134, 0, "1,3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.batch);
        run(QStringLiteral("delete from Feitos"));
        const wd::db::NativeError e = errorOf(QString::fromLatin1(c.batch));
        EXPECT_EQ(e.nativeError, c.error) << e.description.toStdString();
        EXPECT_EQ(e.line, c.line);
        if (c.line > 0) {
            EXPECT_EQ(wd::db::tsql::errors::severity(e.nativeError), 15);
        }
        const QString expected = QString::fromLatin1(c.done);
        EXPECT_EQ(done(), expected.isEmpty() ? QStringList() : expected.split(QLatin1Char(',')));
        EXPECT_EQ(exists(QStringLiteral("Nova")), c.madeNova);
        if (exists(QStringLiteral("Nova")))
            run(QStringLiteral("drop table Nova"));
    }
}

// Temporary tables, the session's own and the shared ones, are made by the
// batch as any other: none is read or made before it runs.
TEST_F(TsqlBatchSyntax, TemporaryTablesAreMadeAsTheBatchRuns)
{
    EXPECT_EQ(errorOf(QStringLiteral("create table #T (a int); insert #T values (1); insert Feitos select a from #T; "
                                     "drop table #T"))
                  .nativeError,
              0);
    EXPECT_EQ(errorOf(QStringLiteral("create table ##G (a int); insert ##G values (2); select a from ##G where")).nativeError,
              102);
    EXPECT_FALSE(exists(QStringLiteral("##G")));
    EXPECT_FALSE(exists(QStringLiteral("#T")));
    EXPECT_EQ(done(), QStringList{QStringLiteral("1")});
}

// A translation kept from an earlier run is not checked again, and still
// answers; the same text with an error of grammar never is kept.
TEST_F(TsqlBatchSyntax, ABatchRunAgainAnswersAsTheFirstTime)
{
    const QString good = QStringLiteral("insert Feitos values (1); insert Feitos values (2)");
    const QString bad = QStringLiteral("insert Feitos values (1); insert Feitos values (2) where");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(errorOf(bad).nativeError, 156);
        EXPECT_EQ(errorOf(good).nativeError, 0);
    }
    EXPECT_EQ(done(), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")}));
}

} // namespace
