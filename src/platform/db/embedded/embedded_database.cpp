#include "platform/db/embedded/embedded_database.h"
#include "platform/runtime/never_destroyed.h"

#include "platform/db/embedded/duplicate_keys.h"
#include "platform/db/embedded/exact_money.h"

#include "platform/db/server/sqlite_db.h"
#include "platform/db/tsql/sqlite_text.h"
#include "platform/runtime/files.h"

#include "platform/db/tsql/tsql_errors.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <map>
#include <new>
#include <optional>

#include <sys/stat.h>
#include <time.h>

namespace wd::db::embedded {

namespace {

// Another process making or dropping tables (a program opening its company) can change
// the schema between SQLite's compile and its check more often than SQLite retries.
constexpr int SchemaRetries = 200;

void waitForSchemaChange()
{
    const timespec pause{0, 1'000'000}; // 1 ms: the other process's DDL commits meanwhile
    nanosleep(&pause, nullptr);
}

} // namespace

namespace database_detail {
namespace {

// The databases this process has open, by file. Never destroyed: a session
// held by a static object may close while statics are being destroyed, and
// its database then still looks itself up here on the way out.
struct Registry {
    std::mutex mutex;
    std::map<QString, std::weak_ptr<Database>> byFile;
};

Registry &openDatabases()
{
    return neverDestroyed<Registry>();
}

std::mutex &registryMutex() { return openDatabases().mutex; }

std::map<QString, std::weak_ptr<Database>> &registry() { return openDatabases().byFile; }

QString key(const QString &alias, const QString &name)
{
    return alias.toLower() + QChar(0x1f) + name.toLower();
}

using sqlite_text::columnText;

// What a file's status says of its contents: any write to it (by SQLite, by a
// copy over it, by a cut) gives another stamp.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
               && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString &file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The files this process found whole (and left in WAL mode, to their owner
// alone) as they were then: opened again unchanged, they need not be read
// again at open. Never destroyed, as the registry above.
struct SoundFiles {
    std::mutex mutex;
    std::map<QString, FileStamp> byFile;
};

SoundFiles &soundFiles()
{
    return neverDestroyed<SoundFiles>();
}

bool knownSound(const QString &file)
{
    const std::optional<FileStamp> now = stampOf(file);
    if (!now)
        return false;
    SoundFiles &known = soundFiles();
    std::lock_guard<std::mutex> lock(known.mutex);
    const auto it = known.byFile.find(file);
    return it != known.byFile.end() && it->second == *now;
}

bool before(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void rememberSound(const QString &file)
{
    const std::optional<FileStamp> stamp = stampOf(file);
    // File times come from the kernel's coarse clock: a stamp of this very tick
    // could be given again to a write made later in it, so it is not kept.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const bool settled = stamp && before(stamp->modified, now) && before(stamp->changed, now);
    SoundFiles &known = soundFiles();
    std::lock_guard<std::mutex> lock(known.mutex);
    if (settled)
        known.byFile[file] = *stamp;
    else
        known.byFile.erase(file);
}

// A file's canonical path, remembered for the path it was asked by: resolving
// it reads every folder of the path. A remembered one is given while both
// paths still name the same file (one status of each instead of a read of
// each folder). Never destroyed, as the registry above.
struct CanonicalPaths {
    struct Resolved {
        QString canonical;
        dev_t device = 0;
        ino_t inode = 0;
    };
    std::mutex mutex;
    std::map<QString, Resolved> byPath;
};

CanonicalPaths &canonicalPaths()
{
    return neverDestroyed<CanonicalPaths>();
}

QString canonicalPath(const QString &file)
{
    const std::optional<FileStamp> named = stampOf(file);
    if (!named)
        return QString();
    CanonicalPaths &known = canonicalPaths();
    {
        std::lock_guard<std::mutex> lock(known.mutex);
        const auto it = known.byPath.find(file);
        if (it != known.byPath.end() && it->second.device == named->device && it->second.inode == named->inode) {
            const std::optional<FileStamp> there = stampOf(it->second.canonical);
            if (there && there->device == named->device && there->inode == named->inode)
                return it->second.canonical;
        }
    }
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    std::lock_guard<std::mutex> lock(known.mutex);
    constexpr size_t keptAtMost = 256;
    if (known.byPath.size() >= keptAtMost)
        known.byPath.clear();
    known.byPath[file] = CanonicalPaths::Resolved{canonical, named->device, named->inode};
    return canonical;
}

} // namespace
} // namespace database_detail

QString Database::fileOf(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return QString();
    const QString found = wd::files::resolveCaseInsensitive(QDir(folder).absoluteFilePath(name + QStringLiteral(".sqlite")));
    return QFileInfo(found).isFile() ? found : QString();
}

bool Database::create(const QString &folder, const QString &name)
{
    if (!fileOf(folder, name).isEmpty())
        return false;
    wd::files::makeOwnerFolder(folder);
    const QString file = QDir(folder).absoluteFilePath(name + QStringLiteral(".sqlite"));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        server::restrictDatabaseFile(file);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, tsql::catalogueCreateSql(QStringLiteral("main")).toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

std::shared_ptr<Database> Database::open(const QString &folder, const QString &name)
{
    using namespace database_detail;
    const QString file = fileOf(folder, name);
    if (file.isEmpty())
        throw tsql::errors::cannotOpenDatabase(name);
    return openFile(folder, QFileInfo(file).completeBaseName(), file);
}

std::shared_ptr<Database> Database::openFile(const QString &folder, const QString &name, const QString &file)
{
    using namespace database_detail;
    const QString canonical = canonicalPath(file);
    if (canonical.isEmpty())
        throw tsql::errors::cannotOpenDatabase(name);
    std::lock_guard<std::mutex> lock(registryMutex());
    auto &slot = registry()[canonical];
    if (auto existing = slot.lock())
        return existing;
    std::shared_ptr<Database> db(new Database(folder, name, canonical));
    slot = db;
    return db;
}

Database::Database(const QString &folder, const QString &name, const QString &file)
    : m_folder(folder), m_name(name), m_file(file), m_writers(file + QStringLiteral("-writers"))
{
    newStatementsEpoch(); // no place another database handed out is taken for one of this one's
    // Every call on the connection is made under m_call, so SQLite's own mutex would
    // only be taken a second time (it costs a tenth of a list load).
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw tsql::errors::cannotOpenDatabase(name);
    }
    sqlite3_extended_result_codes(m_db, 1);
    tsql::registerFunctions(m_db, &m_functions);
    registerKeyNoting(m_db);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_FKEY, 0, nullptr);
    server::applyCommitDurability(m_db);
    // The rest reads the file: a file this process found whole and has not
    // changed since is read when its first statement needs it.
    if (database_detail::knownSound(file))
        return;
    server::restrictDatabaseFile(file);
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // A file that is no database, or whose schema or catalogue cannot be read, is
    // damaged: said now, not found later as a database without tables. Every
    // page of both is read (a file without the catalogue is a plain one).
    const QByteArray probes[] = {"SELECT count(*) FROM main.sqlite_master",
                                 QByteArrayLiteral("SELECT count(*) FROM main.") + tsql::catalogueTable};
    for (const QByteArray &probe : probes) {
        const int probed = sqlite3_exec(m_db, probe.constData(), nullptr, nullptr, nullptr);
        if (isDamage(probed)) {
            const QString detail = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw tsql::errors::databaseSuspect(name, file, detail);
        }
    }
    try {
        moveMoneyToExactForm(m_db, name, file);
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
    database_detail::rememberSound(file);
}

bool Database::isDamage(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

void Database::checkpoint()
{
    // This process's open reads would hold the log back: they read ahead first.
    drainOpenReads();
    // What the log holds goes into the file (a reader in the way is no failure)...
    const int rc = sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
        throw errorFor(rc, nullptr);
    // ...and every page of the file is read: the copy a backup then takes is whole.
    sqlite3_stmt *st = nullptr;
    QString verdict;
    int step = sqlite3_prepare_v2(m_db, "PRAGMA main.quick_check(1)", -1, &st, nullptr);
    if (step == SQLITE_OK) {
        step = sqlite3_step(st);
        if (step == SQLITE_ROW)
            verdict = sqlite_text::columnText(st, 0);
    }
    sqlite3_finalize(st);
    if (step != SQLITE_ROW)
        throw errorFor(step, nullptr);
    if (verdict != QLatin1String("ok"))
        throw tsql::errors::databaseCorrupt(m_name, m_file, verdict);
}

void Database::setClock(const void *owner, std::function<std::pair<QDate, QTime>()> fields)
{
    m_clockOwner = owner;
    m_clockFields = std::move(fields);
    m_moment.reset();
    // The fields carried as they are, with no time zone to apply: GetDate()
    // writes them and reads nothing else of the moment.
    m_functions.clock = [this] {
        if (m_moment)
            return *m_moment;
        const auto [date, time] = m_clockFields();
        const QDateTime read(date, time, Qt::UTC);
        if (m_momentHolders > 0)
            m_moment = read;
        return read;
    };
}

Database::~Database()
{
    m_statements.clear([](CachedStatement &c) { sqlite3_finalize(c.statement); });
    sqlite3_finalize(m_schemaVersion);
    if (m_db)
        sqlite3_close_v2(m_db);
    std::lock_guard<std::mutex> lock(database_detail::registryMutex());
    auto it = database_detail::registry().find(m_file);
    if (it != database_detail::registry().end() && it->second.expired())
        database_detail::registry().erase(it);
}

void Database::sizeCache()
{
    // A server keeps its working set in memory: 64 MiB of pages. Tried again
    // while it fails (a busy or damaged file): the statement then says why.
    if (!m_cacheSized)
        m_cacheSized = sqlite3_exec(m_db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Database::exec(const QString &sql)
{
    drainOpenReads();
    sizeCache();
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw errorFor(rc, nullptr);
}

void Database::eachRow(const QString &sql, const QStringList &values, const std::function<void(sqlite3_stmt *)> &row)
{
    sqlite3_stmt *st = prepare(sql);
    const auto released = qScopeGuard([&] { release(st); });
    for (int i = 0; i < values.size(); ++i)
        sqlite_text::bindText(st, i + 1, values.at(i));
    int rc;
    while ((rc = step(st)) == SQLITE_ROW)
        row(st);
    if (rc != SQLITE_DONE)
        throw errorFor(rc, nullptr);
}

const Database::AliasInfo &Database::aliasInfo(const QString &schemaAlias)
{
    const QString lower = schemaAlias.toLower();
    auto it = m_aliases.constFind(lower);
    if (it != m_aliases.constEnd())
        return it.value();
    if (lower == QLatin1String("main"))
        m_knownSchemaVersion = readSchemaVersion();
    AliasInfo info;
    eachRow(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                .arg(tsql::quoteName(schemaAlias)),
            {QLatin1String(tsql::catalogueTable)}, [&](sqlite3_stmt *) { info.hasCatalogue = true; });
    return m_aliases.insert(lower, info).value();
}

std::shared_ptr<const tsql::TableDef> Database::loadTable(const QString &schemaAlias, const QString &name)
{
    using namespace database_detail;
    const bool hasCatalogue = aliasInfo(schemaAlias).hasCatalogue;
    const QString quoted = tsql::quoteName(schemaAlias);
    // The table or view SQLite knows by that name; names are matched as the
    // catalogue's keys are, lower-cased, so a name beyond ASCII is looked for
    // among them all (SQLite folds ASCII only).
    std::optional<std::pair<QString, bool>> object;
    const auto take = [&](sqlite3_stmt *st) {
        const QString found = columnText(st, 0);
        if (!object && found.toLower() == name.toLower())
            object.emplace(found, columnText(st, 1) == QLatin1String("view"));
    };
    eachRow(QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE")
                .arg(quoted),
            {name}, take);
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    if (!object && !ascii)
        eachRow(QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table','view')").arg(quoted), {}, take);
    if (!object || object->first.startsWith(QLatin1String("sqlite_"))
        || object->first.compare(QLatin1String(tsql::catalogueTable), Qt::CaseInsensitive) == 0)
        return nullptr;
    auto def = std::make_shared<tsql::TableDef>();
    def->name = object->first;
    def->isView = object->second;
    if (hasCatalogue && !def->isView) {
        eachRow(QStringLiteral("SELECT column_name, type_name, size, precision, scale, nullable, is_identity, key_name "
                               "FROM %1.%2 WHERE table_name = ?1 ORDER BY ordinal")
                    .arg(quoted, QLatin1String(tsql::catalogueTable)),
                {def->name}, [&](sqlite3_stmt *st) {
                    tsql::ColumnDef c;
                    c.name = columnText(st, 0);
                    c.type.name = columnText(st, 1);
                    c.type.size = sqlite3_column_int(st, 2);
                    c.type.precision = sqlite3_column_int(st, 3);
                    c.type.scale = sqlite3_column_int(st, 4);
                    c.nullable = sqlite3_column_int(st, 5) != 0;
                    c.identity = sqlite3_column_int(st, 6) != 0;
                    c.keyName = columnText(st, 7);
                    c.isKey = c.identity || !c.keyName.isEmpty();
                    def->columns.push_back(c);
                });
    }
    // A view, or a table the catalogue does not describe: SQLite's declared types.
    if (def->columns.empty())
        eachRow(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?1, ?2)"), {def->name, schemaAlias},
                [&](sqlite3_stmt *st) {
                    tsql::ColumnDef c;
                    c.name = columnText(st, 0);
                    c.type = tsql::typeFromSqliteDeclared(columnText(st, 1));
                    c.nullable = sqlite3_column_int(st, 2) == 0;
                    def->columns.push_back(c);
                });
    // Each column's default as SQLite keeps it in the table's definition (in
    // its stored form already): what DEFAULT as a value writes.
    if (!def->isView) {
        for (tsql::ColumnDef &c : def->columns)
            c.defaultSql = QString();
        eachRow(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?1, ?2) WHERE dflt_value IS NOT NULL"),
                {def->name, schemaAlias}, [&](sqlite3_stmt *st) {
                    const QString name = columnText(st, 0);
                    for (tsql::ColumnDef &c : def->columns)
                        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                            c.defaultSql = columnText(st, 1);
                });
    }
    // A view's money and numeric columns as the catalogue types them (SQLite
    // declares no type for a computed one).
    if (hasCatalogue && def->isView)
        eachRow(QStringLiteral("SELECT column_name, type_name, size, precision, scale FROM %1.%2 WHERE table_name = ?1")
                    .arg(quoted, QLatin1String(tsql::catalogueTable)),
                {def->name}, [&](sqlite3_stmt *st) {
                    const QString name = columnText(st, 0);
                    for (tsql::ColumnDef &c : def->columns)
                        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
                            c.type.name = columnText(st, 1);
                            c.type.size = sqlite3_column_int(st, 2);
                            c.type.precision = sqlite3_column_int(st, 3);
                            c.type.scale = sqlite3_column_int(st, 4);
                        }
                });
    return def;
}

const tsql::TableDef *Database::table(const QString &schemaAlias, const QString &name)
{
    // Each table is read when first named after a change of the schema, and
    // a name that is none is remembered as such until then.
    const QString k = database_detail::key(schemaAlias, name);
    auto it = m_tables.constFind(k);
    if (it == m_tables.constEnd())
        it = m_tables.insert(k, loadTable(schemaAlias, name));
    if (it.value())
        return it.value().get();
    // A catalogue view: SQLite finds the unqualified name in the temporary schema first.
    if (m_serverCatalogue && schemaAlias.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0)
        return table(QStringLiteral("temp"), name);
    return nullptr;
}

QString Database::attach(const QString &database)
{
    if (database.compare(m_name, Qt::CaseInsensitive) == 0)
        return QStringLiteral("main");
    const QString lower = database.toLower();
    auto it = m_attached.constFind(lower);
    if (it != m_attached.constEnd())
        return it.value();
    QString file = m_fileResolver ? m_fileResolver(database) : fileOf(m_folder, database);
    QString alias = QStringLiteral("db_") + lower;
    if (m_serverCatalogue) {
        static const char *const systemDatabases[] = {"master", "tempdb", "model", "msdb"};
        for (const char *sys : systemDatabases)
            if (lower == QLatin1String(sys)) {
                file = QStringLiteral(":memory:");
                alias = QStringLiteral("wdcat_") + lower;
            }
    }
    if (file.isEmpty())
        return QString();
    if (file != QLatin1String(":memory:")) {
        server::restrictDatabaseFile(file);
        // Opened on its own once: a file written before has its money moved first.
        if (!database_detail::knownSound(file) && QFile::exists(file))
            Database::openFile(m_folder, database, file);
    }
    sqlite3_stmt *st = nullptr;
    drainOpenReads(); // ATTACH is refused while a statement is being read
    const QString sql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(tsql::quoteName(alias));
    int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite_text::bindText(st, 1, file);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return QString();
    m_attached.insert(lower, alias);
    return alias;
}

bool Database::indexExists(const QString &schemaAlias, const QString &table, const QString &index)
{
    sqlite3_stmt *st = nullptr;
    const QString sql = QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='index' AND name=?1 COLLATE NOCASE")
                            .arg(tsql::quoteName(schemaAlias));
    bool found = false;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite_text::bindText(st, 1, table + QLatin1Char('$') + index);
        found = step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

QString Database::temporaryTable(const QString &name, qint64 session)
{
    if (name.startsWith(QLatin1String("##")))
        return name;
    return name + QStringLiteral("$") + QString::number(session);
}

QString Database::temporaryName(const QString &name)
{
    if (name.startsWith(QLatin1String("##")) && !m_globalFile.isEmpty()) {
        const QString alias = globalTemporarySchema();
        // Another process may have made or dropped one since the catalogue was read.
        sqlite3_stmt *st = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(m_db, "PRAGMA wd_globals.schema_version", -1, &st, nullptr) == SQLITE_OK
            && step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (version != m_knownGlobalVersion) {
            schemaChanged();
            m_knownGlobalVersion = version;
        }
        if (table(alias, name) && m_globalListed && !m_globalListed(name))
            dropTemporaryTable(name);
    }
    return temporaryTable(name, m_temporaryOwner);
}

void Database::setGlobalTemporaryFile(const QString &file, std::function<bool(const QString &)> listed)
{
    m_globalListed = std::move(listed);
    if (m_globalFile == file)
        return;
    if (m_globalAttached) {
        drainOpenReads();
        sqlite3_exec(m_db, "DETACH DATABASE wd_globals", nullptr, nullptr, nullptr);
    }
    m_globalAttached = false;
    m_globalFile = file;
    schemaChanged();
}

QString Database::globalTemporarySchema()
{
    if (m_globalFile.isEmpty())
        return QStringLiteral("temp");
    if (!m_globalAttached) {
        // The connection may only open files that exist: the first process makes it.
        sqlite3 *creator = nullptr;
        if (sqlite3_open_v2(m_globalFile.toUtf8().constData(), &creator, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK) {
            server::restrictDatabaseFile(m_globalFile);
            sqlite3_exec(creator, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        }
        sqlite3_close(creator);
        drainOpenReads();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, "ATTACH DATABASE ?1 AS wd_globals", -1, &st, nullptr) == SQLITE_OK) {
            sqlite_text::bindText(st, 1, m_globalFile);
            m_globalAttached = sqlite3_step(st) == SQLITE_DONE;
        }
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        if (!m_globalAttached)
            throw tsql::errors::internal(QStringLiteral("tempdb's shared tables cannot be opened (%1)").arg(reason));
    }
    return QStringLiteral("wd_globals");
}

void Database::dropTemporaryTable(const QString &table)
{
    const QString alias = table.startsWith(QLatin1String("##")) ? globalTemporarySchema() : QStringLiteral("temp");
    const QString sql = QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(alias, tsql::quoteName(table));
    drainOpenReads();
    sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    const QString clean = QStringLiteral("DELETE FROM %1.%2 WHERE table_name = ?1").arg(alias, QLatin1String(tsql::catalogueTable));
    if (sqlite3_prepare_v2(m_db, clean.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite_text::bindText(st, 1, table);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    schemaChanged();
}

void Database::schemaChanged()
{
    ++m_schemaGeneration;
    m_tables.clear();
    m_aliases.clear();
    m_translations.clear();
    m_shapes.clear();
    m_textShapes.clear();
}

std::optional<Database::TextShape> Database::textShape(const QString &text)
{
    if (const TextShape *found = m_textShapes.find(text))
        return *found;
    return std::nullopt;
}

void Database::storeTextShape(const QString &text, TextShape shape)
{
    if (TextShape *found = m_textShapes.peek(text))
        *found = std::move(shape);
    else
        m_textShapes.insert(text, std::move(shape));
}

void Database::storeShape(const QString &shapeKey, ShapeInfo info)
{
    if (ShapeInfo *found = m_shapes.find(shapeKey))
        *found = std::move(info);
    else
        m_shapes.insert(shapeKey, std::move(info));
}

int Database::readSchemaVersion()
{
    if (!m_schemaVersion
        && sqlite3_prepare_v3(m_db, "PRAGMA main.schema_version", -1, SQLITE_PREPARE_PERSISTENT, &m_schemaVersion, nullptr)
            != SQLITE_OK)
        return -1;
    int version = -1;
    if (step(m_schemaVersion) == SQLITE_ROW)
        version = sqlite3_column_int(m_schemaVersion, 0);
    sqlite3_reset(m_schemaVersion);
    return version;
}

bool Database::checkSchemaVersion()
{
    const int version = readSchemaVersion();
    if (version == m_knownSchemaVersion)
        return false;
    schemaChanged();
    m_knownSchemaVersion = version;
    return true;
}

std::shared_ptr<const Database::CachedBatch> Database::cached(const QString &text)
{
    const auto *found = m_translations.find(text);
    return found ? *found : nullptr;
}

void Database::markPlainText(const QString &text)
{
    if (!m_plainTexts.contains(text))
        m_plainTexts.insert(text, true);
}

void Database::store(const QString &text, std::shared_ptr<const CachedBatch> batch)
{
    if (auto *found = m_translations.find(text))
        *found = std::move(batch);
    else
        m_translations.insert(text, std::move(batch));
}

void Database::addOpenRead(OpenRead *read)
{
    m_openReads.push_back(read);
}

void Database::removeOpenRead(OpenRead *read)
{
    std::erase(m_openReads, read);
}

void Database::drainOpenReads()
{
    // Each read leaves the list as it finishes.
    while (!m_openReads.empty())
        m_openReads.back()->readRest();
}

sqlite3_stmt *Database::prepare(const QString &sql)
{
    StatementPlace none;
    return prepare(sql, none);
}

void Database::newStatementsEpoch()
{
    static std::atomic<quint64> last{0};
    m_statementsEpoch = ++last;
}

sqlite3_stmt *Database::prepare(const QString &sql, StatementPlace &place)
{
    sqlite3_stmt *st = nullptr;
    if (place.sql == &sql && place.epoch == m_statementsEpoch) {
        if (CachedStatement &cached = m_statements.use(place.where); !cached.busy) {
            cached.busy = true;
            st = cached.statement;
        }
    }
    if (!st) {
        place = StatementPlace{};
        SegmentedLru<QString, CachedStatement>::Place where;
        if (CachedStatement *cached = m_statements.find(sql, &where); cached && !cached->busy) {
            cached->busy = true;
            st = cached->statement;
            place = StatementPlace{&sql, m_statementsEpoch, where};
        } else {
            st = prepareUncached(sql);
            if (!cached) {
                m_statements.insert(sql, CachedStatement{st, true}, [this](CachedStatement &evicted) {
                    newStatementsEpoch(); // the places handed out before may be this one's
                    m_cachedSql.remove(evicted.statement);
                    // One in use is finalized when it comes back (release finds it no more).
                    if (!evicted.busy)
                        sqlite3_finalize(evicted.statement);
                });
                m_cachedSql.insert(st, m_statements.peek(sql));
                if (m_statements.placeOf(sql, where))
                    place = StatementPlace{&sql, m_statementsEpoch, where};
            }
        }
    }
    if (!m_openReads.empty() && !sqlite3_stmt_readonly(st))
        drainOpenReads();
    return st;
}

sqlite3_stmt *Database::prepareUncached(const QString &sql)
{
    sizeCache();
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    int rc = SQLITE_SCHEMA;
    for (int attempt = 0; rc == SQLITE_SCHEMA && attempt < SchemaRetries; ++attempt) {
        if (attempt > 0)
            waitForSchemaChange();
        sqlite3_finalize(st);
        st = nullptr;
        rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    }
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        throw errorFor(rc, nullptr);
    }
    // One statement per text: anything after it would be left unrun without a word.
    if (!st || (tail && QByteArray(tail).trimmed().size() > 0)) {
        sqlite3_finalize(st);
        throw tsql::errors::internal(QStringLiteral("one statement expected"));
    }
    return st;
}

int Database::step(sqlite3_stmt *statement)
{
    int rc = sqlite3_step(statement);
    for (int attempt = 1; rc == SQLITE_SCHEMA && attempt < SchemaRetries; ++attempt) {
        sqlite3_reset(statement);
        waitForSchemaChange();
        rc = sqlite3_step(statement);
    }
    return rc;
}

void Database::release(sqlite3_stmt *statement)
{
    if (!statement)
        return;
    sqlite3_reset(statement);
    const auto cached = m_cachedSql.constFind(statement);
    if (cached == m_cachedSql.constEnd()) {
        sqlite3_finalize(statement);
        return;
    }
    CachedStatement &entry = *cached.value();
    if (entry.clearBindings) {
        sqlite3_clear_bindings(statement);
        entry.clearBindings = false;
    }
    entry.busy = false;
}

const std::vector<int> &Database::parameterIndexes(sqlite3_stmt *statement, std::vector<int> &scratch)
{
    const auto cached = m_cachedSql.constFind(statement);
    CachedStatement *entry = cached == m_cachedSql.constEnd() ? nullptr : cached.value();
    if (entry && entry->parametersRead)
        return entry->parameters;
    std::vector<int> &out = entry ? entry->parameters : scratch;
    const int count = sqlite3_bind_parameter_count(statement);
    out.assign(size_t(count), 0);
    for (int i = 1; i <= count; ++i) {
        int index = i - 1;
        if (const char *name = sqlite3_bind_parameter_name(statement, i)) {
            index = 0;
            for (const char *p = name + 1; *p >= '0' && *p <= '9'; ++p)
                index = index * 10 + (*p - '0');
            --index;
        }
        out[size_t(i - 1)] = index;
    }
    if (entry)
        entry->parametersRead = true;
    return out;
}

std::unique_ptr<InPlaceTexts> Database::takeTextRoom()
{
    if (m_textRooms.empty())
        return std::make_unique<InPlaceTexts>();
    std::unique_ptr<InPlaceTexts> room = std::move(m_textRooms.back());
    m_textRooms.pop_back();
    return room;
}

void Database::giveBackTextRoom(std::unique_ptr<InPlaceTexts> room)
{
    constexpr size_t keptAtMost = 8; // the queries open at once, nearly always
    if (!room || m_textRooms.size() >= keptAtMost)
        return;
    room->used = 0;
    room->any = false;
    room->whole.clear();
    m_textRooms.push_back(std::move(room));
}

void Database::clearBindingsOnRelease(sqlite3_stmt *statement)
{
    if (const auto cached = m_cachedSql.constFind(statement); cached != m_cachedSql.constEnd())
        cached.value()->clearBindings = true;
}

void Database::acquire(const void *session, int timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_ownerMutex);
    if (m_owner && m_owner != session) {
        // The owner works on this thread: waiting could never end.
        if (m_ownerThread == std::this_thread::get_id())
            throw tsql::errors::timeout();
        auto free = [&] { return m_owner == nullptr; };
        if (timeoutSeconds <= 0)
            m_ownerReleased.wait(lock, free);
        else if (!m_ownerReleased.wait_for(lock, std::chrono::seconds(timeoutSeconds), free))
            throw tsql::errors::timeout();
    }
    m_owner = session;
    m_ownerThread = std::this_thread::get_id();
}

void Database::releaseOwnership(const void *session)
{
    {
        std::lock_guard<std::mutex> lock(m_ownerMutex);
        if (m_owner != session)
            return;
        m_owner = nullptr;
    }
    m_ownerReleased.notify_all();
}

void Database::waitUntilWritable(const void *session, int timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_ownerMutex);
    if (!m_owner || m_owner == session)
        return;
    if (m_ownerThread == std::this_thread::get_id())
        throw tsql::errors::timeout();
    auto free = [&] { return m_owner == nullptr; };
    if (timeoutSeconds <= 0)
        m_ownerReleased.wait(lock, free);
    else if (!m_ownerReleased.wait_for(lock, std::chrono::seconds(timeoutSeconds), free))
        throw tsql::errors::timeout();
}

const void *Database::owner() const
{
    std::lock_guard<std::mutex> lock(m_ownerMutex);
    return m_owner;
}

DbError Database::errorFor(int rc, const tsql::TranslatedStatement *statement, sqlite3_stmt *failed)
{
    namespace errors = tsql::errors;
    if (m_functions.error) {
        DbError e = *m_functions.error;
        m_functions.error.reset();
        return e;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int primary = rc & 0xff;

    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return errors::timeout();
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return errors::databaseCorrupt(m_name, m_file, message);
    if (primary == SQLITE_IOERR)
        return errors::databaseIoError(m_name, m_file, message);
    if (primary == SQLITE_CONSTRAINT) {
        static const QRegularExpression failedColumns(QStringLiteral("constraint failed: (.*)$"));
        const auto m = failedColumns.match(message);
        const QStringList cols = m.hasMatch() ? m.captured(1).split(QStringLiteral(", ")) : QStringList();
        QString table = statement ? statement->table : QString();
        QStringList names;
        for (const QString &c : cols) {
            const int dot = int(c.indexOf(QLatin1Char('.')));
            if (dot > 0 && table.isEmpty())
                table = c.left(dot);
            names << c.mid(dot + 1);
        }
        if (rc == SQLITE_CONSTRAINT_NOTNULL) {
            const QString statementName = statement && statement->kind == tsql::TranslatedStatement::Kind::Update
                ? QStringLiteral("UPDATE")
                : QStringLiteral("INSERT");
            return errors::nullNotAllowed(names.value(0), m_name + QStringLiteral(".dbo.") + table, statementName);
        }
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) {
            const QString schemaAlias = statement && !statement->schemaAlias.isEmpty() ? statement->schemaAlias
                                                                                       : QStringLiteral("main");
            if (statement && !statement->uniqueIndex.isEmpty())
                return duplicateRowsError(*this, schemaAlias, table, statement->uniqueIndex, names);
            const bool update = statement && statement->kind == tsql::TranslatedStatement::Kind::Update;
            return duplicateKeyError(*this, rc, schemaAlias, table, names, statement ? failed : nullptr, update);
        }
        return errors::make(547, QStringLiteral("23000"), hresult::IntegrityViolation,
                            QStringLiteral("The statement conflicted with a constraint of table 'dbo.%1'.").arg(table));
    }
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.*)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.*)$"));
    static const QRegularExpression ambiguous(QStringLiteral("^ambiguous column name: (.*)$"));
    static const QRegularExpression near(QStringLiteral("^near \"(.*)\": syntax error$"));
    QRegularExpressionMatch m;
    if ((m = noTable.match(message)).hasMatch())
        return errors::invalidObject(m.captured(1));
    if ((m = noColumn.match(message)).hasMatch())
        return errors::invalidColumn(m.captured(1).section(QLatin1Char('.'), -1));
    if ((m = ambiguous.match(message)).hasMatch())
        return errors::ambiguousColumn(m.captured(1).section(QLatin1Char('.'), -1));
    if ((m = near.match(message)).hasMatch())
        return errors::syntaxNear(m.captured(1));
    // SQLite's parser and expression trees are shallower than the translator's bound.
    if (message == QLatin1String("parser stack overflow") || message.startsWith(QLatin1String("Expression tree is too large")))
        return errors::nestedTooDeeply();
    if (message.contains(QLatin1String("do not have the same number of result columns")))
        return errors::syntax(QStringLiteral("All queries combined using a UNION, INTERSECT or EXCEPT operator must have an "
                                             "equal number of expressions in their target lists."),
                              205);
    if (primary == SQLITE_FULL)
        return errors::make(1105, QStringLiteral("HY000"), hresult::ConnectionFailure,
                            QStringLiteral("Could not allocate space for object in database '%1' because the filegroup is "
                                           "full.")
                                .arg(m_name));
    if (primary == SQLITE_READONLY)
        return errors::make(3906, QStringLiteral("HY000"), hresult::ConnectionFailure,
                            QStringLiteral("Failed to update database \"%1\" because the database is read-only.").arg(m_name));
    return errors::internal(QStringLiteral("code %1").arg(rc));
}

} // namespace wd::db::embedded
