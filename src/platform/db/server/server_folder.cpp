/*
 * Creates, examines, opens and closes a server folder, whose master.sqlite holds the catalogue and
 * settings and whose tempdb.sqlite holds the registry of connections and temporary objects. Both
 * create and open end in the constructor, which checks the system files, prepares the registry and
 * clears what dead processes left. Settings are text rows of wdsrv_config, read afresh at each
 * call, so a change shows at the next read. Paths inside the folder are stored as bare names and
 * resolved against m_path, which must be in normalised form for that to work.
 */
#include "platform/db/server/server_folder.h"

#include "platform/db/server/master_schema.h"
#include "platform/db/server/process_liveness.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_names.h"
#include "platform/db/server/sqlite_db.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/runtime/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace wd::db::server {

namespace server_folder_detail {
namespace {

// The table below spells these two file names again; the constructor opens by these constants
// while the checks and the catalogue use the table, so both must agree.
constexpr const char *MasterFile = "master.sqlite";
constexpr const char *TempdbFile = "tempdb.sqlite";

// The file is relative to the server folder and is written to the catalogue in that form.
struct SystemDatabase {
    int dbid;
    const char *name;
    const char *file;
};
// The ids must stay below the first user id, or findDatabase would no longer report these as
// system databases. checkSystemFiles also depends on 1 being master and 2 being tempdb.
constexpr SystemDatabase SystemDatabases[] = {
    {1, "master", "master.sqlite"},
    {2, "tempdb", "tempdb.sqlite"},
    {3, "model", "model.sqlite"},
    {4, "msdb", "msdb.sqlite"},
};

QString masterPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(MasterFile));
}

// Major and minor of a version text as xp_msver packs them: major * 65536 + minor.
int packedVersion(const QString &version)
{
    // "10.50.1600" gives 10 * 65536 + 50 = 655410. A missing or non-numeric part counts as 0, so
    // "9" gives 589824.
    const QStringList parts = version.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    return major * 65536 + minor;
}

// A system database's file found damaged stops the open, naming it: nothing
// is read from it or written to it.
void requireWhole(sqlite3 *db, const SystemDatabase &sys, const QString &file)
{
    // An empty text means that the check found nothing wrong.
    const QString problem = quickCheckProblem(db);
    if (!problem.isEmpty())
        throw tsql::errors::databaseSuspect(QLatin1String(sys.name), file, problem);
}

// The small system files are checked whole at each open of the folder.
void checkSystemFiles(const QString &folder, SqliteDb &master, SqliteDb &tempdb)
{
    // Master and tempdb are checked through the connections already open. The others are opened
    // read-only just for this, and one that does not exist is passed over.
    for (const SystemDatabase &sys : SystemDatabases) {
        const QString file = QDir(folder).filePath(QLatin1String(sys.file));
        if (sys.dbid == 1) {
            requireWhole(master.handle(), sys, file);
        } else if (sys.dbid == 2) {
            requireWhole(tempdb.handle(), sys, file);
        } else if (QFileInfo::exists(file)) {
            SqliteDb db(file, SqliteDb::Mode::ReadOnly);
            requireWhole(db.handle(), sys, file);
        }
    }
}

// Each EXISTS can stop at its first row, so the cost does not grow with the registry.
bool hasRegistryRows(const SqliteDb &tempdb)
{
    Statement any(tempdb, "SELECT EXISTS (SELECT 1 FROM wdsrv_connections) OR EXISTS (SELECT 1 FROM wdsrv_temp_objects)");
    return any.step() && any.integer(0) != 0;
}

} // namespace
} // namespace server_folder_detail

