// An Open reads the master catalogue again each time: what another process
// changes in it (a password, a dropped login, a database taken offline or a
// login's default database) holds for the next Open of this process, however
// often the login has been opened here before.

#include "embedded_server_folder.h"
#include "support/test_child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace embedded_catalogue_changes_test {
namespace {

using wd::db::DbError;
using wd::db::Session;

const QString Company = QStringLiteral("Pravenor0001");
const QString Other = QStringLiteral("Pravenor0002");
constexpr const char *ServerVariable = "WD_TEST_SERVER";
constexpr const char *StatementVariable = "WD_TEST_STATEMENT";

using wd::test::openOn;

// Another process of the same server: the sysadmin runs one statement on master.
WD_TEST_CHILD(CatalogueChanger)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), qEnvironmentVariable(ServerVariable)}});
    try {
        auto s = openOn(engine, QStringLiteral("sa"), QStringLiteral("Segredo#1"), QStringLiteral("master"));
        std::vector<wd::db::BoundParameter> none;
        s->execute(qEnvironmentVariable(StatementVariable), none);
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

class EmbeddedCatalogueChanges : public wd::test::EmbeddedServerFolderTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        auto server = createServer({Company, Other});
        server->createLogin(QStringLiteral("ana"), QStringLiteral("ana-1"), Company);
        startEngine();
    }

    void inAnotherProcess(const char *statement)
    {
        wd::test::TestChild child(QStringLiteral("CatalogueChanger"),
                                  {{QLatin1String(ServerVariable), folder()},
                                   {QLatin1String(StatementVariable), QString::fromUtf8(statement)}});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitCode(), 0) << child.output().toStdString();
    }
    // The database an Open reaches, or the native number it is refused with.
    struct Opened {
        QString database;
        long error = 0;
    };
    Opened open(const char *login, const char *password, const QString &database = {})
    {
        try {
            auto s = openOn(*engine, QString::fromUtf8(login), QString::fromUtf8(password), database);
            return {s->currentDatabase(), 0};
        } catch (const DbError &e) {
            return {QString(), e.first().nativeError};
        }
    }
};

TEST_F(EmbeddedCatalogueChanges, EachOpenFollowsWhatAnotherProcessChanged)
{
    struct Check {
        const char *login;
        const char *password;
        const char *database; // empty: the login's default
        const char *opened;   // nullptr: refused
        long error;
    };
    const struct Step {
        const char *elsewhere; // nullptr: nothing changed before the checks
        std::vector<Check> checks;
    } steps[] = {
        {nullptr, {{"ana", "ana-1", "", "Pravenor0001", 0}, {"ana", "ana-1", "", "Pravenor0001", 0},
                   {"sa", "Segredo#1", "Pravenor0002", "Pravenor0002", 0}}},
        {"sp_password NULL, 'ana-2', 'ana'",
         {{"ana", "ana-1", "", nullptr, 18456}, {"ana", "ana-2", "", "Pravenor0001", 0}, {"ana", "ana-2", "", "Pravenor0001", 0}}},
        // The first password again, under a new salt: the old one is checked afresh.
        {"sp_password NULL, 'ana-1', 'ana'", {{"ana", "ana-2", "", nullptr, 18456}, {"ana", "ana-1", "", "Pravenor0001", 0}}},
        {"ALTER DATABASE Pravenor0001 SET OFFLINE",
         {{"ana", "ana-1", "", nullptr, 4064}, {"sa", "Segredo#1", "Pravenor0001", nullptr, 942}}},
        {"ALTER DATABASE Pravenor0001 SET ONLINE", {{"ana", "ana-1", "", "Pravenor0001", 0}}},
        {"sp_droplogin 'ana'", {{"ana", "ana-1", "", nullptr, 18456}, {"ana", "ana-1", "Pravenor0001", nullptr, 18456}}},
        // A login of the same name made again elsewhere, with the same password and another default.
        {"sp_addlogin 'ana', 'ana-1', 'Pravenor0002'", {{"ana", "ana-1", "", "Pravenor0002", 0}}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.elsewhere ? step.elsewhere : "(nothing)");
        if (step.elsewhere)
            inAnotherProcess(step.elsewhere);
        for (const Check &c : step.checks) {
            SCOPED_TRACE(std::string(c.login) + "/" + c.password + "@" + c.database);
            const Opened got = open(c.login, c.password, QString::fromUtf8(c.database));
            EXPECT_EQ(got.error, c.error);
            EXPECT_EQ(got.database, c.opened ? QString::fromUtf8(c.opened) : QString());
        }
    }
}

// The catalogue's statements are kept prepared between Opens: one left
// midway by a failure is whole again for the next Open.
TEST_F(EmbeddedCatalogueChanges, AnOpenRefusedMidwayLeavesTheNextOneWhole)
{
    const struct {
        const char *login;
        const char *password;
        const char *database;
        long error;
    } cases[] = {
        {"ana", "errada", "", 18456},
        {"ninguem", "x", "", 18456},
        {"ana", "ana-1", "Nenhuma", 4060},
        {"sa", "Segredo#1", "Nenhuma", 4060},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + "@" + c.database);
        EXPECT_EQ(open(c.login, c.password, QString::fromUtf8(c.database)).error, c.error);
        EXPECT_EQ(open("ana", "ana-1").database, Company);
        EXPECT_EQ(open("sa", "Segredo#1", Other).database, Other);
    }
    EXPECT_TRUE(wd::db::server::ServerFolder::open(folder())->connections().empty());
}

} // namespace
} // namespace embedded_catalogue_changes_test
