// Sessions: opening, transactions, what one session sees of another's, waits
// for locks, procedures.

#include "embedded_fixture.h"

#include <sqlite3.h>

#include <QElapsedTimer>

#include <thread>

namespace {

using wd::test::EmbeddedFixture;
using wd::test::param;

// These tests set sessions of one engine against each other, against a second engine or against a
// plain SQLite connection, and check what each side sees and which error it gets. Every test
// starts with the sample tables and a one-row lockfaccli holding 0, the row the transaction tests
// change and wait for.
class TsqlSessions : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        // The base has to be set up first, as the tables are then created through the fixture.
        EmbeddedFixture::SetUp();
        createSampleTables();
        run(QStringLiteral("create table lockfaccli (tmp int)"));
        run(QStringLiteral("insert into lockfaccli (tmp) values (0)"));
    }
    // Takes any piece of work, so opening, committing and calling procedures can be checked like a
    // query. Declaring it here hides the base's version that takes a query text, so queries are
    // wrapped in a lambda too. Only DbError is caught; another exception goes on to the test.
    static wd::db::NativeError errorOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const wd::db::DbError &e) {
            return e.first();
        }
        // A default error, with native number 0, means the work succeeded; the schema test below
        // compares against that 0.
        return {};
    }
};

TEST_F(TsqlSessions, OpeningAMissingDatabaseFailsAsTheServerDoes)
{
    auto s = engine->createSession();
    wd::db::ConnectionParams p;
    p.server = QStringLiteral("SRV01");
    p.database = QStringLiteral("Pravenor9999");
    const auto e = errorOf([&] { s->open(p); });
    EXPECT_EQ(e.nativeError, 4060);
    EXPECT_EQ(e.hresult, -2147467259);
    EXPECT_EQ(e.description, QStringLiteral("Cannot open database \"Pravenor9999\" requested by the login. The login failed."));
    // A failed open leaves the session closed, so the same object can be used for the next
    // attempt.
    EXPECT_FALSE(s->isOpen());
    p.server = QStringLiteral("OUTRO");
    p.database = QStringLiteral("Pravenor0001");
    // This database exists, but under another server name; the attempt fails with the same HRESULT
    // as a missing database.
    EXPECT_EQ(errorOf([&] { s->open(p); }).hresult, -2147467259);
    // The database name is the server's, whatever case it was asked in.
    auto lower = openSession(QStringLiteral("pravenor0001"));
    EXPECT_EQ(lower->currentDatabase(), QStringLiteral("Pravenor0001"));
}

TEST_F(TsqlSessions, ServersUnderTheRootFolder)
{
    // The variable is set only while the engine is constructed, so the engine must take its root
    // folder then. Clearing it at once keeps it from reaching engines made later in the same
    // process.
    qputenv("WD_EMBEDDED_SERVER_ROOT", tempPath().toUtf8());
    wd::db::EmbeddedEngine fromEnv;
    qunsetenv("WD_EMBEDDED_SERVER_ROOT");
    // The backslash of the server name becomes an underscore in the folder's name. The database is
    // created under the lower-case name and opened under the upper-case one, so both spellings
    // have to lead to this folder.
    QDir(tempPath()).mkpath(QStringLiteral("SERVIDOR_SQL2005"));
    ASSERT_TRUE(fromEnv.createDatabase(QStringLiteral("servidor\\sql2005"), QStringLiteral("Pravenor0003")));
    auto s = fromEnv.createSession();
    wd::db::ConnectionParams p;
    p.server = QStringLiteral("SERVIDOR\\SQL2005");
    p.database = QStringLiteral("Pravenor0003");
    s->open(p);
    EXPECT_EQ(rows(*s, QStringLiteral("select 1")), std::vector<QStringList>{{QStringLiteral("1")}});
}