ServerFolder::ServerFolder(const QString &path)
    : m_path(path), m_endingsStamp(QFile::encodeName(QDir(path).filePath(QStringLiteral("tempdb.endings"))))
{
    using namespace server_folder_detail;
    m_master = std::make_unique<SqliteDb>(masterPath(path), SqliteDb::Mode::ReadWrite);
    m_tempdb = std::make_unique<SqliteDb>(QDir(path).filePath(QLatin1String(TempdbFile)), SqliteDb::Mode::Create);
    checkSystemFiles(path, *m_master, *m_tempdb);
    m_tempdb->exec("PRAGMA journal_mode = WAL");
    // The registry lists the connections of live processes: a power cut ends them
    // all, so its last changes need not reach the disk before each commit returns
    // (every Open and Close writes it). The file stays whole either way.
    m_tempdb->exec("PRAGMA synchronous = NORMAL");
    // Runs at each open, so the script must accept tables that already exist; the query in
    // hasRegistryRows needs them.
    m_tempdb->exec(schema::TempdbRegistry);
    // What processes that are gone left in the registry goes at the next open
    // (an empty registry asks nothing of this process: no lock file yet).
    if (hasRegistryRows(*m_tempdb))
        sweepDeadProcesses();
    ProcessLiveness::forgetDeadLockFiles(path);
    // Read before every statement of every connection: mapped, it costs no system call.
    m_endings.map(m_endingsStamp);
}

ServerFolder::~ServerFolder()
{
    // A copy is walked, so changes to m_connections while connections are being unregistered
    // cannot disturb the loop.
    const std::set<ConnectionId> open = m_connections;
    for (ConnectionId connection : open) {
        // Caught for each connection separately, so one failure does not keep the rest from being
        // released.
        try {
            unregisterConnection(connection);
        } catch (const DbError &) {
            // The process's end releases them all the same.
        }
    }
}

// Looks for the catalogue table and not just the file, so a master.sqlite without it does not
// count as a server.
bool ServerFolder::exists(const QString &path)
{
    return sqliteFileHasTable(server_folder_detail::masterPath(path), QStringLiteral("wdsrv_databases"));
}

// Tests from the outside in: file present, writable, sound. The first failure decides the answer.
// The detail is optional and is set only for Unwritable and Damaged.
ServerFolder::Condition ServerFolder::condition(const QString &path, QString *detail)
{
    using namespace server_folder_detail;
    const QString master = masterPath(path);
    if (!QFileInfo(master).isFile())
        return Condition::Missing;
    // The folder needs write access as well as the file, because SQLite creates its journal or WAL
    // files beside the database.
    for (const QString &written : {path, master}) {
        if (::access(QFile::encodeName(written).constData(), W_OK) != 0) {
            if (detail)
                *detail = QStringLiteral("%1: %2").arg(written, QString::fromLocal8Bit(std::strerror(errno)));
            return Condition::Unwritable;
        }
    }
    const QString problem = catalogueProblem(master);
    if (!problem.isEmpty()) {
        if (detail)
            *detail = problem;
        return Condition::Damaged;
    }
    return Condition::Ready;
}

std::unique_ptr<ServerFolder> ServerFolder::create(const QString &path, const QString &sysadminLogin,
                                                   const QString &password, const ServerSettings &settings)
{
    using namespace server_folder_detail;
    // Checked before anything reaches the disk, so a bad login name leaves no folder behind.
    const QString login = checkedIdentifier(sysadminLogin);
    if (QFileInfo::exists(masterPath(path)))
        throw errors::serverAlreadyExists(masterPath(path));
    if (!wd::files::makeOwnerFolder(path))
        throw errors::internalFailure(QStringLiteral("cannot create the folder %1").arg(path));
    const QString folder = normalisedPath(path);
    createCatalogue(folder, settings);
    std::unique_ptr<ServerFolder> server(new ServerFolder(folder));
    // The login goes in before it is made a sysadmin, as addSysadmin refers to it by name.
    server->insertLogin(login, password, QStringLiteral("master"));
    server->addSysadmin(login);
    return server;
}

