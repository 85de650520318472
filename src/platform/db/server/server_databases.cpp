/*
 * Keeps the list of a server's databases as rows of wdsrv_databases in the master database and
 * answers catalogue questions from it. Lookups go through findDatabase, which turns a row into a
 * DatabaseInfo. The changing methods find the row, refuse what its state forbids, and only then
 * write, addressing the row by dbid where it exists already. They hold m_mutex while calling
 * findDatabase, which locks it again, so the mutex must be recursive. Creating and attaching run
 * their checks and their insert in one transaction. Taking offline, setting read-only and
 * detaching touch just the row, never the database's file.
 */
#include "platform/db/server/server_folder.h"

#include "platform/db/server/master_schema.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/server/server_names.h"
#include "platform/db/server/sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wd::db::server {

namespace server_databases_detail {
namespace {

// Ids 1 to 4 belong to the system databases. This value is both the floor for new ids and the test
// for the system flag, so the two uses must move together.
constexpr int FirstUserDbid = 5;
// The unit in which sysFiles reports file sizes.
constexpr qint64 PageBytes = 8192;
// The two status values are separate bits that sysDatabases joins with OR: a database both offline
// and read-only shows 512 + 1024 = 1536.
constexpr int StatusOffline = 512;
constexpr int StatusReadOnly = 1024;

// Drops trailing spaces only: "sales  " finds "sales", while a leading space stays part of the
// name. A name of nothing but spaces becomes empty; the isEmpty test keeps back() from being
// called then.
QString trimmedName(const QString &name)
{
    QString out = name;
    while (!out.isEmpty() && out.back() == QLatin1Char(' '))
        out.chop(1);
    return out;
}

// Rounds up to whole pages, so 8192 bytes give 1 page and 8193 give 2. A missing file counts as 0
// pages, which sysFiles relies on when there is no log file.
qint64 pagesOf(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() ? (info.size() + PageBytes - 1) / PageBytes : 0;
}

// The database version number and compatibility level the catalogue shows
// for the configured product version.
std::pair<int, int> versionNumbers(const QString &productVersion)
{
    // Only the text before the first dot counts: "10.50.1600" gives 10 and so {661, 100}. Text
    // that is not a number gives 0 and lands in the default case, as does 15 or anything newer.
    const int major = productVersion.section(QLatin1Char('.'), 0, 0).toInt();
    switch (major) {
    case 8: return {539, 80};
    case 9: return {611, 90};
    case 10: return {661, 100};
    case 11: return {706, 110};
    case 12: return {782, 120};
    case 13: return {852, 130};
    case 14: return {869, 140};
    default: return {904, 150};
    }
}

} // namespace
} // namespace server_databases_detail

// With Dates::Skip the creation date is not parsed and info.created keeps its default, so such a
// caller must not use it.
std::optional<DatabaseInfo> ServerFolder::findDatabase(const QString &name, Dates dates) const
{
    std::lock_guard guard(m_mutex);
    Statement s(*m_master, "SELECT dbid, name, file_name, is_offline, is_read_only, create_date "
                           "FROM wdsrv_databases WHERE name = ?");
    s.bind(1, server_databases_detail::trimmedName(name));
    if (!s.step())
        return std::nullopt;
    DatabaseInfo info;
    info.dbid = int(s.integer(0));
    info.name = s.text(1);
    // The row may hold a bare file name; callers get the path resolved against the folder.
    info.fileName = absoluteFile(s.text(2));
    info.state = s.integer(3) ? DatabaseState::Offline : DatabaseState::Online;
    info.readOnly = s.integer(4) != 0;
    info.system = info.dbid < server_databases_detail::FirstUserDbid;
    if (dates == Dates::Read)
        info.created = timeFromText(s.text(5));
    return info;
}