TEST_F(TsqlSessions, TheLoginHookCanRefuse)
{
    // The hook refuses by throwing, and its error reaches the caller of open; returning normally
    // lets the login through.
    engine->setLoginValidator([](const wd::db::ConnectionParams &p) {
        if (p.userId != QLatin1String("sa"))
            throw wd::db::DbError(wd::db::NativeError{18456, QStringLiteral("28000"),
                                                      QStringLiteral("Login failed for user '%1'.").arg(p.userId), -2147217843});
    });
    auto s = engine->createSession();
    wd::db::ConnectionParams p;
    p.server = QStringLiteral("SRV01");
    p.database = QStringLiteral("Pravenor0001");
    p.userId = QStringLiteral("outro");
    EXPECT_EQ(errorOf([&] { s->open(p); }).nativeError, 18456);
    p.userId = QStringLiteral("sa");
    // The refused attempt must not spoil the session: the same object opens once the user is
    // accepted.
    s->open(p);
    EXPECT_TRUE(s->isOpen());
}

TEST_F(TsqlSessions, AFailureInsideATransactionRollsEverythingBack)
{
    const int before = count(QStringLiteral("MovCliente"));
    session->beginTransaction();
    run(QStringLiteral("update lockfaccli set tmp=1"));
    run(QStringLiteral("insert into MovCliente (Tipo,Numero) values ('FAC','00000009')"));
    // The number has nine characters and is refused with 8152, the truncation error, while the
    // eight of '00000009' were accepted just before.
    EXPECT_EQ(errorOf([&] { run(QStringLiteral("insert into MovCliente (Tipo,Numero) values ('FAC','123456789')")); }).nativeError,
              8152);
    // The failed statement does not end the transaction by itself. The update and the first insert
    // are still pending, and only the explicit rollback undoes them.
    EXPECT_TRUE(session->inTransaction());
    session->rollbackTransaction();
    EXPECT_EQ(count(QStringLiteral("MovCliente")), before);
    EXPECT_EQ(rows(QStringLiteral("select tmp from lockfaccli")), std::vector<QStringList>{{QStringLiteral("0")}});
}

// A rollback that undid DDL forgets what the transaction's statements learnt
// of the schema; one that undid rows only leaves it as it was, and the same
// texts run on.
TEST_F(TsqlSessions, ARollbackForgetsTheSchemaItUndid)
{
    struct Case {
        const char *change;     // run inside the transaction
        const char *reads;      // works inside it
        long errorAfter;        // its error after the rollback, 0 for none
    };
    const Case cases[] = {
        {"create table Nova (Codigo varchar(10))", "select Codigo from Nova", 208},
        {"alter table lockfaccli add Extra int", "select Extra from lockfaccli", 207},
        {"update lockfaccli set tmp=5", "select tmp from lockfaccli where tmp=5", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // Also checks the case before: after the update to 5 was rolled back, the row must read 0
        // again.
        EXPECT_EQ(rows(QStringLiteral("select tmp from lockfaccli")), std::vector<QStringList>{{QStringLiteral("0")}});
        session->beginTransaction();
        run(QString::fromLatin1(c.change));
        // Running the text inside the transaction is what gives the session a chance to remember
        // it against the changed schema.
        EXPECT_EQ(errorOf([&] { rows(QString::fromLatin1(c.reads)); }).nativeError, 0);
        session->rollbackTransaction();
        // The very same text runs again, so anything kept from the transaction would show here.
        // The table made inside is unknown again (208), as is the added column (207); after the
        // plain update the query still works and merely finds no row, hence 0.
        EXPECT_EQ(errorOf([&] { rows(QString::fromLatin1(c.reads)); }).nativeError, c.errorAfter);
        // A text not run before is translated from the table as it is again: one column.
        EXPECT_EQ(rows(QStringLiteral("select * from lockfaccli where tmp=0")),
                  std::vector<QStringList>{{QStringLiteral("0")}});
    }
    // A column's type changed and undone: the text run inside the transaction
    // describes the column as the table has it again.
    const auto typeOfTmp = [&] {
        // The type is taken from the result's column description, not from a value, and the text
        // is identical at each call, so a stale description would be caught.
        std::vector<wd::db::BoundParameter> none;
        wd::db::StatementResult r = session->execute(QStringLiteral("select tmp from lockfaccli"), none);
        return r.resultSets.at(0)->columns().at(0).type;
    };
    const wd::db::AdoType before = typeOfTmp();
    session->beginTransaction();
    run(QStringLiteral("alter table lockfaccli alter column tmp varchar(10)"));
    // Makes sure the change was visible inside the transaction; otherwise the comparison after the
    // rollback would prove nothing.
    EXPECT_NE(typeOfTmp(), before);
    session->rollbackTransaction();
    EXPECT_EQ(typeOfTmp(), before);
    // What was known before the transactions still holds.
    EXPECT_EQ(run(QStringLiteral("update lockfaccli set tmp=1")), 1);
}

// Unlike BEGIN TRAN in a batch, the session's own calls do not count levels: a second begin is an
// error with its own HRESULT, different from the one for ending a transaction that is not there.
// The failed begin leaves the first transaction open, so the single commit that follows succeeds.
TEST_F(TsqlSessions, TransactionsAreNotNested)
{
    EXPECT_EQ(errorOf([&] { session->commitTransaction(); }).hresult, -2147168242);
    EXPECT_EQ(errorOf([&] { session->rollbackTransaction(); }).hresult, -2147168242);
    session->beginTransaction();
    EXPECT_EQ(errorOf([&] { session->beginTransaction(); }).hresult, -2147168237);
    session->commitTransaction();
    EXPECT_FALSE(session->inTransaction());
}

TEST_F(TsqlSessions, ClosingRollsBackAnOpenTransaction)
{
    // A session apart from the fixture's is used, so that one is still open to count the four
    // sample rows after the writer has closed.
    auto writer = openSession();
    writer->beginTransaction();
    run(*writer, QStringLiteral("delete from MovCliente"));
    writer->close();
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 4);
}

