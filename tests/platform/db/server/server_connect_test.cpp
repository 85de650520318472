#include "server_fixture.h"

using wd::db::ConnectionParams;

namespace {

class ServerConnect : public wd::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        server->createDatabase(QStringLiteral("Pravenor0001"));
        server->createDatabase(QStringLiteral("Pravenor0002"));
        server->setOffline(QStringLiteral("Pravenor0002"));
        server->createLogin(QStringLiteral("ana"), QStringLiteral("a"), QStringLiteral("Pravenor0001"));
        server->createLogin(QStringLiteral("rui"), QStringLiteral("r"), QStringLiteral("Pravenor0002"));
    }
};

struct ConnectCase {
    const char *login;
    const char *password;
    const char *database;
    const char *opened; // nullptr: refused
    long error;
    long hresult;
};

TEST_F(ServerConnect, LoginThenTheConnectionsDatabase)
{
    const ConnectCase cases[] = {
        {"sa", SaPassword, "", "master", 0, 0},
        {"sa", SaPassword, "pravenor0001", "Pravenor0001", 0, 0},
        {"ana", "a", "", "Pravenor0001", 0, 0},              // the login's default database
        {"ana", "a", "tempdb", "tempdb", 0, 0},
        {"sa", "errada", "Pravenor0001", nullptr, 18456, -2147217843},
        {"sa", SaPassword, "Nada", nullptr, 4060, -2147467259},
        {"sa", SaPassword, "Pravenor0002", nullptr, 942, -2147467259},
        {"rui", "r", "", nullptr, 4064, -2147467259},          // default database offline
    };
    for (const ConnectCase &c : cases) {
        SCOPED_TRACE(std::string(c.login) + "@" + c.database);
        ConnectionParams params;
        params.userId = QString::fromUtf8(c.login);
        params.password = QString::fromUtf8(c.password);
        params.database = QString::fromUtf8(c.database);
        if (c.opened) {
            const auto target = server->connect(params);
            EXPECT_EQ(target.database, QString::fromUtf8(c.opened));
            EXPECT_EQ(target.file, server->databaseFile(target.database));
            const auto live = server->connections();
            ASSERT_EQ(live.size(), 1u);
            EXPECT_EQ(live[0].connection, target.connection);
            EXPECT_EQ(live[0].database, target.database);
            EXPECT_TRUE(live[0].ownedByThisProcess);
            server->unregisterConnection(target.connection);
        } else {
            try {
                server->connect(params);
                ADD_FAILURE() << "connected";
            } catch (const wd::db::DbError &e) {
                EXPECT_EQ(e.first().nativeError, c.error);
                EXPECT_EQ(e.first().hresult, c.hresult);
                // A database refused at login ends with the login failure.
                if (c.error == 4060 || c.error == 4064) {
                    ASSERT_EQ(e.errors().size(), 2u);
                    EXPECT_EQ(e.errors()[1].nativeError, 18456);
                }
            }
        }
        EXPECT_TRUE(server->connections().empty());
        // Nothing of the connect is left open on the catalogue: it is written at
        // once, here and by another open of the folder, and read again next time.
        const QString later = QStringLiteral("depois_%1").arg(QString::fromUtf8(c.login) + QString::fromUtf8(c.database));
        server->createLogin(later, QStringLiteral("d"));
        wd::db::server::ServerFolder::open(serverPath())->dropLogin(later);
        EXPECT_FALSE(server->verifyLogin(later, QStringLiteral("d")));
    }
}

} // namespace

namespace {

// A folder that never had a database in single-user mode has no table of
// them: every connect is let in, and the first SINGLE_USER is kept from then on.
TEST_F(ServerConnect, SingleUserBeforeAndAfterTheFirstOne)
{
    ConnectionParams params;
    params.userId = QStringLiteral("sa");
    params.password = QString::fromUtf8(SaPassword);
    params.database = QStringLiteral("Pravenor0001");
    EXPECT_FALSE(server->isSingleUser(QStringLiteral("Pravenor0001")));
    const auto first = server->connect(params);
    const auto second = server->connect(params);
    server->unregisterConnection(second.connection);
    server->setSingleUser(QStringLiteral("Pravenor0001"), true);
    EXPECT_TRUE(server->isSingleUser(QStringLiteral("pravenor0001")));
    try {
        server->connect(params);
        ADD_FAILURE() << "a second user connected";
    } catch (const wd::db::DbError &e) {
        EXPECT_EQ(e.first().nativeError, 924);
    }
    server->setSingleUser(QStringLiteral("Pravenor0001"), false);
    EXPECT_FALSE(server->isSingleUser(QStringLiteral("Pravenor0001")));
    server->unregisterConnection(server->connect(params).connection);
    server->unregisterConnection(first.connection);
}

} // namespace
