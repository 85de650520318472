// Opening a company file this process has not found whole yet (a program
// starting, or the file changed since by a checkpoint): a session opened and
// closed on the company made from the suite's scripts, against SQLite opening
// the same file with the T-SQL layer's functions and reading its schema. The
// file's times are moved before each open, on both sides, so that no open is
// one of a file known unchanged.

#include "bench_util.h"

#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/tsql/tsql_functions.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString server = QStringLiteral("BENCH");
const QString database = QStringLiteral("Pravenor0001");

wd::db::ConnectionParams companyParams()
{
    wd::db::ConnectionParams p;
    p.server = server;
    p.database = database;
    return p;
}

// Another stamp on the file, as a write by another process leaves.
void touch(const QByteArray &file)
{
    ::utimensat(AT_FDCWD, file.constData(), nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{server, dir.path()}});
    engine->createDatabase(server, database);
    {
        auto session = engine->createSession();
        session->open(companyParams());
        wd::db::runSchemaScripts(*session, QStringLiteral("company"));
    }
    const QByteArray file = QFile::encodeName(QDir(dir.path()).absoluteFilePath(database + QStringLiteral(".sqlite")));
    wd::db::tsql::FunctionContext context;
    constexpr int opens = 20;
    wd::bench::compare(
        "tsql.open_company_changed", 5,
        [&] {
            for (int i = 0; i < opens; ++i) {
                touch(file);
                auto session = engine->createSession();
                session->open(companyParams());
                session->close();
            }
        },
        [&] {
            for (int i = 0; i < opens; ++i) {
                touch(file);
                sqlite3 *db = nullptr;
                sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
                wd::db::tsql::registerFunctions(db, &context);
                sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            }
        },
        "opens=20 reference=sqlite3_open_v2+functions+schema");
    return 0;
}