// The posting flow: the posting connection holds its transaction (lock row
// first), another connection of the program looks for the next free number
// With (NoLock) and must see the numbers written so far.
TEST_F(TsqlSessions, NoLockReadsOnAnotherSessionSeeUncommittedRows)
{
    auto posting = openSession();
    auto reading = openSession();
    // Numero is text and sorts as text, so the Y numbers come after the sample's X ones and each
    // new row becomes the top one.
    const QString nextFree = QStringLiteral(
        "Select Top 1 Numero=IsNull(Numero,'') from MovCliente With (NoLock) where Tipo='FAC' Order by Numero DESC");
    posting->beginTransaction();
    run(*posting, QStringLiteral("update lockfaccli set tmp=1"));
    for (int i = 0; i < 3; ++i) {
        const auto last = rows(*reading, nextFree);
        ASSERT_EQ(last.size(), 1u);
        // Pads the counter with zeros to seven digits, so 1 gives Y0000001. The fixed width keeps
        // text order the same as number order.
        const QString number = QStringLiteral("Y%1").arg(i, 7, 10, QLatin1Char('0'));
        run(*posting, QStringLiteral("insert into MovCliente (Tipo,Numero) values ('FAC',?)"), {param(number)});
        EXPECT_EQ(rows(*reading, nextFree), std::vector<QStringList>{{number}});
    }
    posting->rollbackTransaction();
    // With the uncommitted rows gone, the highest number is the sample's own again.
    EXPECT_EQ(rows(*reading, nextFree), std::vector<QStringList>{{QStringLiteral("X0000003")}});
}

