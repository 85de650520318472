// SAVE TRAN sets a savepoint inside the open transaction and ROLLBACK TRAN with
// its name goes back to it, leaving the transaction open and @@TRANCOUNT as it
// was; the name of the outermost BEGIN TRAN rolls everything back; any other
// name fails with 6401 and the transaction stays. Savepoints end with it.

#include "embedded_fixture.h"

#include <QRegularExpression>

namespace {

using wd::test::EmbeddedFixture;

class TsqlSavepoints : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Chaves (K int primary key)"));
    }
    QString keys() { return firstColumn(QStringLiteral("select K from Chaves order by K")).join(QLatin1Char(',')); }
    QString tranCount() { return rows(QStringLiteral("select @@TRANCOUNT")).front().value(0); }
};

// "ins N" stands for an insert of the key N.
QString expanded(const char *batch)
{
    static const QRegularExpression insert(QStringLiteral("\\bins (\\d+)"));
    return QString::fromLatin1(batch).replace(insert, QStringLiteral("insert into Chaves (K) values (\\1)"));
}

TEST_F(TsqlSavepoints, StatementsGiveTheServersCountRowsAndErrors)
{
    struct Case {
        const char *batch;
        long error;
        const char *tranCount;
        const char *keys; // as the session sees them before anything is ended
    };
    const Case cases[] = {
        {"begin tran; ins 1; save tran a; ins 2; rollback tran a", 0, "1", "1"},
        {"begin tran; ins 1; save transaction a; ins 2; rollback transaction a; ins 3; commit", 0, "0", "1,3"},
        // The same name again: back to the latest.
        {"begin tran; save tran a; ins 1; save tran a; ins 2; rollback tran a", 0, "1", "1"},
        // A savepoint stays after it is gone back to; those after it go.
        {"begin tran; ins 1; save tran a; ins 2; rollback tran a; ins 3; rollback tran a", 0, "1", "1"},
        {"begin tran; save tran a; ins 1; save tran b; ins 2; rollback tran a; rollback tran b", 6401, "1", ""},
        {"begin tran; begin tran; save tran s; ins 1; rollback tran s", 0, "2", ""},
        {"begin tran; ins 1; rollback tran nada; ins 2", 6401, "1", "1,2"},
        // Names are matched case-sensitively.
        {"begin tran; save tran A; ins 1; rollback tran a", 6401, "1", "1"},
        {"begin tran [ponto um]; ins 1; save tran [ponto dois]; ins 2; rollback tran [ponto dois]", 0, "1", "1"},
        // The outermost transaction's name ends it all; an inner one's is no name.
        {"begin tran fora; begin tran dentro; ins 1; rollback tran fora", 0, "0", ""},
        {"begin tran fora; begin tran dentro; ins 1; rollback tran dentro", 6401, "2", "1"},
        // COMMIT's name is not looked at.
        {"begin tran fora; ins 1; commit tran outro", 0, "0", "1"},
        {"begin tran; begin tran; ins 1; commit tran x", 0, "1", "1"},
        // Savepoints end with their transaction.
        {"begin tran; save tran a; commit; begin tran; ins 1; rollback tran a", 6401, "1", "1"},
        {"begin tran; save tran a; rollback; begin tran; ins 1; rollback tran a", 6401, "1", "1"},
        {"save tran a; ins 1", 628, "0", "1"},
        {"rollback tran a", 3903, "0", ""},
        // A statement that fails alone leaves the savepoint to go back to.
        {"begin tran; save tran a; ins 1; ins 1; rollback tran a; ins 2", 2627, "1", "2"},
        // Without semicolons a statement's first word is no name.
        {"begin tran ins 1 save tran a ins 2 rollback tran a ins 3", 0, "1", "1,3"},
        {"begin tran; save tran @nome", 40000, "1", ""},
        // A grammar error stops the batch before any of it runs.
        {"begin tran; save tran", 102, "0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.batch);
        EXPECT_EQ(errorOf(expanded(c.batch)).nativeError, c.error);
        EXPECT_EQ(tranCount(), QString::fromLatin1(c.tranCount));
        EXPECT_EQ(keys(), QString::fromLatin1(c.keys));
        if (session->inTransaction())
            run(QStringLiteral("rollback"));
        run(QStringLiteral("delete from Chaves"));
    }
}

TEST_F(TsqlSavepoints, InsideTheConnectionsTransactionTheyGoBackWithoutEndingIt)
{
    session->beginTransaction();
    run(expanded("ins 1; save tran a; ins 2; rollback tran a; ins 3"));
    EXPECT_TRUE(session->inTransaction());
    EXPECT_EQ(tranCount(), QStringLiteral("1"));
    session->commitTransaction();
    EXPECT_FALSE(session->inTransaction());
    EXPECT_EQ(keys(), QStringLiteral("1,3"));
    // The commit ended the savepoint with the transaction.
    session->beginTransaction();
    EXPECT_EQ(errorOf(QStringLiteral("rollback tran a")).nativeError, 6401);
    EXPECT_TRUE(session->inTransaction());
    session->rollbackTransaction();
    EXPECT_EQ(keys(), QStringLiteral("1,3"));
}

} // namespace
