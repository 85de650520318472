#pragma once

#include "platform/db/embedded/embedded_engine.h"
#include "support/company_templates.h"
#include "support/temp_dir.h"

#include <QString>

#include <memory>

namespace wd::test {

// A test with an embedded server in its temporary folder holding one company
// database ("Pravenor" + code) made from schema/company, optionally with the
// demo rows, and its documents database: private copies of the ones the
// scripts made once (support/company_templates.h). The engine is ADO's default engine
// while the test runs, so wd::ado::Connection::Open reaches it.
class EmbeddedCompanyTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Override to load the demo rows too.
    virtual bool withDemoData() const { return false; }
    // Override for a company with more than the scripts make (CompanySessionTest's withProgramTables).
    virtual const TemplateRecipe *companyRecipe() const { return nullptr; }

    static QString serverName() { return QStringLiteral("WDTESTE"); }
    static QString companyCode() { return QStringLiteral("0001"); }
    static QString companyDatabase() { return QStringLiteral("Pravenor0001"); }
    // "Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=<database>;User ID=sa;Password=..."
    QString connectionText(const QString &database = companyDatabase()) const;
    wd::db::EmbeddedEngine &engine() { return *m_engine; }

private:
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
};

} // namespace wd::test