TEST_F(TsqlSessions, AWriterWaitsForTheOwnerAndTimesOut)
{
    auto owner = openSession();
    owner->beginTransaction();
    run(*owner, QStringLiteral("update lockfaccli set tmp=1"));
    // On the owner's own thread the wait could never end: it fails at once.
    auto other = openSession();
    other->setCommandTimeout(30);
    EXPECT_EQ(errorOf([&] { run(*other, QStringLiteral("update lockfaccli set tmp=2")); }).hresult, -2147217871);
    // On another thread it waits up to its command timeout...
    wd::db::NativeError timedOut;
    qint64 waited = 0;
    // The thread is joined at once, so timedOut and waited are complete before they are read and
    // need no lock.
    std::thread([&] {
        QElapsedTimer t;
        t.start();
        other->setCommandTimeout(1);
        timedOut = errorOf([&] { run(*other, QStringLiteral("update lockfaccli set tmp=2")); });
        waited = t.elapsed();
    }).join();
    EXPECT_EQ(timedOut.hresult, -2147217871);
    // Leaves 100 ms of slack below the one-second timeout, while an immediate failure would still
    // be caught.
    EXPECT_GE(waited, 900);
    // ...and goes on as soon as the owner commits.
    other->setCommandTimeout(30);
    // Starts at -2, which is neither a row count nor the -1 that run gives for a select.
    long changed = -2;
    std::thread waiter([&] { changed = run(*other, QStringLiteral("update lockfaccli set tmp=2")); });
    // Gives the waiter time to reach the lock before the owner commits. Should it start later, the
    // update still changes one row, so the test does not fail on a slow machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    owner->commitTransaction();
    waiter.join();
    EXPECT_EQ(changed, 1);
    // The waiter's 2 was written after the owner's 1, so it is the value that stays.
    EXPECT_EQ(rows(QStringLiteral("select tmp from lockfaccli")), std::vector<QStringList>{{QStringLiteral("2")}});
}

