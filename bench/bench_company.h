#pragma once

// What benchmarks on a company database share: the company made from the
// suite's scripts on an embedded server "BENCH", and the same file opened
// straight on SQLite for the reference.

#include "bench_sqlite.h"

#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QString>

#include <memory>

namespace wd::bench {

inline const QString benchServer = QStringLiteral("BENCH");
inline const QString benchDatabase = QStringLiteral("Pravenor0001");

// A session on the company database of the server in `folder`.
inline std::unique_ptr<wd::db::Session> openCompany(wd::db::EmbeddedEngine &engine)
{
    auto session = engine.createSession();
    wd::db::ConnectionParams p;
    p.server = benchServer;
    p.database = benchDatabase;
    session->open(p);
    return session;
}

// The embedded server "BENCH" on `folder`, as it stands (the company made
// by an earlier step).
inline std::shared_ptr<wd::db::EmbeddedEngine> benchServerIn(const QString &folder)
{
    return std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{benchServer, folder}});
}

// The embedded server in `folder` with the company database, its tables
// made from schema/company.
inline std::shared_ptr<wd::db::EmbeddedEngine> createCompany(const QString &folder)
{
    auto engine = benchServerIn(folder);
    engine->createDatabase(benchServer, benchDatabase);
    wd::db::runSchemaScripts(*openCompany(*engine), QStringLiteral("company"));
    return engine;
}

// The company's file opened on SQLite itself for the reference.
inline sqlite3 *openCompanyFile(const QString &folder, wd::db::tsql::FunctionContext &context)
{
    return openDirect(folder + QLatin1Char('/') + benchDatabase + QStringLiteral(".sqlite"), context);
}

} // namespace wd::bench
