// Taking a database offline while others use it: ALTER DATABASE ... SET
// OFFLINE with and without ROLLBACK, in this process and another.

#include "embedded_server_folder.h"
#include "support/test_child.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>

namespace embedded_offline_test {
namespace {

using wd::db::DbError;
using wd::db::Session;

const QString Company = QStringLiteral("Pravenor0001");

using wd::test::run;

std::unique_ptr<Session> openOn(wd::db::EmbeddedEngine &engine, const QString &database)
{
    return wd::test::openAsSa(engine, database);
}

// The native number and HRESULT a call fails with (0, 0 when it does not).
std::pair<long, long> failureOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DbError &e) {
        // Only the first error of the DbError is compared; an exception of another type passes
        // through to the caller.
        return {e.first().nativeError, e.first().hresult};
    }
    return {0, 0};
}

// What failureOf gives for a call on a session that was ended from outside. The child process and
// the tests' own sessions are held to the same pair.
constexpr std::pair<long, long> Ended{11, -2147467259};

// A session of another process on the company, which waits for a line on its
// input and then tries a statement: exit 0 when it finds its connection ended.
WD_TEST_CHILD(OfflineVictim)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), qEnvironmentVariable("WD_TEST_SERVER")}});
    try {
        auto s = openOn(engine, Company);
        run(*s, QStringLiteral("create table Vitima (N int)"));
        // The insert stays uncommitted, so the company is in use by an open transaction when the
        // parent takes it offline.
        s->beginTransaction();
        run(*s, QStringLiteral("insert into Vitima values (1)"));
        std::fputs("pronto\n", stdout);
        // Output to a pipe is buffered, so without the flush the parent would wait for this line
        // while the child waits for its input.
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        // Exit 3 means the select succeeded or failed with some other error; exit 2 is a DbError
        // from the setup above.
        return failureOf([&] { run(*s, QStringLiteral("select N from Vitima")); }) == Ended ? 0 : 3;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

class EmbeddedOffline : public wd::test::EmbeddedServerFolderTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        createServer({Company});
        startEngine();
    }
    bool offline()
    {
        // Asks the server folder rather than a session, so it can answer while the company refuses
        // to open.
        return wd::db::server::ServerFolder::open(folder())->databaseProperty(Company, QStringLiteral("IsOffline")) == 1;
    }
};

TEST_F(EmbeddedOffline, OtherSessionsAreEndedOnlyWhenTheStatementSaysSo)
{
    // othersEnded is also the offline state expected afterwards, since a statement that fails must
    // leave the database online. The time allowed runs from atLeastMs to less than 3000 ms above
    // it: AFTER 1 SECONDS has to take at least 1000 and under 4000 ms.
    const struct {
        const char *with;
        std::pair<long, long> statementFails; // the ALTER DATABASE itself
        bool othersEnded;
        int atLeastMs;
    } cases[] = {
        {" WITH ROLLBACK IMMEDIATE", {0, 0}, true, 0},
        {" WITH ROLLBACK AFTER 1 SECONDS", {0, 0}, true, 1000},
        {" With Rollback After 0", {0, 0}, true, 0},
        {" WITH NO_WAIT", {5061, -2147217900}, false, 0},
        {"", {0, -2147217871}, false, 1000}, // waits the command's time-out
    };
    // Each round must leave the company online and without T, because the next one creates the
    // table again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.with);
        auto admin = openOn(*engine, QStringLiteral("master"));
        // One second is what the case without a WITH clause waits before it fails. AFTER 1 SECONDS
        // waits just as long and must still succeed.
        admin->setCommandTimeout(1);
        auto user = openOn(*engine, Company);
        run(*user, QStringLiteral("create table T (N int)"));
        user->beginTransaction();
        run(*user, QStringLiteral("insert into T values (1)"));
        // This session runs nothing before the ALTER, which shows that an idle session is ended as
        // well as one inside a transaction.
        auto reader = openOn(*engine, Company);

        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(failureOf([&] { run(*admin, QStringLiteral("ALTER DATABASE Pravenor0001 SET OFFLINE") + QLatin1String(c.with)); }),
                  c.statementFails);
        EXPECT_GE(timer.elapsed(), c.atLeastMs);
        EXPECT_LT(timer.elapsed(), c.atLeastMs + 3000);
        EXPECT_EQ(offline(), c.othersEnded);
        if (c.othersEnded) {
            // Every later call fails as a broken connection does, until the session is closed.
            EXPECT_EQ(failureOf([&] { run(*user, QStringLiteral("insert into T values (2)")); }), Ended);
            // The commit has to fail too, or the caller would take the lost insert for saved.
            EXPECT_EQ(failureOf([&] { user->commitTransaction(); }), Ended);
            EXPECT_EQ(failureOf([&] { run(*reader, QStringLiteral("select * from T")); }), Ended);
            // Being ended does not close the session object: it still reports itself open until
            // close is called.
            EXPECT_TRUE(reader->isOpen());
            reader->close();
            // A new open is refused with 942, the offline database, and not with the 11 that the
            // ended sessions get.
            EXPECT_EQ(failureOf([&] { openOn(*engine, Company); }).first, 942);
            // The admin session is on master, so its own statement did not end it and it can bring
            // the company back.
            run(*admin, QStringLiteral("ALTER DATABASE Pravenor0001 SET ONLINE"));
            // The ended transaction was rolled back.
            auto again = openOn(*engine, Company);
            std::vector<wd::db::BoundParameter> none;
            auto r = again->execute(QStringLiteral("select count(*) from T"), none);
            std::vector<wd::Variant> row;
            ASSERT_TRUE(r.resultSets.back()->fetch(row));
            // T was created before beginTransaction and survives; the first insert was rolled back
            // and the second refused, so the count is 0.
            EXPECT_EQ(row[0].toLong(), 0);
            run(*again, QStringLiteral("drop table T"));
        } else {
            // A failed ALTER must leave both sessions usable: the open transaction takes a second
            // insert and rolls back, and then reader can drop T.
            run(*user, QStringLiteral("insert into T values (2)"));
            user->rollbackTransaction();
            run(*reader, QStringLiteral("drop table T"));
        }
    }
}

TEST_F(EmbeddedOffline, AnotherProcesssSessionsAreEndedToo)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WD_TEST_SERVER"), folder());
    child.setProcessEnvironment(env);
    // The child is this same test program, started again with the name of the WD_TEST_CHILD body
    // to run.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--wd-child"), QStringLiteral("OfflineVictim")});
    // The child writes only after its insert, so waiting here keeps the ALTER from running before
    // the transaction is open.
    ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("pronto"));

    auto admin = openOn(*engine, QStringLiteral("master"));
    run(*admin, QStringLiteral("ALTER DATABASE Pravenor0001 SET OFFLINE WITH ROLLBACK IMMEDIATE"));
    EXPECT_TRUE(offline());
    // The line end releases the child's getline. It is sent after the ALTER has returned, so the
    // child's select cannot run too early.
    child.write("agora\n");
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

} // namespace
} // namespace embedded_offline_test