// Another process: a plain SQLite connection to the same file.
TEST_F(TsqlSessions, BeginTakesTheWriteLockAndWritersWaitForOtherProcesses)
{
    // This connection has no busy timeout, so a lock held by the session shows at once as
    // SQLITE_BUSY instead of a wait.
    sqlite3 *otherProcess = nullptr;
    ASSERT_EQ(sqlite3_open_v2(tempFile(QStringLiteral("Pravenor0001.sqlite")).toUtf8().constData(), &otherProcess,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    session->beginTransaction();
    // The session has not written anything yet, so the refusal shows that beginTransaction itself
    // takes the write lock and does not leave it to the first update.
    EXPECT_EQ(sqlite3_exec(otherProcess, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    session->rollbackTransaction();

    // Now the roles are swapped: the other connection holds the write lock, and the session's
    // single update, outside any transaction, must wait out its timeout.
    ASSERT_EQ(sqlite3_exec(otherProcess, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    session->setCommandTimeout(1);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(errorOf([&] { run(QStringLiteral("update lockfaccli set tmp=1")); }).hresult, -2147217871);
    EXPECT_GE(t.elapsed(), 900);
    // Releases the lock, after which the same update goes through.
    sqlite3_exec(otherProcess, "COMMIT", nullptr, nullptr, nullptr);
    EXPECT_EQ(run(QStringLiteral("update lockfaccli set tmp=1")), 1);
    // A table another process made is seen at the next statement.
    EXPECT_EQ(errorOf([&] { run(QStringLiteral("select * from Externa")); }).nativeError, 208);
    // The session has just failed on this query text, so the table's absence must not be
    // remembered. A select gives -1 because it has no count of changed rows.
    ASSERT_EQ(sqlite3_exec(otherProcess, "CREATE TABLE Externa (Codigo TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(run(QStringLiteral("select * from Externa")), -1);
    sqlite3_close(otherProcess);
}

TEST_F(TsqlSessions, AnOpenResultSurvivesATransactionOfItsSession)
{
    std::vector<wd::db::BoundParameter> none;
    // Reading one row leaves the result half read, with three of the four still to come while the
    // transaction begins, writes to the same table and commits.
    auto list = session->execute(QStringLiteral("select Numero from MovCliente order by NumRegisto"), none);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(list.resultSets.front()->fetch(row));
    session->beginTransaction();
    run(QStringLiteral("update MovCliente set Estado='F' where NumRegisto=4"));
    session->commitTransaction();
    int more = 0;
    while (list.resultSets.front()->fetch(row))
        ++more;
    EXPECT_EQ(more, 3);
    EXPECT_EQ(rows(QStringLiteral("select Estado from MovCliente where NumRegisto=4")),
              std::vector<QStringList>{{QStringLiteral("F")}});
}

TEST_F(TsqlSessions, NativeProceduresByName)
{
    // The first parameter is the return value and the arguments follow from index 1. What the
    // procedure writes into the first one is what the caller finds in its own vector; the empty
    // result means it has no rows to give.
    engine->registerProcedure(QStringLiteral("ContaPolos"), [](wd::db::ProcedureCall &call) {
        // The query has one placeholder, so only the argument is passed on, without the return
        // value.
        std::vector<wd::db::BoundParameter> tipo{call.parameters.at(1)};
        auto r = call.session.execute(QStringLiteral("select count(*) from TabPolos where Tipo=?"), tipo);
        std::vector<wd::Variant> row;
        r.resultSets.front()->fetch(row);
        call.parameters.front().value = row.front();
        return wd::db::StatementResult{};
    });
    std::vector<wd::db::BoundParameter> params{param(wd::Variant(), wd::db::AdoType::Integer), param(QStringLiteral("A"))};
    params.front().direction = wd::db::ParameterDirection::ReturnValue;
    // Registered as ContaPolos and called in lower case with the dbo. prefix: neither may matter
    // to the lookup.
    session->callProcedure(QStringLiteral("dbo.contapolos"), params);
    EXPECT_EQ(params.front().value.toLong(), 2);
    const auto e = errorOf([&] {
        std::vector<wd::db::BoundParameter> none;
        session->callProcedure(QStringLiteral("SaldoProduto"), none);
    });
    EXPECT_EQ(e.nativeError, 2812);
}

TEST_F(TsqlSessions, ANativeProcedureRegisteredAgainIsTheOneCalledFromThen)
{
    // Makes a procedure that returns a fixed number, so the value a call gives tells which
    // registration answered it. The number is captured by value because the procedure outlives
    // this call.
    const auto answering = [](int answer) {
        return [answer](wd::db::ProcedureCall &call) {
            call.parameters.front().value = wd::Variant(answer);
            return wd::db::StatementResult{};
        };
    };
    const auto call = [&](const QString &name) {
        std::vector<wd::db::BoundParameter> params{param(wd::Variant(), wd::db::AdoType::Integer)};
        params.front().direction = wd::db::ParameterDirection::ReturnValue;
        session->callProcedure(name, params);
        return params.front().value.toLong();
    };
    // Asked for before it is there, then under the same spelling once it is.
    EXPECT_EQ(errorOf([&] { call(QStringLiteral("Resposta")); }).nativeError, 2812);
    // The name was refused just before, so a failed lookup must not stick once the procedure is
    // registered.
    engine->registerProcedure(QStringLiteral("resposta"), answering(1));
    EXPECT_EQ(call(QStringLiteral("Resposta")), 1);
    // The repeat checks that a lookup that has already succeeded gives the same procedure again.
    EXPECT_EQ(call(QStringLiteral("Resposta")), 1);
    // Replaced under another spelling: every spelling calls the new one.
    engine->registerProcedure(QStringLiteral("RESPOSTA"), answering(2));
    // This spelling has already been resolved to the first procedure, so anything kept for it has
    // to give way to the new registration.
    EXPECT_EQ(call(QStringLiteral("Resposta")), 2);
    EXPECT_EQ(call(QStringLiteral("dbo.resposta")), 2);
}

TEST_F(TsqlSessions, UseSwitchesTheDatabase)
{
    run(QStringLiteral("Use Pravenor0002"));
    EXPECT_EQ(session->currentDatabase(), QStringLiteral("Pravenor0002"));
    // The table exists only in the first database, so the 208 shows that names are now looked up
    // in the new one.
    EXPECT_EQ(errorOf([&] { run(QStringLiteral("select * from MovCliente")); }).nativeError, 208);
    run(QStringLiteral("use PRAVENOR0001"));
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 4);
    // A USE of a missing database gives the same 4060 as opening one.
    EXPECT_EQ(errorOf([&] { run(QStringLiteral("use NaoExiste")); }).nativeError, 4060);
}

} // namespace