// Reads the names first, then looks each one up, so that row decoding stays in findDatabase alone.
// A name that has no row by the second step is left out. The result is in dbid order, system
// databases first.
std::vector<DatabaseInfo> ServerFolder::databases() const
{
    std::lock_guard guard(m_mutex);
    std::vector<QString> names;
    {
        // The block ends this statement before findDatabase starts its own on the same connection.
        Statement s(*m_master, "SELECT name FROM wdsrv_databases ORDER BY dbid");
        while (s.step())
            names.push_back(s.text(0));
    }
    std::vector<DatabaseInfo> out;
    for (const QString &name : names)
        if (auto info = findDatabase(name))
            out.push_back(*info);
    return out;
}

std::optional<DatabaseInfo> ServerFolder::database(const QString &name) const
{
    return findDatabase(name);
}

// The file is made before the row, so a committed row has its file. The name and file checks come
// first because a failed insert deletes the file, which must then be one that this call made.
DatabaseInfo ServerFolder::createDatabase(const QString &name)
{
    std::lock_guard guard(m_mutex);
    const QString checked = checkedIdentifier(name);
    WriteTransaction tx(*m_master);
    if (findDatabase(checked))
        throw errors::databaseExists(checked);
    const QString file = QDir(m_path).filePath(databaseFileName(checked));
    // A file left by a detach is somebody's data: never overwritten.
    if (QFileInfo::exists(file))
        throw errors::databaseFileExists(file);
    markDatabaseFile(file, checked);
    try {
        // The inner max is the aggregate and the outer one picks the larger of two values. With
        // ids 1 to 4 the result is 5; with a highest id of 7 it is 8. Detaching the highest
        // database frees its id for the next one.
        Statement insert(*m_master, "INSERT INTO wdsrv_databases(dbid, name, file_name, create_date) "
                                    "VALUES ((SELECT max(max(dbid) + 1, ?) FROM wdsrv_databases), ?, ?, ?)");
        insert.bind(1, qint64(server_databases_detail::FirstUserDbid)).bind(2, checked);
        insert.bind(3, storedFile(file)).bind(4, timeText(QDateTime::currentDateTime())).run();
        tx.commit();
    } catch (...) {
        // Without this a failed insert or commit would leave a file that blocks each later attempt
        // with databaseFileExists.
        QFile::remove(file);
        throw;
    }
    return *findDatabase(checked);
}

std::optional<int> ServerFolder::dbId(const QString &name) const
{
    const auto info = findDatabase(name);
    if (!info)
        return std::nullopt;
    return info->dbid;
}

// An unknown database and an unknown property both give nullopt, which differs from 0, the answer
// for a known property that does not hold.
std::optional<int> ServerFolder::databaseProperty(const QString &name, const QString &property) const
{
    const auto info = findDatabase(name);
    if (!info)
        return std::nullopt;
    const QString p = property.trimmed();
    if (sameName(p, QStringLiteral("IsOffline")))
        return info->state == DatabaseState::Offline ? 1 : 0;
    if (sameName(p, QStringLiteral("IsReadOnly")))
        return info->readOnly ? 1 : 0;
    // The catalogue stores no such states, so these known names answer 0 instead of falling
    // through to nullopt.
    for (const char *never : {"IsSingleUser", "IsDboOnly", "IsSuspect", "IsInLoad", "IsInRecovery", "IsInStandBy",
                              "IsEmergencyMode", "IsDetached", "IsShutDown"})
        if (sameName(p, QLatin1String(never)))
            return 0;
    // Derived from the configured product version, not from the database: "12.0.2000" gives 782
    // for each database of the server.
    if (sameName(p, QStringLiteral("Version")))
        return server_databases_detail::versionNumbers(productVersion()).first;
    return std::nullopt;
}

// Order matters: a database already offline returns before the in-use test, so repeating the call
// succeeds.
void ServerFolder::setOffline(const QString &name)
{
    std::lock_guard guard(m_mutex);
    const auto info = findDatabase(name);
    if (!info)
        throw errors::cannotAlterDatabase(name);
    if (info->system)
        throw errors::systemDatabase(info->name, QStringLiteral("OFFLINE"));
    if (info->state == DatabaseState::Offline)
        return;
    if (databaseInUse(info->name))
        throw errors::databaseLocked(info->name);
    Statement update(*m_master, "UPDATE wdsrv_databases SET is_offline = 1 WHERE dbid = ?");
    update.bind(1, qint64(info->dbid)).run();
}

