#pragma once

// The ready-made company with this program's own tables, as the main window's
// first load leaves it, for tests that run that upgrade in their SetUp.

#include "core/schema/program_tables.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "support/company_templates.h"

#include <QScopeGuard>

#include <memory>

namespace wd::test {

// This program's own tables added to a plain folder's database, as the main
// window's load adds them.
inline void addProgramTables(const QString &folder, const QString &database)
{
    const QString server = QStringLiteral("WDMODELO");
    ado::Engines::registerEngine(server, std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{server, folder}}));
    const auto unregister = qScopeGuard([&server] { ado::Engines::unregisterEngine(server); });
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa;Password=modelo").arg(server, database));
    actualizaTabelasPrograma(conn);
    conn.Close();
}

// The company made by the scripts (and the demo rows) with this program's tables.
inline const TemplateRecipe &programTablesRecipe(bool withDemo)
{
    static const TemplateRecipe plain{QStringLiteral("programa"), TemplateDatabase::Company, &addProgramTables};
    static const TemplateRecipe demo{QStringLiteral("programa_demo"), TemplateDatabase::CompanyWithDemo, &addProgramTables};
    return withDemo ? demo : plain;
}

} // namespace wd::test
