#include "support/test_child.h"
#include "server_fixture.h"

#include "platform/db/server/sqlite_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

using wd::db::server::ServerFolder;
using wd::db::server::TempObject;
using wd::test::nativeErrorOf;

namespace {

const QString SessionMark = QStringLiteral("#WPRAVENOR0001_WDomvar_05");

// How many tempdb sysobjects rows the program's LIKE test finds.
int countMarked(ServerFolder &server, const QString &prefix)
{
    int n = 0;
    const auto rows = server.tempdbSysObjects();
    for (size_t i = 0; i < rows.rows.size(); ++i)
        if (rows.value(i, QStringLiteral("name")).toString().startsWith(prefix, Qt::CaseInsensitive))
            ++n;
    return n;
}

class ServerTempdb : public wd::test::ServerTest {};

TEST_F(ServerTempdb, LocalObjectsArePaddedAndPrivateButListed)
{
    const auto first = server->registerConnection(QStringLiteral("sa"), QStringLiteral("Pravenor0001"));
    const auto second = server->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
    // The program creates "[" + mark + " ]": the trailing blank is no part of the name.
    const TempObject made = server->registerTempObject(first, SessionMark + QLatin1Char(' '));
    EXPECT_EQ(made.name, SessionMark);
    EXPECT_FALSE(made.global);
    EXPECT_EQ(made.catalogueName.size(), 128);
    EXPECT_TRUE(made.catalogueName.startsWith(SessionMark + QStringLiteral("____")));
    EXPECT_EQ(made.catalogueName.mid(116), QStringLiteral("%1").arg(made.objectId, 12, 16, QLatin1Char('0')).toUpper());

    EXPECT_TRUE(server->findTempObject(first, SessionMark));
    EXPECT_FALSE(server->findTempObject(second, SessionMark)); // private to its connection
    EXPECT_EQ(countMarked(*server, SessionMark), 1);           // but listed to everyone
    EXPECT_EQ(countMarked(*server, QStringLiteral("#WPRAVENOR0001_WDomvar_06")), 0);

    // Each connection may have its own of one name; one connection only one.
    const TempObject other = server->registerTempObject(second, SessionMark.toLower());
    EXPECT_NE(other.catalogueName, made.catalogueName);
    EXPECT_EQ(countMarked(*server, SessionMark), 2);
    const auto again = nativeErrorOf([&] { server->registerTempObject(first, SessionMark); });
    EXPECT_EQ(again.nativeError, 2714);
    EXPECT_EQ(again.description, QStringLiteral("There is already an object named '%1' in the database.").arg(SessionMark));

    server->unregisterConnection(first);
    EXPECT_EQ(countMarked(*server, SessionMark), 1);
    server->dropTempObject(second, SessionMark);
    EXPECT_EQ(countMarked(*server, SessionMark), 0);
    const auto missing = nativeErrorOf([&] { server->dropTempObject(second, SessionMark); });
    EXPECT_EQ(missing.nativeError, 3701);
    EXPECT_EQ(missing.hresult, -2147217865);
}

TEST_F(ServerTempdb, GlobalObjectsAreSharedAndGoWithTheirConnection)
{
    const QString lock = QStringLiteral("##WPravenor_LockTipoMovAltera2013");
    const auto owner = server->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
    const auto other = server->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
    const TempObject made = server->registerTempObject(owner, lock);
    EXPECT_TRUE(made.global);
    EXPECT_EQ(made.catalogueName, lock);
    EXPECT_TRUE(server->findTempObject(other, lock));
    EXPECT_EQ(nativeErrorOf([&] { server->registerTempObject(other, lock); }).nativeError, 2714);

    const auto dropped = server->dropConnectionTempObjects(owner);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].name, lock);
    server->registerTempObject(other, lock);
    EXPECT_EQ(server->findTempObject(owner, lock)->connection, other);
}

TEST_F(ServerTempdb, ClosingTheServerObjectClosesItsConnections)
{
    auto other = ServerFolder::open(serverPath());
    const auto c = other->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
    other->registerTempObject(c, SessionMark);
    EXPECT_EQ(countMarked(*server, SessionMark), 1);
    other.reset();
    EXPECT_EQ(countMarked(*server, SessionMark), 0);
    EXPECT_TRUE(server->connections().empty());
}