// Unlike setOffline this has no test for system databases or for use. When the database is online
// already, the file is not examined and the update writes the value it had.
void ServerFolder::setOnline(const QString &name)
{
    std::lock_guard guard(m_mutex);
    const auto info = findDatabase(name);
    if (!info)
        throw errors::cannotAlterDatabase(name);
    // Files may have been replaced while it was offline: they must still be a database.
    if (info->state == DatabaseState::Offline && !sqliteFileHasTable(info->fileName, QLatin1String(schema::DatabaseMarkTable)))
        throw errors::notADatabaseFile(info->name, info->fileName);
    Statement update(*m_master, "UPDATE wdsrv_databases SET is_offline = 0 WHERE dbid = ?");
    update.bind(1, qint64(info->dbid)).run();
}

void ServerFolder::setReadOnly(const QString &name, bool readOnly)
{
    std::lock_guard guard(m_mutex);
    const auto info = findDatabase(name);
    if (!info)
        throw errors::cannotAlterDatabase(name);
    if (info->system)
        throw errors::systemDatabase(info->name, readOnly ? QStringLiteral("READ_ONLY") : QStringLiteral("READ_WRITE"));
    // Asking for the current mode succeeds even while the database is in use; only a real change
    // needs it idle.
    if (info->readOnly == readOnly)
        return;
    if (databaseInUse(info->name))
        throw errors::databaseLocked(info->name);
    Statement update(*m_master, "UPDATE wdsrv_databases SET is_read_only = ? WHERE dbid = ?");
    update.bind(1, qint64(readOnly ? 1 : 0)).bind(2, qint64(info->dbid)).run();
}

// Removes the row and leaves the file, which attachDatabase can register again. While the file
// remains, createDatabase refuses a name that maps to it.
void ServerFolder::detachDatabase(const QString &name)
{
    std::lock_guard guard(m_mutex);
    const auto info = findDatabase(name);
    if (!info)
        throw errors::databaseNotFound(name);
    if (info->system)
        throw errors::systemDatabaseDetach();
    if (databaseInUse(info->name))
        throw errors::databaseInUse(info->name);
    Statement drop(*m_master, "DELETE FROM wdsrv_databases WHERE dbid = ?");
    drop.bind(1, qint64(info->dbid)).run();
}

DatabaseInfo ServerFolder::attachDatabase(const QString &name, const QString &file)
{
    using namespace server_databases_detail;
    std::lock_guard guard(m_mutex);
    const QString checked = checkedIdentifier(name);
    // A relative path is taken from the server folder, not from the process's working directory.
    // The normalised form is needed for the comparison with attached files below.
    const QString absolute = QDir::isAbsolutePath(file) ? normalisedPath(file) : normalisedPath(QDir(m_path).filePath(file));
    WriteTransaction tx(*m_master);
    if (findDatabase(checked))
        throw errors::databaseExists(checked);
    // Tested before the file is opened as SQLite, so a missing file is reported as missing and not
    // as one with a bad header.
    if (!QFileInfo(absolute).isFile())
        throw errors::cannotOpenFile(checked, absolute, QStringLiteral("The system cannot find the file specified."));
    if (!sqliteFileHasTable(absolute, QLatin1String(schema::DatabaseMarkTable)))
        throw errors::notADatabaseFile(checked, absolute);
    // Covers the system databases too, as databases() lists them, so their files cannot be
    // attached under a second name.
    for (const DatabaseInfo &other : databases())
        if (normalisedPath(other.fileName) == absolute)
            throw errors::fileAlreadyAttached(checked, absolute);
    Statement insert(*m_master, "INSERT INTO wdsrv_databases(dbid, name, file_name, create_date) "
                                "VALUES ((SELECT max(max(dbid) + 1, ?) FROM wdsrv_databases), ?, ?, ?)");
    insert.bind(1, qint64(FirstUserDbid)).bind(2, checked).bind(3, storedFile(absolute));
    insert.bind(4, timeText(QDateTime::currentDateTime())).run();
    tx.commit();
    return *findDatabase(checked);
}

