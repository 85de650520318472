#include "platform/db/server/server_errors.h"
#include "platform/db/server/sqlite_db.h"
#include "server_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using wd::db::ConnectionParams;
using wd::db::server::ServerFolder;
using wd::test::nativeErrorOf;

namespace {

class ServerLogins : public wd::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        server->createLogin(QStringLiteral("ana"), QStringLiteral("primeira"));
    }
    static ConnectionParams sql(const char *login, const char *password)
    {
        ConnectionParams p;
        p.userId = QString::fromUtf8(login);
        p.password = QString::fromUtf8(password);
        return p;
    }
    QByteArray masterBytes() const
    {
        QByteArray all;
        for (const char *name : {"master.sqlite", "master.sqlite-wal"}) {
            QFile f(QDir(serverPath()).filePath(QLatin1String(name)));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }
};

struct LoginCase {
    const char *login;
    const char *password;
    bool accepted;
};

TEST_F(ServerLogins, SqlAuthenticationAcceptsOnlyTheRightPassword)
{
    const LoginCase cases[] = {
        {"ana", "primeira", true},
        {"ANA", "primeira", true},       // login names ignore case
        {"ana", "Primeira", false},      // passwords do not
        {"ana", "", false},
        {"ana", "primeira ", false},
        {"sa", "Segredo#2024", true},
        {"sa", "primeira", false},
        {"ninguem", "primeira", false},
        {"", "", false},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.password);
        EXPECT_EQ(server->verifyLogin(QString::fromUtf8(c.login), QString::fromUtf8(c.password)), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(server->authenticate(sql(c.login, c.password)).name.toLower(), QString::fromUtf8(c.login).toLower());
        } else {
            const auto e = nativeErrorOf([&] { server->authenticate(sql(c.login, c.password)); });
            EXPECT_EQ(e.nativeError, 18456);
            EXPECT_EQ(e.hresult, -2147217843);
            EXPECT_EQ(e.description, QStringLiteral("Login failed for user '%1'.").arg(QString::fromUtf8(c.login)));
        }
    }
}

TEST_F(ServerLogins, WindowsAuthenticationMapsTheOperatingSystemUser)
{
    const QString user = ServerFolder::operatingSystemUser();
    ASSERT_FALSE(user.isEmpty());
    ConnectionParams integrated;
    integrated.integratedSecurity = true;

    const auto refused = nativeErrorOf([&] { server->authenticate(integrated); });
    EXPECT_EQ(refused.nativeError, 18456);
    EXPECT_EQ(refused.hresult, -2147217843);
    EXPECT_EQ(refused.description, QStringLiteral("Login failed for user '%1'.").arg(user));

    server->createIntegratedLogin(user, QStringLiteral("tempdb"));
    const auto login = server->authenticate(integrated);
    EXPECT_EQ(login.name, user);
    EXPECT_TRUE(login.integrated);
    EXPECT_EQ(login.defaultDatabase, QStringLiteral("tempdb"));
    // An integrated login has no password to give.
    EXPECT_FALSE(server->verifyLogin(user, QString()));
}

TEST_F(ServerLogins, SqlLoginOfTheSameNameIsNoWindowsLogin)
{
    server->createLogin(ServerFolder::operatingSystemUser(), QStringLiteral("x"));
    ConnectionParams integrated;
    integrated.integratedSecurity = true;
    EXPECT_EQ(nativeErrorOf([&] { server->authenticate(integrated); }).nativeError, 18456);
}

struct PasswordChange {
    const char *caller;
    const char *login;
    const char *oldPassword; // nullptr: NULL
    long error;              // 0: accepted
};

TEST_F(ServerLogins, PasswordChangeFollowsTheServersRule)
{
    const PasswordChange cases[] = {
        {"ana", "ana", "primeira", 0},
        {"ana", "ana", "errada", 15211},
        {"ana", "ana", nullptr, 15211},     // only a sysadmin may leave the old one out
        {"ana", "sa", "Segredo#2024", 15151}, // nor change somebody else's
        {"sa", "ana", nullptr, 0},
        {"sa", "ana", "errada", 15211},     // an old password that is given is checked
        {"sa", "ninguem", nullptr, 15151},
    };
    for (const PasswordChange &c : cases) {
        SCOPED_TRACE(std::string(c.caller) + " -> " + c.login);
        server->changePassword(QStringLiteral("sa"), QStringLiteral("ana"), std::nullopt, QStringLiteral("primeira"));
        const std::optional<QString> old = c.oldPassword ? std::optional(QString::fromUtf8(c.oldPassword)) : std::nullopt;
        const auto change = [&] {
            server->changePassword(QString::fromUtf8(c.caller), QString::fromUtf8(c.login), old, QStringLiteral("nova"));
        };
        if (c.error == 0) {
            change();
            EXPECT_TRUE(server->verifyLogin(QString::fromUtf8(c.login), QStringLiteral("nova")));
            EXPECT_FALSE(server->verifyLogin(QString::fromUtf8(c.login), QStringLiteral("primeira")));
        } else {
            const auto e = nativeErrorOf(change);
            EXPECT_EQ(e.nativeError, c.error);
            EXPECT_EQ(e.hresult, -2147217900);
            EXPECT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
            EXPECT_TRUE(server->verifyLogin(QStringLiteral("sa"), QString::fromLatin1(SaPassword)));
        }
    }
}

