// A statement that fails inside a batch fails alone, as on the server with
// XACT_ABORT off: the batch goes on, what the other statements wrote stays
// written, and the batch reports the failure. With XACT_ABORT on the batch
// stops there and its transaction rolls back. BEGIN TRAN nests as the
// server counts it (@@TRANCOUNT).

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;

class TsqlBatchErrors : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Chaves (K int primary key, V varchar(5), Q tinyint)"));
    }
    QStringList keys() { return firstColumn(QStringLiteral("select K from Chaves order by K")); }
};

TEST_F(TsqlBatchErrors, EachFailingStatementFailsAloneAndTheBatchGoesOn)
{
    struct Case {
        const char *failing;
        long error;
    };
    const Case cases[] = {
        {"insert into Chaves (K) values (1)", 2627},                // a duplicate key
        {"insert into Chaves (K, V) values (5, 'longo demais')", 8152}, // a text cut
        {"insert into Chaves (K, Q) values (5, 300)", 220},         // a conversion that does not fit
        {"insert into Chaves (K) values (2147483647 + 1)", 8115},   // an overflow
        {"update Chaves set Q = 1 / 0 where K = 1", 8134},
    };
    int k = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        run(QStringLiteral("delete from Chaves"));
        const QString batch = QStringLiteral("insert into Chaves (K) values (1); %1; insert into Chaves (K) values (%2)")
                                  .arg(QString::fromLatin1(c.failing))
                                  .arg(++k);
        EXPECT_EQ(errorOf(batch).nativeError, c.error);
        EXPECT_EQ(keys(), (QStringList{QStringLiteral("1"), QString::number(k)}));
    }
}

TEST_F(TsqlBatchErrors, InsideATransactionTheFailureLeavesItOpen)
{
    EXPECT_EQ(errorOf(QStringLiteral("begin tran; insert into Chaves (K) values (1); insert into Chaves (K) values (1); "
                                     "insert into Chaves (K) values (2)"))
                  .nativeError,
              2627);
    EXPECT_TRUE(session->inTransaction());
    run(QStringLiteral("rollback"));
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(TsqlBatchErrors, WithXactAbortTheBatchStopsAndItsTransactionRollsBack)
{
    run(QStringLiteral("set xact_abort on"));
    EXPECT_EQ(errorOf(QStringLiteral("begin tran; insert into Chaves (K) values (1); insert into Chaves (K) values (1); "
                                     "insert into Chaves (K) values (2)"))
                  .nativeError,
              2627);
    EXPECT_FALSE(session->inTransaction());
    EXPECT_TRUE(keys().isEmpty());
    // Outside a transaction the statements before stay; those after do not run.
    EXPECT_EQ(errorOf(QStringLiteral("insert into Chaves (K) values (1); insert into Chaves (K) values (1); "
                                     "insert into Chaves (K) values (2)"))
                  .nativeError,
              2627);
    EXPECT_EQ(keys(), QStringList{QStringLiteral("1")});
    run(QStringLiteral("set xact_abort off"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into Chaves (K) values (1); insert into Chaves (K) values (3)")).nativeError, 2627);
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(TsqlBatchErrors, AnErrorInTheTextStillStopsTheBatchBeforeWhatFollows)
{
    // A name the server cannot resolve ends the batch where it stands.
    EXPECT_EQ(errorOf(QStringLiteral("insert into Chaves (K) values (1); select * from Falta; insert into Chaves (K) values (2)"))
                  .nativeError,
              208);
    EXPECT_EQ(keys(), QStringList{QStringLiteral("1")});
}

TEST_F(TsqlBatchErrors, TransactionsNestAsTheServerCountsThem)
{
    const auto tranCount = [this] { return rows(QStringLiteral("select @@TRANCOUNT")).front().value(0); };
    EXPECT_EQ(tranCount(), QStringLiteral("0"));
    run(QStringLiteral("begin tran; insert into Chaves (K) values (1); begin tran; insert into Chaves (K) values (2)"));
    EXPECT_EQ(tranCount(), QStringLiteral("2"));
    run(QStringLiteral("commit")); // the inner one only lowers the count
    EXPECT_EQ(tranCount(), QStringLiteral("1"));
    EXPECT_TRUE(session->inTransaction());
    run(QStringLiteral("begin tran; rollback")); // ends them all
    EXPECT_EQ(tranCount(), QStringLiteral("0"));
    EXPECT_FALSE(session->inTransaction());
    EXPECT_TRUE(keys().isEmpty());
    run(QStringLiteral("begin tran; begin tran; insert into Chaves (K) values (3); commit; commit"));
    EXPECT_EQ(tranCount(), QStringLiteral("0"));
    EXPECT_EQ(keys(), QStringList{QStringLiteral("3")});
}

} // namespace