void ServerFolder::createCatalogue(const QString &folder, const ServerSettings &settings)
{
    using namespace server_folder_detail;
    // Written under a temporary name and renamed: a half-made server is never seen as one.
    const QString finalPath = masterPath(folder);
    const QString buildPath = finalPath + QStringLiteral(".new");
    // Clears what an interrupted earlier attempt left, so that the schema meets an empty file.
    QFile::remove(buildPath);
    {
        // The block closes this connection before the rename. On closing, the last connection to a
        // WAL database moves the log's content into the main file, which can then be renamed
        // alone.
        SqliteDb master(buildPath, SqliteDb::Mode::Create);
        master.exec(schema::Master);
        master.exec(schema::DatabaseMark);
        WriteTransaction tx(master);
        Statement config(master, "INSERT INTO wdsrv_config(name, value) VALUES (?, ?)");
        // At least 1 is stored, because passwordIterations reads anything lower as not set.
        config.bind(1, QStringLiteral("PasswordIterations")).bind(2, QString::number(qMax(1, settings.passwordIterations))).run();
        config.bind(1, QStringLiteral("ProductVersion")).bind(2, settings.productVersion).run();
        config.bind(1, QStringLiteral("ProductName")).bind(2, settings.productName).run();
        const QString now = timeText(QDateTime::currentDateTime());
        Statement db(master, "INSERT INTO wdsrv_databases(dbid, name, file_name, create_date) VALUES (?, ?, ?, ?)");
        for (const SystemDatabase &sys : SystemDatabases) {
            db.bind(1, qint64(sys.dbid)).bind(2, QLatin1String(sys.name)).bind(3, QLatin1String(sys.file)).bind(4, now).run();
        }
        // Master gets its mark row here because its file still has the temporary name; the other
        // system files get theirs from markDatabaseFile.
        Statement mark(master, "INSERT INTO wdsrv_database(name, create_date) VALUES ('master', ?)");
        mark.bind(1, now).run();
        tx.commit();
        // SQLite cannot switch to WAL inside a transaction, so this follows the commit.
        master.exec("PRAGMA journal_mode = WAL");
    }
    // Made before the rename, so the other system files are in place by the time master.sqlite
    // appears and the folder counts as a server.
    for (const SystemDatabase &sys : SystemDatabases) {
        if (sys.dbid != 1)
            markDatabaseFile(QDir(folder).filePath(QLatin1String(sys.file)), QLatin1String(sys.name));
    }
    // WAL mode keeps its side files next to the database; take them along.
    if (!QFile::rename(buildPath, finalPath))
        throw errors::internalFailure(QStringLiteral("cannot create %1").arg(finalPath));
    // Side files are found by the database's name, so any left under the temporary name belong to
    // nothing now and are deleted, not renamed.
    for (const char *side : {"-wal", "-shm"})
        QFile::remove(buildPath + QLatin1String(side));
}

std::unique_ptr<ServerFolder> ServerFolder::open(const QString &path)
{
    using namespace server_folder_detail;
    if (!exists(path))
        throw errors::serverNotFound(path);
    return std::unique_ptr<ServerFolder>(new ServerFolder(normalisedPath(path)));
}

// Creates the file if needed. A file that already has its mark row keeps the name and date in it,
// so a second call adds nothing.
void ServerFolder::markDatabaseFile(const QString &file, const QString &name)
{
    SqliteDb db(file, SqliteDb::Mode::Create);
    db.exec(schema::DatabaseMark);
    WriteTransaction tx(db);
    Statement count(db, "SELECT count(*) FROM wdsrv_database");
    if (count.step() && count.integer(0) == 0) {
        Statement mark(db, "INSERT INTO wdsrv_database(name, create_date) VALUES (?, ?)");
        mark.bind(1, name).bind(2, timeText(QDateTime::currentDateTime())).run();
    }
    tx.commit();
}

// The first call creates this process's lock file, which is why the constructor avoids work that
// needs a key while the registry is empty.
QString ServerFolder::processKey() const
{
    return ProcessLiveness::ownKey(m_path);
}

