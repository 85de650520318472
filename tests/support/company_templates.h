#pragma once

// Ready-made company databases for tests. The first test process that needs
// them runs the schema scripts once, under a lock file that other processes
// wait on, into a folder of the build tree named after a hash of the scripts,
// the program's version and the engine's storage format and build (a changed
// script makes new ones); every test then copies the closed files into its own
// folder. A rebuilt engine makes new ones too. Tests of the scripts
// themselves run the scripts.
// WD_TEST_TEMPLATE_DIR in the environment names another folder for them,
// WD_TEST_TEMPLATE_ENGINE another file for the engine's library.

#include "platform/db/company/embedded_company_server.h"

#include <QString>

#include <functional>

namespace wd::test {

enum class TemplateDatabase {
    Company,         // schema/company
    CompanyWithDemo, // schema/company, then schema/demo
    Documents,       // schema/documents
    Exchange,        // schema/queltcomnet, a demonstration server's exchange database
};

// Copies the ready-made database into `file` (which must not exist), for a
// plain folder of database files; its name inside the folder is the file's.
// Throws std::runtime_error saying what failed.
void copyTemplateDatabase(TemplateDatabase kind, const QString &file);

// A ready-made company with more than the scripts make: its base, then
// `prepare` run once on a copy of it (the file <folder>/<database>.sqlite, a
// plain folder's database, closed when it returns). Its code is the test
// program's: a rebuilt program makes it again.
struct TemplateRecipe {
    QString name; // letters, digits and "_"
    TemplateDatabase base;
    std::function<void(const QString &folder, const QString &database)> prepare;
};
void copyTemplateDatabase(const TemplateRecipe &recipe, const QString &file);

// A server's new database file, holding only the server's mark, made a copy of
// the ready-made one and marked again as the server's database `database`.
void replaceWithTemplateDatabase(TemplateDatabase kind, const QString &file, const QString &database);
void replaceWithTemplateDatabase(const TemplateRecipe &recipe, const QString &file, const QString &database);

// As wd::db::createEmbeddedCompanyServer, with the databases copied from the
// ready-made ones instead of made by the scripts.
wd::db::EmbeddedCompanyServer createTemplateCompanyServer(const QString &folder, const QString &companyCode,
                                                          const QString &adminLogin, bool withDemo,
                                                          int passwordIterations = 0);
// The same with the company database a copy of a recipe's.
wd::db::EmbeddedCompanyServer createTemplateCompanyServer(const QString &folder, const QString &companyCode,
                                                          const QString &adminLogin, const TemplateRecipe &recipe,
                                                          int passwordIterations = 0);

} // namespace wd::test