TEST_F(ServerLogins, PasswordsAreStoredOnlyAsSaltedHashes)
{
    const QString shared = QStringLiteral("MesmaSenha-7781");
    server->createLogin(QStringLiteral("rui"), shared);
    server->createLogin(QStringLiteral("eva"), shared);
    server->changePassword(QStringLiteral("sa"), QStringLiteral("ana"), std::nullopt, shared);
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("eva"), shared));

    const QByteArray bytes = masterBytes();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains(shared.toUtf8()));
    EXPECT_FALSE(bytes.contains(QByteArray(SaPassword)));
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char *>(shared.utf16()), shared.size() * 2)));

    wd::db::server::SqliteDb master(QDir(serverPath()).filePath(QStringLiteral("master.sqlite")),
                                    wd::db::server::SqliteDb::Mode::ReadOnly);
    wd::db::server::Statement s(master, "SELECT name, password_salt, password_hash, password_iterations "
                                        "FROM wdsrv_logins WHERE name IN ('rui', 'eva', 'ana') ORDER BY name");
    std::vector<QByteArray> salts, hashes;
    while (s.step()) {
        EXPECT_EQ(s.blob(1).size(), 16);
        EXPECT_EQ(s.blob(2).size(), 32);
        EXPECT_EQ(s.integer(3), 1000);
        salts.push_back(s.blob(1));
        hashes.push_back(s.blob(2));
    }
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);
    EXPECT_NE(hashes[0], hashes[2]);
    EXPECT_NE(salts[0], salts[1]);
}

TEST_F(ServerLogins, RaisingTheIterationsKeepsExistingPasswords)
{
    server->setPasswordIterations(2000);
    server->createLogin(QStringLiteral("rui"), QStringLiteral("r"));
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("rui"), QStringLiteral("r")));
    EXPECT_EQ(server->passwordIterations(), 2000);
}

TEST_F(ServerLogins, CreatingDroppingAndTheSysadminRole)
{
    auto e = nativeErrorOf([&] { server->createLogin(QStringLiteral("ANA"), QStringLiteral("x")); });
    EXPECT_EQ(e.nativeError, 15025);
    EXPECT_EQ(e.description, QStringLiteral("The server principal 'ANA' already exists."));
    EXPECT_EQ(nativeErrorOf([&] { server->createLogin(QStringLiteral("rui"), QStringLiteral("x"), QStringLiteral("Nada")); })
                  .nativeError,
              15010);
    EXPECT_EQ(nativeErrorOf([&] { server->createLogin(QStringLiteral("  "), QStringLiteral("x")); }).nativeError, 1038);

    EXPECT_TRUE(server->isSysadmin(QStringLiteral("sa")));
    EXPECT_FALSE(server->isSysadmin(QStringLiteral("ana")));
    EXPECT_EQ(nativeErrorOf([&] { server->requireSysadmin(QStringLiteral("ana")); }).nativeError, 15247);
    server->addSysadmin(QStringLiteral("Ana"));
    EXPECT_TRUE(server->isSysadmin(QStringLiteral("ana")));
    server->removeSysadmin(QStringLiteral("ana"));
    EXPECT_FALSE(server->isSysadmin(QStringLiteral("ana")));
    EXPECT_EQ(nativeErrorOf([&] { server->addSysadmin(QStringLiteral("ninguem")); }).nativeError, 15007);

    // The last sysadmin cannot be removed nor dropped: the server would have no administrator.
    EXPECT_EQ(nativeErrorOf([&] { server->removeSysadmin(QStringLiteral("sa")); }).nativeError, 15247);
    EXPECT_EQ(nativeErrorOf([&] { server->dropLogin(QStringLiteral("sa")); }).nativeError, 15247);

    const auto connection = server->registerConnection(QStringLiteral("ana"), QStringLiteral("master"));
    EXPECT_EQ(nativeErrorOf([&] { server->dropLogin(QStringLiteral("ana")); }).nativeError, 15434);
    server->unregisterConnection(connection);
    server->dropLogin(QStringLiteral("ana"));
    EXPECT_FALSE(server->login(QStringLiteral("ana")));
    EXPECT_FALSE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
    EXPECT_EQ(nativeErrorOf([&] { server->dropLogin(QStringLiteral("ana")); }).nativeError, 15151);
}

