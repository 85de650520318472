// Connections that ask for a pooled session: Close keeps the session, the
// next Open of the same text and credentials takes it back clean, with the
// login checked again; anything else gets a new session, as without the pool.

#include "ado_test_util.h"

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/ado/session_pool.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wd::test {

namespace session_pool_test {

using wd::ado::Connection;
using wd::ado::SessionPool;

// Serves as the Data Source in textFor(), as the key of the engine's folder map and as the name
// the engine is registered under.
const QString kServer = QStringLiteral("POOLSRV");

// Runs an embedded engine over a temporary folder with two databases that differ in one row. The
// login check is a callback of the fixture, which counts its calls and can be told to refuse, so a
// test sees both whether a session was reused and whether its login was checked.
class SessionPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sessions idling from an earlier test would be counted by idle() here.
        SessionPool::instance().clear();
        // The server name maps to the temporary folder, where each database is one file, such as
        // Kelvo0001.sqlite; the tests below remove or rename that file.
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{kServer, dir.path()}});
        for (const char *name : {"Kelvo0001", "Kelvo0002"}) {
            ASSERT_TRUE(engine->createDatabase(kServer, QString::fromLatin1(name)));
        }
        // The count rises before the refusal is thrown, so a refused login counts as well. The
        // password is not looked at: any value passes while refuseLogins is false.
        engine->setLoginValidator([this](const wd::db::ConnectionParams &p) {
            ++logins;
            if (refuseLogins)
                throw wd::db::DbError(wd::db::NativeError{
                    18456, QStringLiteral("28000"), QStringLiteral("Login failed for user '%1'.").arg(p.userId),
                    -2147217843});
        });
        wd::ado::Engines::registerEngine(kServer, engine);
        // Filling opens connections by text, which find the engine by its registered name, so it
        // has to follow the registration.
        for (const char *name : {"Kelvo0001", "Kelvo0002"})
            fill(QString::fromLatin1(name));
        // The two fills logged in once each; a test starts counting from 0, not 2.
        logins = 0;
    }
    void TearDown() override
    {
        SessionPool::instance().clear();
        wd::ado::Engines::unregisterEngine(kServer);
    }
    static QString textFor(const QString &database)
    {
        return QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=%1;Data Source=%2").arg(database, kServer);
    }
    // A table naming its database.
    void fill(const QString &database)
    {
        // Pooling is not asked for, so filling leaves no idle session.
        Connection c;
        c.Open(textFor(database), {}, QStringLiteral("x"));
        c.Execute(QStringLiteral("create table TabTecnico (Codigo varchar(6), Descricao varchar(50))"));
        // The description is the database's own name, so descricao() tells which database a
        // session really reads.
        c.Execute(QStringLiteral("insert into TabTecnico values ('000042', '%1')").arg(database));
        c.Close();
    }
    // Two calls with the same database give the same text and password, which is what lets the
    // second take the first one's session.
    static Connection pooled(const QString &database)
    {
        Connection c;
        c.setSessionPooling(true);
        c.Open(textFor(database), {}, QStringLiteral("x"));
        return c;
    }
    // Gives an empty string when the row is missing, which differs from either database's name and
    // so fails the comparisons.
    static QString descricao(Connection &c)
    {
        wd::ado::Recordset rs = c.Execute(QStringLiteral("select Descricao from TabTecnico where Codigo='000042'"));
        return rs.Eof() ? QString() : rs(QStringLiteral("Descricao")).Value().toStringOrEmpty();
    }
    static size_t idle() { return SessionPool::instance().idleCount(); }

    QTemporaryDir dir;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    int logins = 0;
    bool refuseLogins = false;
};

TEST_F(SessionPoolTest, ThePooledSessionComesBackCleanAndLoggedInAgain)
{
    Connection first = pooled(QStringLiteral("Kelvo0001"));
    first.Execute(QStringLiteral("create table #marcas (N int)"));
    first.Execute(QStringLiteral("set xact_abort on"));
    first.Close();
    EXPECT_EQ(first.State(), wd::ado::adStateClosed);
    EXPECT_EQ(idle(), 1u);

    Connection second = pooled(QStringLiteral("Kelvo0001"));
    EXPECT_EQ(idle(), 0u) << "taken back";
    // One login came from opening the new session, the other from taking it back.
    EXPECT_EQ(logins, 2) << "the login is checked at every open";
    EXPECT_EQ(descricao(second), QStringLiteral("Kelvo0001"));
    EXPECT_TRUE(raisedError([&] { second.Execute(QStringLiteral("select * from #marcas")); }).has_value())
        << "the last user's temporary table is gone";
    second.Close();

    Connection plain;
    // The text and password match the idle session. Had this connection taken it and dropped it at
    // Close, the count would be 0; had its own session been kept, it would be 2.
    plain.Open(textFor(QStringLiteral("Kelvo0001")), {}, QStringLiteral("x"));
    plain.Close();
    EXPECT_EQ(idle(), 1u) << "a connection that did not ask keeps nothing";
}

TEST_F(SessionPoolTest, OnlyTheSameTextAndCredentialsTakeAnIdleSession)
{
    pooled(QStringLiteral("Kelvo0001")).Close();
    Connection other = pooled(QStringLiteral("Kelvo0002"));
    EXPECT_EQ(descricao(other), QStringLiteral("Kelvo0002"));
    EXPECT_EQ(idle(), 1u) << "the other database's session is left idle";

    Connection otherPassword;
    otherPassword.setSessionPooling(true);
    // The validator accepts "y" too, so only the pool's own matching keeps this open away from the
    // session idling for "x".
    otherPassword.Open(textFor(QStringLiteral("Kelvo0001")), {}, QStringLiteral("y"));
    EXPECT_EQ(idle(), 1u);
    otherPassword.Close();
    other.Close();
    // One session for Kelvo0001 with "x", one for Kelvo0002 with "x" and one for Kelvo0001 with
    // "y".
    EXPECT_EQ(idle(), 3u);
}

