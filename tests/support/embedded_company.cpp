#include "support/embedded_company.h"

#include "platform/db/ado/engines.h"

namespace wd::test {

void EmbeddedCompanyTest::SetUp()
{
    TempDirTest::SetUp();
    m_engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{serverName(), tempPath()}});
    // Copies of the databases the scripts make, made once for every test.
    try {
        const QString company = tempFile(companyDatabase() + QStringLiteral(".sqlite"));
        if (const TemplateRecipe *recipe = companyRecipe())
            copyTemplateDatabase(*recipe, company);
        else
            copyTemplateDatabase(withDemoData() ? TemplateDatabase::CompanyWithDemo : TemplateDatabase::Company, company);
        copyTemplateDatabase(TemplateDatabase::Documents,
                             tempFile(companyDatabase() + QStringLiteral("_Docs.sqlite")));
    } catch (const std::exception &e) {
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