// A row whose file is gone is treated like no row at all, and the purpose picks the error. This
// test precedes the offline one, so an offline database without its file is reported as missing.
// The returned info has no creation date.
DatabaseInfo ServerFolder::openableDatabase(const QString &name, OpenPurpose purpose) const
{
    const auto info = findDatabase(name, Dates::Skip);
    if (!info || !QFileInfo(info->fileName).isFile()) {
        if (purpose == OpenPurpose::Use)
            throw errors::databaseDoesNotExist(name);
        throw tsql::errors::cannotOpenDatabase(name);
    }
    if (info->state == DatabaseState::Offline)
        throw errors::databaseOffline(info->name);
    return *info;
}

QString ServerFolder::databaseFile(const QString &name, OpenPurpose purpose) const
{
    return openableDatabase(name, purpose).fileName;
}

// Values are matched to columns by position, so a column added or moved here needs the same change
// in the row below. Version and level are the same for all rows because they come from the
// server's setting.
CatalogueRows ServerFolder::sysDatabases() const
{
    using namespace server_databases_detail;
    CatalogueRows out;
    out.columns = {{QStringLiteral("name"), QStringLiteral("sysname")},
                   {QStringLiteral("dbid"), QStringLiteral("smallint")},
                   {QStringLiteral("sid"), QStringLiteral("varbinary(85)")},
                   {QStringLiteral("mode"), QStringLiteral("smallint")},
                   {QStringLiteral("status"), QStringLiteral("int")},
                   {QStringLiteral("status2"), QStringLiteral("int")},
                   {QStringLiteral("crdate"), QStringLiteral("datetime")},
                   {QStringLiteral("reserved"), QStringLiteral("datetime")},
                   {QStringLiteral("category"), QStringLiteral("int")},
                   {QStringLiteral("cmptlevel"), QStringLiteral("tinyint")},
                   {QStringLiteral("filename"), QStringLiteral("nvarchar(260)")},
                   {QStringLiteral("version"), QStringLiteral("smallint")}};
    const auto [version, level] = versionNumbers(productVersion());
    for (const DatabaseInfo &db : databases()) {
        const int status = (db.state == DatabaseState::Offline ? StatusOffline : 0) | (db.readOnly ? StatusReadOnly : 0);
        out.rows.push_back({db.name, db.dbid, QByteArray(1, '\x01'), 0, status, 0, db.created,
                            QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 0, level, db.fileName, version});
    }
    return out;
}

// Uses findDatabase and not openableDatabase, so an offline database can still be described.
CatalogueRows ServerFolder::sysFiles(const QString &database) const
{
    using namespace server_databases_detail;
    const auto info = findDatabase(database);
    if (!info)
        throw errors::databaseDoesNotExist(database);
    CatalogueRows out;
    out.columns = {{QStringLiteral("fileid"), QStringLiteral("smallint")},
                   {QStringLiteral("groupid"), QStringLiteral("smallint")},
                   {QStringLiteral("size"), QStringLiteral("int")},
                   {QStringLiteral("maxsize"), QStringLiteral("int")},
                   {QStringLiteral("growth"), QStringLiteral("int")},
                   {QStringLiteral("status"), QStringLiteral("int")},
                   {QStringLiteral("perf"), QStringLiteral("int")},
                   {QStringLiteral("name"), QStringLiteral("sysname")},
                   {QStringLiteral("filename"), QStringLiteral("nchar(260)")}};
    // One data file (group 1) and its journal as the log (group 0); the
    // journal is the write-ahead log when there is one.
    const QString wal = info->fileName + QStringLiteral("-wal");
    // With neither file present the "-journal" path is still reported, with a size of 0 pages.
    const QString log = QFileInfo::exists(wal) ? wal : info->fileName + QStringLiteral("-journal");
    out.rows.push_back({1, 1, qint64(pagesOf(info->fileName)), -1, 10, 2, 0, info->name, info->fileName});
    out.rows.push_back({2, 0, qint64(pagesOf(log)), -1, 10, 0x100042, 0, QString(info->name + QStringLiteral("_log")), log});
    return out;
}

} // namespace wd::db::server
