// Creating a company: its database and its documents database made from the
// suite's scripts (schema/company, schema/documents) through the database API
// on an embedded server, against SQLite running the same DDL, as the T-SQL
// layer translates it (written out once here), through sqlite3_exec in one
// transaction on new files.

#include "bench_util.h"

#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_database.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/tsql/tsql_translator.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using wd::db::embedded::Database;

const QString server = QStringLiteral("BENCH");
const QString company = QStringLiteral("Pravenor0001");
const QString documents = QStringLiteral("Pravenor0001_Docs");

QString readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

// The SQLite statements the layer makes of a schema folder's scripts, each run
// as it comes (a statement's translation may read the tables made before it).
QByteArray translatedDdl(const QString &folder, const QString &database, const QString &subfolder)
{
    Database::create(folder, database);
    std::shared_ptr<Database> db = Database::open(folder, database);
    std::lock_guard<std::recursive_mutex> lock(db->callMutex());
    QByteArray ddl;
    for (const QString &path : wd::db::schemaScripts(subfolder)) {
        wd::db::tsql::BatchTranslator translator(readScript(path), *db);
        wd::db::tsql::TranslatedStatement st;
        while (translator.next(st)) {
            for (const QString &sql : st.sql) {
                ddl += sql.toUtf8() + ";\n";
                db->exec(sql);
            }
            db->schemaChanged();
        }
    }
    return ddl;
}

// The reference: a new file in WAL mode, as the engine makes one, with the
// layer's functions registered, and the DDL in one transaction.
void runReference(const QString &file, const QByteArray &ddl)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    sqlite3 *db = nullptr;
    wd::db::tsql::FunctionContext context;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    wd::db::tsql::registerFunctions(db, &context);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    char *error = nullptr;
    if (sqlite3_exec(db, ("BEGIN;\n" + ddl + "COMMIT;").constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "reference: %s\n", error);
        std::exit(1);
    }
    sqlite3_close(db);
}

// Ours: both databases created on the engine and their scripts run, as the
// program creates a company.
void runOurs(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{server, folder}});
    for (const auto &[database, subfolder] : {std::pair{company, QStringLiteral("company")},
                                              std::pair{documents, QStringLiteral("documents")}}) {
        engine.createDatabase(server, database);
        auto session = engine.createSession();
        wd::db::ConnectionParams params;
        params.server = server;
        params.database = database;
        session->open(params);
        wd::db::runSchemaScripts(*session, subfolder);
    }
}

// Objects and catalogue rows of a database file: both sides must make the same.
std::string madeOf(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    std::string made = "none";
    if (sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM sqlite_master) || '/' || (SELECT count(*) FROM __wd_columns)",
                           -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        made = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return made;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written"));
    const QByteArray companyDdl = translatedDdl(written, company, QStringLiteral("company"));
    const QByteArray documentsDdl = translatedDdl(written, documents, QStringLiteral("documents"));
    const QString reference = dir.filePath(QStringLiteral("reference"));
    QDir().mkpath(reference);
    const QString ours = dir.filePath(QStringLiteral("ours"));
    try {
        wd::bench::compare(
            "schema.create_company", 7, [&] { runOurs(ours); },
            [&] {
                runReference(reference + QStringLiteral("/company.sqlite"), companyDdl);
                runReference(reference + QStringLiteral("/documents.sqlite"), documentsDdl);
            },
            "ddl_bytes=" + std::to_string(companyDdl.size() + documentsDdl.size()));
    } catch (const wd::db::DbError &e) {
        std::fprintf(stderr, "ours: %s\n", e.what());
        return 1;
    }
    const std::string oursMade = madeOf(ours + QLatin1Char('/') + company + QStringLiteral(".sqlite"));
    const std::string referenceMade = madeOf(reference + QStringLiteral("/company.sqlite"));
    if (oursMade != referenceMade) {
        std::fprintf(stderr, "ours made %s, the reference %s\n", oursMade.c_str(), referenceMade.c_str());
        return 1;
    }
    return 0;
}