TEST_F(ServerLogins, DefaultDatabasePerLogin)
{
    EXPECT_EQ(server->login(QStringLiteral("ana"))->defaultDatabase, QStringLiteral("master"));
    server->createDatabase(QStringLiteral("Pravenor0001"));
    server->setDefaultDatabase(QStringLiteral("ana"), QStringLiteral("PRAVENOR0001"));
    EXPECT_EQ(server->login(QStringLiteral("ana"))->defaultDatabase, QStringLiteral("Pravenor0001"));
    EXPECT_EQ(nativeErrorOf([&] { server->setDefaultDatabase(QStringLiteral("ana"), QStringLiteral("Nada")); }).nativeError,
              15010);
}

TEST_F(ServerLogins, SysLoginsRowsHideThePassword)
{
    server->createIntegratedLogin(QStringLiteral("operador"));
    const auto rows = server->sysLogins();
    ASSERT_EQ(rows.rows.size(), 3u);
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString name = rows.value(i, QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(rows.value(i, QStringLiteral("loginname")).toString(), name);
        EXPECT_TRUE(rows.value(i, QStringLiteral("password")).isNull());
        EXPECT_EQ(rows.value(i, QStringLiteral("dbname")).toString(), QStringLiteral("master"));
        EXPECT_EQ(rows.value(i, QStringLiteral("sysadmin")).toInt(), name == QStringLiteral("sa") ? 1 : 0);
        EXPECT_EQ(rows.value(i, QStringLiteral("isntname")).toInt(), name == QStringLiteral("operador") ? 1 : 0);
    }
}

TEST_F(ServerLogins, HelpLoginsColumnsAndAnUnknownLogin)
{
    const auto one = server->helpLogins(QStringLiteral("ANA"));
    QStringList names;
    for (const auto &c : one.columns)
        names << c.name;
    EXPECT_EQ(names, (QStringList{"LoginName", "SID", "DefDBName", "DefLangName", "AUser", "ARemote"}));
    ASSERT_EQ(one.rows.size(), 1u);
    EXPECT_EQ(one.value(0, QStringLiteral("LoginName")).toString(), QStringLiteral("ana"));
    EXPECT_EQ(one.value(0, QStringLiteral("DefDBName")).toString(), QStringLiteral("master"));
    EXPECT_EQ(one.value(0, QStringLiteral("SID")).toByteArray().size(), 16);

    EXPECT_EQ(server->helpLogins().rows.size(), 2u);
    const auto e = nativeErrorOf([&] { server->helpLogins(QStringLiteral("ninguem")); });
    EXPECT_EQ(e.nativeError, 15007);
    EXPECT_EQ(e.description, QStringLiteral("'ninguem' is not a valid login or you do not have permission."));
}

TEST_F(ServerLogins, LoginsSurviveReopeningTheFolder)
{
    server.reset();
    auto reopened = ServerFolder::open(serverPath());
    EXPECT_TRUE(reopened->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
    EXPECT_TRUE(reopened->isSysadmin(QStringLiteral("sa")));
}

// Runs `work` in a child process (another process of the same server) and waits for it.
void inAnotherProcess(const std::function<void()> &work)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            work();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ServerLogins, ARememberedLoginFollowsChangesMadeByAnotherProcess)
{
    ASSERT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
    ASSERT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira"))); // the remembered road
    EXPECT_FALSE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeirA")));

    const QString path = serverPath();
    inAnotherProcess([&] {
        ServerFolder::open(path)->changePassword(QStringLiteral("sa"), QStringLiteral("ana"), std::nullopt,
                                                 QStringLiteral("segunda"));
    });
    EXPECT_FALSE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("segunda")));
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("segunda")));

    // Back to the first password elsewhere: a new salt, so the old tag does not answer for it.
    inAnotherProcess([&] {
        ServerFolder::open(path)->changePassword(QStringLiteral("sa"), QStringLiteral("ana"), std::nullopt,
                                                 QStringLiteral("primeira"));
    });
    EXPECT_FALSE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("segunda")));
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));

    inAnotherProcess([&] { ServerFolder::open(path)->dropLogin(QStringLiteral("ana")); });
    const auto e = nativeErrorOf([&] { server->authenticate(sql("ana", "primeira")); });
    EXPECT_EQ(e.nativeError, 18456);
}

TEST_F(ServerLogins, ARememberedLoginFollowsChangesMadeHere)
{
    ASSERT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
    server->changePassword(QStringLiteral("ana"), QStringLiteral("ana"), QStringLiteral("primeira"), QStringLiteral("outra"));
    EXPECT_FALSE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("outra")));
    server->dropLogin(QStringLiteral("ana"));
    EXPECT_FALSE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("outra")));
    // A login of the same name made again, with the same password: checked afresh against its new salt.
    server->createLogin(QStringLiteral("ana"), QStringLiteral("outra"));
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("outra")));
    EXPECT_FALSE(server->verifyLogin(QStringLiteral("ana"), QStringLiteral("primeira")));
}

} // namespace