TEST_F(SessionPoolTest, ARefusedLoginIsRefusedThoughASessionIdles)
{
    pooled(QStringLiteral("Kelvo0001")).Close();
    // Refusal starts once the session idles, as when a login loses its right between two opens.
    refuseLogins = true;
    const auto error = raisedError([] { pooled(QStringLiteral("Kelvo0001")); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->description().contains(QStringLiteral("Login failed"))) << error->description().toStdString();
    EXPECT_EQ(idle(), 0u) << "the refused session is closed";
}

TEST_F(SessionPoolTest, ARemovedDatabaseIsNotServedByAnIdleSession)
{
    pooled(QStringLiteral("Kelvo0001")).Close();
    ASSERT_EQ(idle(), 1u);
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Kelvo0001.sqlite"))));
    // On systems where an open file outlives its removal, the idle session could still read the
    // old data, so success here would mean the path was not looked at.
    EXPECT_TRUE(raisedError([] { pooled(QStringLiteral("Kelvo0001")); }).has_value())
        << "a database gone fails to open as without the pool";
    EXPECT_EQ(idle(), 0u);
}

TEST_F(SessionPoolTest, ADatabaseMovedAwayIsNotServedByAnIdleSession)
{
    // Each change of the path is seen by the next open, however soon it comes.
    const QString file = dir.filePath(QStringLiteral("Kelvo0001.sqlite"));
    const QString away = dir.filePath(QStringLiteral("fora.sqlite"));
    // Every round ends with the pool cleared, so the count of 1 expected before the rename holds
    // in each of them.
    for (int round = 0; round < 3; ++round) {
        // Used and handed back twice: the session that idles has served before.
        pooled(QStringLiteral("Kelvo0001")).Close();
        pooled(QStringLiteral("Kelvo0001")).Close();
        ASSERT_EQ(idle(), 1u);
        ASSERT_TRUE(QFile::rename(file, away)) << round;
        EXPECT_TRUE(raisedError([] { pooled(QStringLiteral("Kelvo0001")); }).has_value()) << round;
        EXPECT_EQ(idle(), 0u) << round;
        ASSERT_TRUE(QFile::rename(away, file)) << round;
        // The failed open has closed the idle session, so this one is new and reads the file at
        // its old path again.
        Connection back = pooled(QStringLiteral("Kelvo0001"));
        EXPECT_EQ(descricao(back), QStringLiteral("Kelvo0001")) << round;
        back.Close();
        SessionPool::instance().clear();
    }
}

TEST_F(SessionPoolTest, AServerNoLongerThereIsNotReachedThroughTheIdleSession)
{
    pooled(QStringLiteral("Kelvo0001")).Close();
    // Only the registration goes; the engine object stays alive in the fixture, so the idle
    // session could still work if the pool did not ask for the server again.
    wd::ado::Engines::unregisterEngine(kServer);
    EXPECT_TRUE(raisedError([] { pooled(QStringLiteral("Kelvo0001")); }).has_value());
    // Registered again so that TearDown has a registration to undo.
    wd::ado::Engines::registerEngine(kServer, engine);
    SessionPool::instance().clear();
    EXPECT_EQ(idle(), 0u);
}

TEST_F(SessionPoolTest, EachOpenOfTheSameTextLogsInWithItsOwnCredentials)
{
    QStringList seen;
    // Replaces the fixture's validator, so logins stands still in this test. It notes user and
    // password as they reach the engine, which shows credentials remembered from an earlier open
    // of the same text.
    engine->setLoginValidator([&seen](const wd::db::ConnectionParams &p) { seen << p.userId + u'/' + p.password; });
    const QString text = textFor(QStringLiteral("Kelvo0001"));
    // The same text again and again, the arguments changing between the opens.
    const struct {
        // An empty user falls back to the User ID of the text, sa, while "tecnico" overrides it.
        // The fourth row repeats the first.
        const char *user, *password, *expected;
    } opens[] = {{"", "x", "sa/x"}, {"", "y", "sa/y"}, {"tecnico", "z", "tecnico/z"}, {"", "x", "sa/x"}};
    QStringList expected;
    for (const auto &o : opens) {
        expected << QString::fromLatin1(o.expected);
        Connection c;
        c.setSessionPooling(true);
        c.Open(text, QString::fromLatin1(o.user), QString::fromLatin1(o.password));
        c.Close();
    }
    // Four entries in order: the fourth open is checked as well, though it reuses a session.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(idle(), 3u) << "the last open took back the session of the first credentials";
}

TEST_F(SessionPoolTest, AMalformedTextFailsAtEveryOpen)
{
    // The timeout is not a number, so the text cannot be read.
    const QString text = QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Connect Timeout=soon").arg(kServer);
    // The second round shows that a text which failed once is not taken as known and good the next
    // time.
    for (int i = 0; i < 2; ++i) {
        Connection c;
        c.setSessionPooling(true);
        EXPECT_TRUE(raisedError([&] { c.Open(text, {}, QStringLiteral("x")); }).has_value()) << "open " << i;
    }
    // The failure comes before the validator is called.
    EXPECT_EQ(logins, 0);
}

} // namespace session_pool_test

} // namespace wd::test