// Reverses storedFile: in the folder /srv/db, "sales.sqlite" becomes "/srv/db/sales.sqlite", and
// an absolute path comes back unchanged.
QString ServerFolder::absoluteFile(const QString &stored) const
{
    return QDir::isAbsolutePath(stored) ? stored : QDir(m_path).filePath(stored);
}

QString ServerFolder::storedFile(const QString &absolute) const
{
    // Files inside the folder are kept by their name, so the folder can move.
    const QFileInfo info(absolute);
    // Only files directly in the folder match. One in a subfolder is stored with its full path and
    // does not follow when the folder moves.
    if (normalisedPath(info.absolutePath()) == m_path)
        return info.fileName();
    return normalisedPath(absolute);
}

// The fallback stands in for a missing row only; a stored empty value is returned as empty.
QString ServerFolder::setting(const char *name, const QString &fallback) const
{
    std::lock_guard guard(m_mutex);
    Statement read(*m_master, "SELECT value FROM wdsrv_config WHERE name = ?");
    read.bind(1, QLatin1String(name));
    return read.step() ? read.text(0) : fallback;
}

// The conflict clause makes this insert or replace in one statement; it needs name to be unique in
// wdsrv_config.
void ServerFolder::setSetting(const char *name, const QString &value)
{
    std::lock_guard guard(m_mutex);
    Statement write(*m_master, "INSERT INTO wdsrv_config(name, value) VALUES (?, ?) "
                               "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    write.bind(1, QLatin1String(name)).bind(2, value).run();
}

QString ServerFolder::productVersion() const
{
    return setting("ProductVersion", ServerSettings().productVersion);
}

// Also changes the version and compatibility level that the catalogue shows, as these are derived
// from this setting at each call.
void ServerFolder::setProductVersion(const QString &version)
{
    setSetting("ProductVersion", version);
}

QString ServerFolder::productName() const
{
    return setting("ProductName", ServerSettings().productName);
}

int ServerFolder::passwordIterations() const
{
    // A missing or non-numeric value converts to 0 and so takes the default.
    const int stored = setting("PasswordIterations", QString()).toInt();
    return stored > 0 ? stored : DefaultPasswordIterations;
}

void ServerFolder::setPasswordIterations(int iterations)
{
    setSetting("PasswordIterations", QString::number(qMax(1, iterations)));
}

CatalogueRows ServerFolder::xpMsver(const QString &option) const
{
    CatalogueRows out;
    out.columns = {{QStringLiteral("Index"), QStringLiteral("int")},
                   {QStringLiteral("Name"), QStringLiteral("sysname")},
                   {QStringLiteral("Internal_Value"), QStringLiteral("int")},
                   {QStringLiteral("Character_Value"), QStringLiteral("nvarchar(255)")}};
    const QString version = productVersion();
    // Cells follow the order of the columns above, and the filter below reads the name from
    // row[1]. Rows without a number hold a null QVariant.
    const std::vector<std::vector<QVariant>> all = {
        {1, QStringLiteral("ProductName"), QVariant(), productName()},
        {2, QStringLiteral("ProductVersion"), server_folder_detail::packedVersion(version), version},
        {3, QStringLiteral("Language"), 1033, QStringLiteral("English (United States)")},
        {4, QStringLiteral("Platform"), QVariant(), QStringLiteral("Linux")},
    };
    for (const auto &row : all) {
        QString name = option.trimmed();
        // A blank option selects all rows; an unknown one gives the columns with no rows and
        // raises no error.
        if (name.isEmpty() || sameName(row[1].toString(), name))
            out.rows.push_back(row);
    }
    return out;
}

// Called for the checks inside databaseFile: it throws when the database is unknown, its file is
// missing or it is offline. The path returned is dropped.
void ServerFolder::checkpoint(const QString &database) const
{
    databaseFile(database, OpenPurpose::Use);
}

} // namespace wd::db::server
