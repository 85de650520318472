// Pooled connections on a server folder with real logins: a session taken back
// from the pool stands as a fresh connection would (nothing of its last user
// left: transaction, temporary tables, settings, identity), and its login is
// checked at every open against the logins as they stand then.

#include "ado_test_util.h"

#include "../embedded/embedded_server_folder.h"

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/ado/session_pool.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace wd::test {

namespace session_pool_server_test {

using wd::ado::Connection;
using wd::ado::SessionPool;

// The engine is registered under this name in SetUp and open() writes it as the Data Source, so
// both must use the same constant to meet.
const QString kServer = QStringLiteral("SRV");
const QString kCompany = QStringLiteral("Pravenor0001");

// Builds a server folder with one company, the login ana beside sa and two empty tables, and
// offers helpers that open connections by text. The tests follow the pool through idle(), so each
// has to start with no idle session.
class SessionPoolServerTest : public EmbeddedServerFolderTest {
protected:
    void SetUp() override
    {
        EmbeddedServerFolderTest::SetUp();
        // The pool is reached through a shared instance that outlives a single test, so a session
        // left idle by an earlier one would upset the counts.
        SessionPool::instance().clear();
        auto server = createServer({kCompany});
        server->createLogin(QStringLiteral("ana"), QStringLiteral("ana-1"), kCompany);
        startEngine();
        wd::ado::Engines::registerEngine(kServer, engine);
        // Opened without pooling, so that making the tables leaves idle() at 0.
        Connection c = open(QStringLiteral("sa"), embeddedSaPassword(), false);
        c.Execute(QStringLiteral("create table Registo (N int not null primary key)"));
        // The identity column lets a test leave an @@IDENTITY value behind in its session.
        c.Execute(QStringLiteral("create table Numerada (Id int identity(1,1), Nome varchar(10))"));
        c.Close();
    }
    void TearDown() override
    {
        // Idle sessions go before their engine is unregistered, and the next test inherits none of
        // them.
        SessionPool::instance().clear();
        wd::ado::Engines::unregisterEngine(kServer);
    }
    // Pooling is chosen before Open, the call that obtains the session. The text carries login,
    // database and server, while the password is an argument of its own; the empty user argument
    // leaves the User ID of the text in force.
    static Connection open(const QString &login, const QString &password, bool pooled = true,
                           const QString &database = kCompany)
    {
        Connection c;
        c.setSessionPooling(pooled);
        c.Open(QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=%1;Initial Catalog=%2;"
                              "Data Source=%3")
                   .arg(login, database, kServer),
               {}, password);
        return c;
    }
    static Connection sa() { return open(QStringLiteral("sa"), embeddedSaPassword()); }
    // Gives the first column of the first row, or an empty Variant when the statement returns no
    // rows.
    static wd::Variant value(Connection &c, const QString &sql)
    {
        wd::ado::Recordset rs = c.Execute(sql);
        return rs.Eof() ? wd::Variant() : rs.Fields().Item(0L).Value();
    }
    // The table name is joined to the statement unquoted, so callers pass plain names.
    static long count(Connection &c, const QString &table)
    {
        return value(c, QStringLiteral("select count(*) from ") + table).toLong();
    }
    static size_t idle() { return SessionPool::instance().idleCount(); }
    // True needs both an error and the words "Login failed" in its description. An open that
    // succeeds or fails for another cause gives false, so a missing database cannot pass for a
    // refused login.
    static bool refused(const std::function<void()> &call)
    {
        const auto error = raisedError(call);
        return error && error->description().contains(QStringLiteral("Login failed"));
    }
};

TEST_F(SessionPoolServerTest, ATakenBackSessionHasNothingOfItsLastUser)
{
    {
        Connection first = sa();
        // From here each kind of trace is left on the session. The insert into Numerada runs
        // before the transaction begins, so it is committed on its own and outlives the rollback
        // that undoes row 7 of Registo.
        first.Execute(QStringLiteral("create table #marcas (N int)"));
        first.Execute(QStringLiteral("insert into Numerada (Nome) values ('um')"));
        first.Execute(QStringLiteral("set xact_abort on"));
        first.Execute(QStringLiteral("begin transaction"));
        first.Execute(QStringLiteral("insert into Registo values (7)"));
        first.Close(); // the transaction begun by a statement is left open
    }
    ASSERT_EQ(idle(), 1u) << "the session is kept, its transaction rolled back";

    Connection second = sa();
    EXPECT_EQ(idle(), 0u) << "taken back";
    EXPECT_EQ(value(second, QStringLiteral("select @@TRANCOUNT")).toLong(), 0);
    EXPECT_EQ(count(second, QStringLiteral("Registo")), 0) << "what the open transaction wrote is undone";
    EXPECT_TRUE(raisedError([&] { second.Execute(QStringLiteral("select * from #marcas")); }).has_value())
        << "the last user's temporary table is gone";
    // A session that has inserted no identity value reads NULL here, even though Numerada still
    // holds the row 'um'.
    EXPECT_TRUE(value(second, QStringLiteral("select @@IDENTITY")).isNull()) << "no identity of the last user's insert";
    // XACT_ABORT is off again: a failing statement does not undo the batch's others.
    EXPECT_TRUE(raisedError([&] {
                    // The first 1 goes in, the second breaks the primary key and raises the error,
                    // and 2 still goes in. The count of 2 below therefore needs the batch to go on
                    // past its failure.
                    second.Execute(QStringLiteral(
                        "insert into Registo values (1); insert into Registo values (1); insert into Registo values (2)"));
                }).has_value());
    EXPECT_EQ(count(second, QStringLiteral("Registo")), 2);
    // The same table name is free for the new user.
    second.Execute(QStringLiteral("create table #marcas (N int)"));
    second.Close();

    // Reading through a session of its own shows that the two rows are committed, not merely
    // visible to the session that wrote them.
    Connection fresh = open(QStringLiteral("sa"), embeddedSaPassword(), false);
    EXPECT_EQ(count(fresh, QStringLiteral("Registo")), 2) << "a connection outside the pool sees the same rows";
    fresh.Close();
}

TEST_F(SessionPoolServerTest, ASessionLeftOnAnotherDatabaseIsNotKept)
{
    Connection c = sa();
    // The session now stands on a database other than the one its connection text names; kept, it
    // would hand the next opener the wrong one.
    c.Execute(QStringLiteral("use master"));
    c.Close();
    EXPECT_EQ(idle(), 0u);
    Connection again = sa();
    EXPECT_EQ(again.DefaultDatabase().toLower(), kCompany.toLower());
    again.Close();
}

TEST_F(SessionPoolServerTest, EveryOpenChecksItsOwnLogin)
{
    sa().Close();
    ASSERT_EQ(idle(), 1u);
    EXPECT_TRUE(refused([] { open(QStringLiteral("sa"), QStringLiteral("errada")); })) << "a wrong password";
    // Here the password is right for the idle session but belongs to sa, so a match on password
    // alone would let ana in as someone else.
    EXPECT_TRUE(refused([] { open(QStringLiteral("ana"), embeddedSaPassword()); }))
        << "another login with the idle session's password";
    EXPECT_TRUE(refused([] { open(QStringLiteral("rui"), QStringLiteral("rui-1")); })) << "a login that does not exist";
    // Three refused opens neither used up the idle session nor added one.
    EXPECT_EQ(idle(), 1u) << "the idle session of sa is left for sa";

    Connection ana = open(QStringLiteral("ana"), QStringLiteral("ana-1"));
    EXPECT_EQ(idle(), 1u) << "ana gets a session of her own";
    EXPECT_EQ(count(ana, QStringLiteral("Registo")), 0);
    Connection saAgain = sa();
    EXPECT_EQ(idle(), 0u) << "sa takes his back";
    // The right of the login that opened: only a sysadmin makes logins.
    EXPECT_TRUE(raisedError([&] { ana.Execute(QStringLiteral("create login rui with password = 'rui-1'")); }).has_value());
    // This succeeds because the attempt by ana made nothing: the name rui is still free.
    saAgain.Execute(QStringLiteral("create login rui with password = 'rui-1'"));
    ana.Close();
    saAgain.Close();
    // Two logins mean two separate idle sessions, neither replacing the other.
    EXPECT_EQ(idle(), 2u);
}

TEST_F(SessionPoolServerTest, AChangedPasswordIsRefusedAtTheNextOpen)
{
    open(QStringLiteral("ana"), QStringLiteral("ana-1")).Close();
    ASSERT_EQ(idle(), 1u);
    // Changed through the catalogue as another process would: the server's folder opened apart.
    wd::db::server::ServerFolder::open(folder())->changePassword(QStringLiteral("sa"), QStringLiteral("ana"),
                                                                 std::nullopt, QStringLiteral("ana-2"));
    EXPECT_TRUE(refused([] { open(QStringLiteral("ana"), QStringLiteral("ana-1")); })) << "the old password";
    // The old password still matches the idle session, so the open picks it, the login check fails
    // and the count falls from 1 to 0.
    EXPECT_EQ(idle(), 0u) << "the refused session is closed";
    Connection changed = open(QStringLiteral("ana"), QStringLiteral("ana-2"));
    changed.Close();
    ASSERT_EQ(idle(), 1u);

    // Changed by a statement of another connection of this process.
    Connection admin = open(QStringLiteral("sa"), embeddedSaPassword(), false);
    // The NULL stands where the old password would go: a sysadmin may set another login's password
    // without knowing it.
    admin.Execute(QStringLiteral("exec sp_password NULL, 'ana-3', 'ana'"));
    EXPECT_TRUE(refused([] { open(QStringLiteral("ana"), QStringLiteral("ana-2")); }));
    open(QStringLiteral("ana"), QStringLiteral("ana-3")).Close();
    // The refused open with ana-2 closed the session idling for it, so only the one opened with
    // ana-3 remains; otherwise the count would be 2.
    EXPECT_EQ(idle(), 1u);
    admin.Close();
}

TEST_F(SessionPoolServerTest, ADatabaseMovedAwayIsNotServedByAnIdleSession)
{
    const QString file = QDir(folder()).absoluteFilePath(kCompany + QStringLiteral(".sqlite"));
    const QString away = QDir(folder()).absoluteFilePath(QStringLiteral("fora.sqlite"));
    sa().Close();
    // The second open takes back the session of the first, so one session idles, not two, and it
    // has already been reused once.
    sa().Close();
    ASSERT_EQ(idle(), 1u);
    ASSERT_TRUE(QFile::rename(file, away));
    EXPECT_TRUE(raisedError([] { sa(); }).has_value()) << "a database gone fails to open as without the pool";
    EXPECT_EQ(idle(), 0u);
    ASSERT_TRUE(QFile::rename(away, file));
    // Nothing idles at this point, so this open makes a new session on the file put back in its
    // place.
    Connection back = sa();
    EXPECT_EQ(count(back, QStringLiteral("Registo")), 0);
    back.Close();
}

} // namespace session_pool_server_test

} // namespace wd::test