// Ending connections reaches every open of the folder (another process's as
// well) through the endings file, whatever an earlier run left in it; what it
// held is kept, and it stays the owner's alone.
TEST_F(ServerTempdb, EndedConnectionsAreSeenByEveryOpenOfTheFolder)
{
    const struct {
        const char *left;
        std::optional<QByteArray> held;
    } cases[] = {{"no file", std::nullopt}, {"an empty one", QByteArray()}, {"three stamps", QByteArray(3, '+')},
                 {"twenty stamps", QByteArray(20, '+')}};
    const QString stamps = QDir(serverPath()).filePath(QStringLiteral("tempdb.endings"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        server.reset();
        QFile::remove(stamps);
        if (c.held) {
            QFile f(stamps);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(*c.held), c.held->size());
        }
        auto admin = ServerFolder::open(serverPath());
        auto user = ServerFolder::open(serverPath());
        const auto kept = user->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
        const auto ended = user->registerConnection(QStringLiteral("sa"), QStringLiteral("Pravenor0001"));
        const qint64 before = user->registryVersion();
        EXPECT_EQ(admin->endConnections(QStringLiteral("Master"), 0), 0);
        EXPECT_EQ(user->registryVersion(), before); // nothing ended: nothing to read again

        EXPECT_EQ(admin->endConnections(QStringLiteral("Pravenor0001"), 0), 1);
        const qint64 after = user->registryVersion();
        EXPECT_NE(after, before);
        EXPECT_FALSE(user->isRegistered(ended));
        EXPECT_TRUE(user->isRegistered(kept));
        EXPECT_EQ(admin->registryVersion(), after);
        const auto again = user->registerConnection(QStringLiteral("sa"), QStringLiteral("Pravenor0001"));
        EXPECT_EQ(admin->endConnections(QStringLiteral("Pravenor0001"), 0), 1);
        EXPECT_NE(user->registryVersion(), after);
        EXPECT_FALSE(user->isRegistered(again));

        QFile f(stamps);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        // Never shortened: a process that reads the file's length sees each ending too.
        EXPECT_EQ(now.size(), std::max<qsizetype>(c.held.value_or(QByteArray()).size(), 8) + 2);
        if (c.held && c.held->size() > 8) {
            EXPECT_EQ(now.mid(8, c.held->size() - 8), c.held->mid(8));
        }
        EXPECT_EQ(QFileInfo(stamps).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFileDevice::Permissions());
    }
}

TEST_F(ServerTempdb, NamesTheServerRefuses)
{
    const auto c = server->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
    EXPECT_EQ(nativeErrorOf([&] { server->registerTempObject(c, QStringLiteral("#") + QString(116, QLatin1Char('x'))); })
                  .nativeError,
              193);
    EXPECT_EQ(server->registerTempObject(c, QStringLiteral("#") + QString(115, QLatin1Char('x'))).catalogueName.size(), 128);
    EXPECT_EQ(nativeErrorOf([&] { server->registerTempObject(c, QStringLiteral("semcardinal")); }).nativeError, 1038);
    EXPECT_EQ(nativeErrorOf([&] { server->registerTempObject(c, QStringLiteral("#")); }).nativeError, 1038);
}

// ---- across processes: this test program, started again on the helper test below

constexpr const char *ChildFolderVariable = "WD_SERVER_CHILD_FOLDER";
constexpr const char *ChildObjectVariable = "WD_SERVER_CHILD_OBJECT";

// Runs in the child: opens the server, makes the object on a connection of
// its own, says READY (or REFUSED and the error) and then obeys its input
// ("close"); at end of input it leaves without closing anything.
WD_TEST_CHILD(ServerTempdbHolder)
{
    const QString folder = qEnvironmentVariable(ChildFolderVariable);
    auto server = ServerFolder::open(folder);
    const auto connection = server->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
    try {
        server->registerTempObject(connection, qEnvironmentVariable(ChildObjectVariable));
        std::cout << "\nREADY" << std::endl;
    } catch (const wd::db::DbError &e) {
        std::cout << "\nREFUSED " << e.first().nativeError << std::endl;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "close") {
            server->unregisterConnection(connection);
            std::cout << "\nCLOSED" << std::endl;
        }
    }
    return 0;
}

class ChildProcess {
public:
    ChildProcess(const QString &folder, const QString &object)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(ChildFolderVariable), folder);
        env.insert(QLatin1String(ChildObjectVariable), object);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--wd-child"), QStringLiteral("ServerTempdbHolder")});
    }
    ~ChildProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits (bounded) for one of the lines the child prints: the one it printed, or an empty text.
    QByteArray waitForAny(const QList<QByteArray> &lines, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_output += m_process.readAllStandardOutput();
            for (const QByteArray &line : lines)
                if (m_output.contains(QByteArray("\n" + line + "\n")))
                    return line;
            const int left = timeoutMs - int(timer.elapsed());
            if (left <= 0 || m_process.state() == QProcess::NotRunning)
                return {};
            m_process.waitForReadyRead(left);
        }
    }
    bool waitFor(const QByteArray &line, int timeoutMs = 20000) { return waitForAny({line}, timeoutMs) == line; }
    void send(const QByteArray &line)
    {
        m_process.write(QByteArray(line + '\n'));
        m_process.waitForBytesWritten(5000);
    }
    bool killHard()
    {
        m_process.kill(); // SIGKILL: nothing of the child's own runs
        return m_process.waitForFinished(10000);
    }
    bool endInput()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(20000) && m_process.exitCode() == 0;
    }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    const QByteArray &output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

