#pragma once

// What benchmarks on a company database share: the company made from the
// suite's scripts on an embedded server "BENCH", and the same file opened
// straight on SQLite for the reference.

#include "bench_sqlite.h"

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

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

// The company made in `folder`, its server registered for the program's
// connections and opened as the company connection (gConnEmpresa()).
inline std::shared_ptr<wd::db::EmbeddedEngine> openProgramCompany(const QString &folder)
{
    auto engine = createCompany(folder);
    wd::ado::Engines::registerEngine(benchServer, engine);
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    return engine;
}

// Undoes openProgramCompany: the company connection closed, the server unregistered.
inline void closeProgramCompany()
{
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(benchServer);
}

// The company's file opened on SQLite itself for the reference.
inline sqlite3 *openCompanyFile(const QString &folder, wd::db::tsql::FunctionContext &context)
{
    return openDirect(folder + QLatin1Char('/') + benchDatabase + QStringLiteral(".sqlite"), context);
}

// A file or folder written through to the disk.
inline void flushToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

enum class CopyOnDisk { Cached, Flushed };

// A fresh copy of the fixture's server folder: what a run left there goes
// first. Flushed, the copy is on the disk before a side is timed, so its
// pages are not written back while the run waits on the disk for its own
// commits.
inline QString freshCopy(const QString &pristine, const QString &target, CopyOnDisk disk = CopyOnDisk::Cached)
{
    QDir().mkpath(target);
    for (const QString &name : QDir(target).entryList(QDir::Files))
        QFile::remove(target + u'/' + name);
    for (const QString &name : QDir(pristine).entryList(QDir::Files)) {
        QFile::copy(pristine + u'/' + name, target + u'/' + name);
        if (disk == CopyOnDisk::Flushed)
            flushToDisk(target + u'/' + name);
    }
    if (disk == CopyOnDisk::Flushed)
        flushToDisk(target);
    return target;
}

} // namespace wd::bench
