#include "support/embedded_company.h"

#include "platform/db/ado/engines.h"
#include "platform/db/company/schema_scripts.h"

namespace wd::test {

void EmbeddedCompanyTest::SetUp()
{
    TempDirTest::SetUp();
    m_engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{serverName(), tempPath()}});
    ASSERT_TRUE(m_engine->createDatabase(serverName(), companyDatabase()));
    ASSERT_TRUE(m_engine->createDatabase(serverName(), companyDatabase() + QStringLiteral("_Docs")));
    wd::db::ConnectionParams params;
    params.server = serverName();
    params.database = companyDatabase();
    try {
        auto session = m_engine->createSession();
        session->open(params);
        wd::db::runSchemaScripts(*session, QStringLiteral("company"));
        if (withDemoData())
            wd::db::runSchemaScripts(*session, QStringLiteral("demo"));
        auto docs = m_engine->createSession();
        params.database = companyDatabase() + QStringLiteral("_Docs");
        docs->open(params);
        wd::db::runSchemaScripts(*docs, QStringLiteral("documents"));
    } catch (const wd::db::DbError &e) {
        FAIL() << "company fixture: " << e.what();
    }
    wd::ado::Engines::registerEngine(serverName(), m_engine);
}

void EmbeddedCompanyTest::TearDown()
{
    wd::ado::Engines::unregisterEngine(serverName());
    m_engine.reset();
}

QString EmbeddedCompanyTest::connectionText(const QString &database) const
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa;Password=teste")
        .arg(serverName(), database);
}

} // namespace wd::test
