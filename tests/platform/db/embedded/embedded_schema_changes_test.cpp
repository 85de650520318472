// Another process making and dropping tables while this one writes: every
// statement here still runs, as the server recompiles a plan whose schema
// changed underneath it instead of failing it.

#include "embedded_server_folder.h"
#include "support/test_child.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace embedded_schema_changes_test {
namespace {

using wd::db::DbError;
using wd::db::Session;

const QString Company = QStringLiteral("Pravenor0001");
constexpr const char *ServerVariable = "WD_TEST_SERVER";
constexpr int ChildRounds = 40;

using wd::test::run;

std::unique_ptr<Session> openCompany(wd::db::EmbeddedEngine &engine) { return wd::test::openAsSa(engine, Company); }

// Tables made and dropped one after another, each a schema change of the company.
WD_TEST_CHILD(SchemaChanger)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), qEnvironmentVariable(ServerVariable)}});
    try {
        auto s = openCompany(engine);
        for (int i = 0; i < ChildRounds; ++i) {
            const QString name = QStringLiteral("Passageira%1").arg(i % 7);
            run(*s, QStringLiteral("Create Table %1 (Codigo int)").arg(name));
            run(*s, QStringLiteral("Drop Table %1").arg(name));
            if (i == 0) {
                std::printf("started\n");
                std::fflush(stdout);
            }
        }
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

class EmbeddedSchemaChanges : public wd::test::EmbeddedServerFolderTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        createServer({Company});
        startEngine();
    }
};

TEST_F(EmbeddedSchemaChanges, StatementsRunWhileAnotherProcessChangesTheSchema)
{
    auto s = openCompany(*engine);
    run(*s, QStringLiteral("Create Table Contador (Numero int)"));
    run(*s, QStringLiteral("Insert Into Contador (Numero) Values (0)"));
    run(*s, QStringLiteral("Create Table Linhas (Valor int)"));

    wd::test::TestChild child(QStringLiteral("SchemaChanger"), {{QLatin1String(ServerVariable), folder()}});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitFor("started", 30000)) << child.output().toStdString();
    int updates = 0;
    int failures = 0;
    QString firstFailure;
    // Writes of a kept statement and of new texts while the other process works.
    while (!child.waitForFinished(0)) {
        try {
            run(*s, QStringLiteral("Update Contador Set Numero = Numero + 1"));
            run(*s, QStringLiteral("Insert Into Linhas (Valor) Select Numero From Contador"));
            ++updates;
        } catch (const DbError &e) {
            if (failures++ == 0)
                firstFailure = QString::fromUtf8(e.what());
        }
    }
    ASSERT_EQ(child.exitCode(), 0) << child.output().toStdString();
    EXPECT_EQ(failures, 0) << firstFailure.toStdString();
    ASSERT_GT(updates, 0);

    // Each round's two writes, none lost or doubled by a retry.
    std::vector<wd::db::BoundParameter> none;
    auto counted = s->execute(QStringLiteral("Select Numero, (Select Count(*) From Linhas) From Contador"), none);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(counted.resultSets.back()->fetch(row));
    EXPECT_EQ(row[0].toLong(), updates);
    EXPECT_EQ(row[1].toLong(), updates);
}

} // namespace
} // namespace embedded_schema_changes_test
