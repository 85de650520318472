/*
 * Runs the schema scripts on the embedded engine and reads back what they stored. The first test
 * maps a server name to a temporary folder, creates two databases there, then runs "company" and
 * "demo" through one session and "documents" through another. The second asks its fixture for demo
 * data and counts the clients through the ADO classes instead of a session.
 */
#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"

#include "support/temp_dir.h"

using namespace wd::db;

class SchemaScripts : public wd::test::TempDirTest {};

TEST_F(SchemaScripts, CompanyDocumentsAndDemoRunOnTheEmbeddedEngine)
{
    EmbeddedEngine engine({{QStringLiteral("WDTESTE"), tempPath()}});
    for (const char *db : {"Pravenor0001", "Pravenor0001_Docs"})
        ASSERT_TRUE(engine.createDatabase(QStringLiteral("WDTESTE"), QString::fromLatin1(db)));
    auto session = engine.createSession();
    ConnectionParams params;
    params.server = QStringLiteral("WDTESTE");
    params.database = QStringLiteral("Pravenor0001");
    session->open(params);
    try {
        // Both scripts share this session; a DbError from either ends the test here with its
        // message.
        runSchemaScripts(*session, QStringLiteral("company"));
        runSchemaScripts(*session, QStringLiteral("demo"));
    } catch (const DbError &e) {
        FAIL() << e.what();
    }
    std::vector<BoundParameter> none;
    auto result = session->execute(QStringLiteral("Select Top 1 NomeEmpresa from ParamGeral With (NoLock)"), none);
    ASSERT_EQ(result.resultSets.size(), 1u);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(result.resultSets[0]->fetch(row));
    EXPECT_FALSE(row[0].toStringOrEmpty().isEmpty());

    auto docs = engine.createSession();
    params.database = QStringLiteral("Pravenor0001_Docs");
    docs->open(params);
    EXPECT_NO_THROW(runSchemaScripts(*docs, QStringLiteral("documents")));
}

#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "support/embedded_company.h"

class DemoCompany : public wd::test::EmbeddedCompanyTest {
protected:
    bool withDemoData() const override { return true; }
};

TEST_F(DemoCompany, AdoReachesTheFixtureCompany)
{
    wd::ado::Connection conn;
    conn.Open(connectionText());
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select Count(*) as N from Clientes With (NoLock)"), conn);
    ASSERT_FALSE(rs.Eof());
    // The query names the column N and this asks for "n", so the field lookup has to ignore case.
    EXPECT_GT(rs.Fields(QStringLiteral("n")).Value().toLong(), 0);
}