TEST_F(ServerTempdb, SessionMarkOfAKilledProcessDisappears)
{
    ChildProcess child(serverPath(), SessionMark + QLatin1Char(' '));
    ASSERT_TRUE(child.waitFor("READY")) << child.output().toStdString();

    auto reader = ServerFolder::open(serverPath()); // another reader besides this test's own
    EXPECT_EQ(countMarked(*server, SessionMark), 1);
    EXPECT_EQ(countMarked(*reader, SessionMark), 1);
    const auto listed = server->listTempObjects();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_FALSE(listed[0].ownedByThisProcess);
    EXPECT_EQ(server->connections().size(), 1u);

    ASSERT_TRUE(child.killHard());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(countMarked(*reader, SessionMark), 0);
    EXPECT_EQ(countMarked(*server, SessionMark), 0);
    EXPECT_TRUE(server->connections().empty());
    // The dead process's lock file went with its rows.
    const QStringList left = QDir(QDir(serverPath()).filePath(QStringLiteral("processes"))).entryList(QDir::Files);
    for (const QString &name : left)
        EXPECT_TRUE(name.startsWith(QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-'))) << name.toStdString();
}

TEST_F(ServerTempdb, TheNextOpenRemovesTheRowsOfAKilledProcess)
{
    ChildProcess child(serverPath(), SessionMark);
    ASSERT_TRUE(child.waitFor("READY")) << child.output().toStdString();
    const auto registered = [this] {
        wd::db::server::SqliteDb tempdb(QDir(serverPath()).filePath(QStringLiteral("tempdb.sqlite")),
                                        wd::db::server::SqliteDb::Mode::ReadOnly);
        wd::db::server::Statement count(tempdb, "SELECT count(*) FROM wdsrv_connections");
        return count.step() ? count.integer(0) : -1;
    };
    EXPECT_EQ(registered(), 1);
    ASSERT_TRUE(child.killHard());
    EXPECT_EQ(registered(), 1); // nothing read the registry yet
    server.reset();
    server = ServerFolder::open(serverPath());
    EXPECT_EQ(registered(), 0);
}

TEST_F(ServerTempdb, SessionMarkGoesWithItsConnectionOrItsProcess)
{
    ChildProcess child(serverPath(), SessionMark);
    ASSERT_TRUE(child.waitFor("READY")) << child.output().toStdString();
    EXPECT_EQ(countMarked(*server, SessionMark), 1);
    child.send("close");
    ASSERT_TRUE(child.waitFor("CLOSED"));
    EXPECT_EQ(countMarked(*server, SessionMark), 0); // the process still lives
    ASSERT_TRUE(child.endInput());

    ChildProcess leaving(serverPath(), SessionMark);
    ASSERT_TRUE(leaving.waitFor("READY")) << leaving.output().toStdString();
    EXPECT_EQ(countMarked(*server, SessionMark), 1);
    ASSERT_TRUE(leaving.endInput()); // exits without closing its connection
    EXPECT_EQ(countMarked(*server, SessionMark), 0);
}

TEST_F(ServerTempdb, GlobalLockOfAKilledProcessIsReleased)
{
    const QString lock = QStringLiteral("##PDA01Pravenor0001");
    ChildProcess child(serverPath(), lock);
    ASSERT_TRUE(child.waitFor("READY")) << child.output().toStdString();
    const auto mine = server->registerConnection(QStringLiteral("sa"), QStringLiteral("tempdb"));
    EXPECT_EQ(nativeErrorOf([&] { server->registerTempObject(mine, lock); }).nativeError, 2714);

    ASSERT_TRUE(child.killHard());
    const TempObject taken = server->registerTempObject(mine, lock);
    EXPECT_TRUE(taken.ownedByThisProcess);
    EXPECT_EQ(countMarked(*server, lock), 1);
}

TEST_F(ServerTempdb, TwoProcessesRacingForAGlobalLockGetItOnce)
{
    const QString lock = QStringLiteral("##WPravenor_LockTipoMovAltera2013");
    ChildProcess first(serverPath(), lock);
    ChildProcess second(serverPath(), lock);
    const QList<QByteArray> outcomes = {"READY", "REFUSED 2714"};
    const QByteArray a = first.waitForAny(outcomes);
    const QByteArray b = second.waitForAny(outcomes);
    ASSERT_FALSE(a.isEmpty()) << first.output().toStdString();
    ASSERT_FALSE(b.isEmpty()) << second.output().toStdString();
    EXPECT_NE(a, b);
    EXPECT_EQ(countMarked(*server, lock), 1);
}

} // namespace
