/*
 * Keeps the register of connections and temporary objects in tempdb, where the processes using one
 * server folder see each other's rows. A connection is identified by process key and connection id
 * together. connect checks the login and the database against master and then adds the row;
 * unregisterConnection removes it along with the connection's temporary objects. Listings first
 * sweep out rows left by dead processes, and endConnections raises the version that
 * registryVersion reports. Locking methods call one another while holding m_mutex, so it has to
 * allow re-entry by the same thread.
 */
#include "platform/db/server/server_folder.h"

#include "platform/runtime/files.h"

#include "platform/db/server/process_liveness.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/server/server_names.h"
#include "platform/db/server/sqlite_db.h"

#include <QFile>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace wd::db::server {

namespace server_tempdb_detail {
namespace {

// Counts from 1 in each process and is shared by all its folders. Two processes can both have a
// connection 1, which is why queries by id also compare the process key.
std::atomic<ConnectionId> lastConnectionId{0};

// readTemp reads these columns by position, so a change of order here needs the same change there.
constexpr const char *TempColumns =
    "object_id, name, catalogue_name, is_global, connection_id, process_key, create_date";

// The statement must be standing on a row. The connection id in the result means something only
// together with ownedByThisProcess.
TempObject readTemp(const Statement &s, const QString &ownKey)
{
    TempObject t;
    t.objectId = s.integer(0);
    t.name = s.text(1);
    t.catalogueName = s.text(2);
    t.global = s.integer(3) != 0;
    t.connection = s.integer(4);
    t.ownedByThisProcess = s.text(5) == ownKey;
    t.created = timeFromText(s.text(6));
    return t;
}

// The tail is pasted in as SQL, so it may hold only fixed text with placeholders; values are bound
// afterwards. Callers pass constData() of the returned temporary, which lives until the Statement
// has been constructed and its text prepared.
QByteArray selectTemp(const char *where)
{
    return QByteArrayLiteral("SELECT ") + TempColumns + " FROM wdsrv_temp_objects " + where;
}

// The server lists a local temporary table under its name padded with
// underscores and a twelve-digit hexadecimal suffix, 128 characters in all.
QString localCatalogueName(const QString &name, qint64 objectId)
{
    // Id 26 gives the suffix 00000000001A. The id keeps apart the "#t" of two connections.
    // leftJustified does not shorten a longer name, so the total length relies on the limit
    // registerTempObject checks.
    const QString suffix = QString::number(objectId, 16).toUpper().rightJustified(12, QLatin1Char('0'));
    return name.leftJustified(ServerFolder::LocalTempNameMax, QLatin1Char('_')) + suffix.right(12);
}

} // namespace
} // namespace server_tempdb_detail

// Removes the rows of processes that are no longer alive and returns their global objects; their
// local objects are deleted without being reported. It opens a write transaction of its own, so it
// must not be called inside another one on tempdb.
std::vector<TempObject> ServerFolder::sweepDeadProcesses()
{
    using namespace server_tempdb_detail;
    std::lock_guard guard(m_mutex);
    const QString own = processKey();
    std::vector<QString> dead;
    {
        // Both tables are asked, since a process may have rows in just one of them. UNION drops
        // duplicates, so liveness is tested once for a key however many rows it has.
        Statement keys(*m_tempdb, "SELECT process_key FROM wdsrv_connections WHERE process_key <> ?1 "
                                  "UNION SELECT process_key FROM wdsrv_temp_objects WHERE process_key <> ?1");
        keys.bind(1, own);
        while (keys.step()) {
            const QString key = keys.text(0);
            if (!ProcessLiveness::isAlive(m_path, key))
                dead.push_back(key);
        }
    }
    std::vector<TempObject> released;
    if (dead.empty())
        return released;
    {
        WriteTransaction tx(*m_tempdb);
        // The global rows are read before the delete below takes them away.
        Statement globals(*m_tempdb, selectTemp("WHERE process_key = ? AND is_global = 1").constData());
        Statement dropObjects(*m_tempdb, "DELETE FROM wdsrv_temp_objects WHERE process_key = ?");
        Statement dropConnections(*m_tempdb, "DELETE FROM wdsrv_connections WHERE process_key = ?");
        for (const QString &key : dead) {
            globals.bind(1, key);
            while (globals.step())
                released.push_back(readTemp(globals, own));
            // SQLite refuses to bind a statement that has been stepped and not reset, so the next
            // key needs this.
            globals.reset();
            dropObjects.bind(1, key).run();
            dropConnections.bind(1, key).run();
        }
        tx.commit();
    }
    // Comes after the commit: if the deletes are rolled back, no key has been forgotten while its
    // rows remain.
    for (const QString &key : dead)
        ProcessLiveness::forget(m_path, key);
    return released;
}

ConnectionTarget ServerFolder::connect(const ConnectionParams &params)
{
    // Held from the single-user check inside loginTarget to the insert, so two threads sharing
    // this folder cannot both pass the check before either is registered.
    std::lock_guard guard(m_mutex);
    ConnectionTarget target;
    {
        // Read from one snapshot of master: its lock is taken once, not at each look-up.
        const ReadTransaction snapshot(*m_master);
        // A refusal is thrown from here, before a connection row exists, so there is nothing to
        // undo.
        target = loginTarget(params);
    }
    target.connection = registerConnection(target.login.name, target.database);
    return target;
}

// Resolves a login to a database and its file without registering anything. It takes no lock of
// its own around the whole; connect supplies both the mutex and the snapshot of master.
ConnectionTarget ServerFolder::loginTarget(const ConnectionParams &params)
{
    ConnectionTarget target;
    target.login = checkLogin(params, Dates::Skip);
    // A name of nothing but white space counts as no name and leads to the login's default
    // database.
    const QString requested = params.database.trimmed();
    // The server follows a refused database with the login failure itself.
    const auto withLoginFailure = [&](const DbError &e) {
        // The database error stays first and the login failure is added at the end, so a caller
        // looking at first() sees the cause.
        std::vector<NativeError> all = e.errors();
        all.push_back(errors::loginFailed(target.login.name).first());
        return DbError(std::move(all));
    };
    if (requested.isEmpty()) {
        try {
            target.file = openableDatabase(target.login.defaultDatabase, OpenPurpose::Login).fileName;
        } catch (const DbError &) {
            // Whatever kept the default database from opening is replaced by this one error,
            // unlike the branch for a requested database, which passes its error on.
            throw withLoginFailure(errors::cannotOpenDefaultDatabase());
        }
        target.database = target.login.defaultDatabase;
    } else {
        try {
            const DatabaseInfo info = openableDatabase(requested, OpenPurpose::Login);
            target.file = info.fileName;
            // Takes the name from the catalogue, not the caller's spelling, so the register holds
            // the catalogue's form.
            target.database = info.name;
        } catch (const DbError &e) {
            // Only 4060 gets the login failure added; other errors go on unchanged.
            if (e.first().nativeError == 4060)
                throw withLoginFailure(e);
            throw;
        }
    }
    // Stands outside the try blocks, so error 924 is thrown without the login failure behind it.
    checkSingleUser(target.database);
    return target;
}

ConnectionId ServerFolder::registerConnection(const QString &login, const QString &database)
{
    using namespace server_tempdb_detail;
    std::lock_guard guard(m_mutex);
    // Taken before the insert; if that throws, the number is simply skipped.
    const ConnectionId id = ++lastConnectionId;
    Statement insert(*m_tempdb, "INSERT INTO wdsrv_connections(process_key, connection_id, pid, login, "
                                "database_name, login_time) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, processKey()).bind(2, id).bind(3, qint64(::getpid())).bind(4, login);
    insert.bind(5, database).bind(6, nowText()).run();
    // Reached only once the row is written, so a failed insert leaves no id in the set.
    m_connections.insert(id);
    return id;
}

// Changes nothing and reports nothing when the connection has no row, for example after
// endConnections removed it.
void ServerFolder::setConnectionDatabase(ConnectionId connection, const QString &database)
{
    std::lock_guard guard(m_mutex);
    Statement update(*m_tempdb, "UPDATE wdsrv_connections SET database_name = ? "
                                "WHERE process_key = ? AND connection_id = ?");
    update.bind(1, database).bind(2, processKey()).bind(3, connection).run();
}

std::vector<TempObject> ServerFolder::unregisterConnection(ConnectionId connection)
{
    std::lock_guard guard(m_mutex);
    // The temporary objects and the connection row go in one transaction, so other processes never
    // see one without the other.
    WriteTransaction tx(*m_tempdb);
    std::vector<TempObject> dropped = dropTempRows("process_key = ?1 AND connection_id = ?2", connection);
    Statement drop(*m_tempdb, "DELETE FROM wdsrv_connections WHERE process_key = ? AND connection_id = ?");
    drop.bind(1, processKey()).bind(2, connection).run();
    tx.commit();
    // Follows the commit: if that throws, the id stays in the set just as the row stays in the
    // table.
    m_connections.erase(connection);
    return dropped;
}

std::vector<ConnectionInfo> ServerFolder::connections()
{
    std::lock_guard guard(m_mutex);
    // Without the sweep, a crashed process would go on counting as a user of its database and
    // login.
    sweepDeadProcesses();
    const QString own = processKey();
    // Times are stored with the year first and in fixed width, so sorting the text sorts by time;
    // the id settles equal times.
    Statement s(*m_tempdb, "SELECT connection_id, pid, login, database_name, login_time, process_key "
                           "FROM wdsrv_connections ORDER BY login_time, connection_id");
    std::vector<ConnectionInfo> out;
    while (s.step()) {
        ConnectionInfo c;
        c.connection = s.integer(0);
        c.pid = s.integer(1);
        c.login = s.text(2);
        c.database = s.text(3);
        c.loginTime = timeFromText(s.text(4));
        c.ownedByThisProcess = s.text(5) == own;
        out.push_back(c);
    }
    return out;
}

// Removes the register rows of a database's connections, with their temporary objects, and returns
// how many connections that was. The connections themselves are not called; they can learn of it
// through registryVersion and isRegistered.
int ServerFolder::endConnections(const QString &database, ConnectionId except)
{
    std::lock_guard guard(m_mutex);
    sweepDeadProcesses();
    const QString own = processKey();
    // Begun after the sweep, which has its own transaction; SQLite does not nest BEGIN.
    WriteTransaction tx(*m_tempdb);
    std::vector<std::pair<QString, ConnectionId>> ended;
    {
        Statement s(*m_tempdb, "SELECT process_key, connection_id FROM wdsrv_connections WHERE database_name = ?");
        s.bind(1, database);
        // The exception spares one connection of this process only. With own key A and except 3,
        // (A,3) stays while (A,4) and (B,3) are ended.
        while (s.step())
            if (s.text(0) != own || s.integer(1) != except)
                ended.emplace_back(s.text(0), s.integer(1));
    }
    Statement dropObjects(*m_tempdb, "DELETE FROM wdsrv_temp_objects WHERE process_key = ? AND connection_id = ?");
    Statement dropConnection(*m_tempdb, "DELETE FROM wdsrv_connections WHERE process_key = ? AND connection_id = ?");
    for (const auto &[key, id] : ended) {
        dropObjects.bind(1, key).bind(2, id).run();
        dropConnection.bind(1, key).bind(2, id).run();
    }
    tx.commit();
    // Signalled after the commit, so whoever sees the new version already finds the rows gone.
    if (!ended.empty()) {
        if (m_endings.mapped())
            m_endings.increment();
        // Grows by one byte even when the counter is mapped, for a process that could not map it
        // and reads the file size instead. Append mode keeps simultaneous writers from overwriting
        // each other. A file that cannot be opened is passed over.
        QFile stamp(QFile::decodeName(m_endingsStamp));
        if (stamp.open(QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            wd::files::restrictToOwner(stamp.fileName());
            stamp.write("+", 1);
        }
    }
    return int(ended.size());
}

bool ServerFolder::isRegistered(ConnectionId connection)
{
    std::lock_guard guard(m_mutex);
    // Needs no sweep, as it asks only about a row of this process.
    Statement s(*m_tempdb, "SELECT 1 FROM wdsrv_connections WHERE process_key = ? AND connection_id = ?");
    s.bind(1, processKey()).bind(2, connection);
    return s.step();
}

// A read of tempdb would cost a session's statement half again, a system call
// a tenth of it: the mapped counter costs neither.
qint64 ServerFolder::registryVersion()
{
    // The counter and the file size are separate numbers, so a version is comparable only with one
    // from the same source. A missing stamp file counts as 0.
    if (m_endings.mapped())
        return qint64(m_endings.value());
    struct stat st;
    return ::stat(m_endingsStamp.constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

bool ServerFolder::databaseInUse(const QString &name)
{
    // Counts the caller's own connections too. The list is a copy, so a caller acting on the
    // answer must hold the mutex to keep other threads of this folder from changing it.
    for (const ConnectionInfo &c : connections())
        if (sameName(c.database, name))
            return true;
    return false;
}

bool ServerFolder::loginInUse(const QString &login)
{
    // Works from the same swept list as databaseInUse, so a dead process does not keep a login in
    // use.
    for (const ConnectionInfo &c : connections())
        if (sameName(c.login, login))
            return true;
    return false;
}

TempObject ServerFolder::registerTempObject(ConnectionId connection, const QString &name)
{
    using namespace server_tempdb_detail;
    std::lock_guard guard(m_mutex);
    // Trailing blanks are not part of a name: "[#mark ]" is "#mark".
    QString trimmed = name;
    while (!trimmed.isEmpty() && trimmed.back() == QLatin1Char(' '))
        trimmed.chop(1);
    if (!trimmed.startsWith(QLatin1Char('#')) || trimmed.size() < 2)
        throw errors::identifierMissing();
    const bool global = trimmed.startsWith(QStringLiteral("##"));
    // The local limit is the shorter one because the catalogue name still needs room for its
    // twelve-digit suffix.
    if (!global && trimmed.size() > LocalTempNameMax)
        throw errors::tempNameTooLong(trimmed, LocalTempNameMax);
    if (global && trimmed.size() > CatalogueNameLength)
        throw errors::identifierTooLong(trimmed, CatalogueNameLength);

    // A dead owner's global object must not block its name.
    sweepDeadProcesses();
    const QString own = processKey();
    // Takes the write lock before the look-up, so no other process can add the same name between
    // the check and the insert. A throw below rolls everything back.
    WriteTransaction tx(*m_tempdb);
    {
        // A global name is unique across all processes, a local one only within its connection:
        // two connections may each have "#t". The global text has no ?2 or ?3, so binding them
        // there would fail.
        Statement exists(*m_tempdb, global ? "SELECT 1 FROM wdsrv_temp_objects WHERE is_global = 1 AND name = ?1"
                                           : "SELECT 1 FROM wdsrv_temp_objects WHERE is_global = 0 AND name = ?1 "
                                             "AND process_key = ?2 AND connection_id = ?3");
        exists.bind(1, trimmed);
        if (!global)
            exists.bind(2, own).bind(3, connection);
        if (exists.step())
            throw errors::objectExists(trimmed);
    }
    // The plain name goes in as catalogue name at first, because the local form contains the
    // object id, which exists only after the insert.
    Statement insert(*m_tempdb, "INSERT INTO wdsrv_temp_objects(name, catalogue_name, is_global, process_key, "
                                "connection_id, create_date) VALUES (?1, ?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, trimmed).bind(2, qint64(global ? 1 : 0)).bind(3, own).bind(4, connection).bind(5, nowText()).run();
    const qint64 id = m_tempdb->lastInsertRowId();
    if (!global) {
        Statement update(*m_tempdb, "UPDATE wdsrv_temp_objects SET catalogue_name = ? WHERE object_id = ?");
        update.bind(1, localCatalogueName(trimmed, id)).bind(2, id).run();
    }
    Statement read(*m_tempdb, selectTemp("WHERE object_id = ?").constData());
    read.bind(1, id);
    read.step();
    TempObject created = readTemp(read, own);
    // The row has to be copied out before this, and the read ended before the commit, or the open
    // statement would hold its read transaction past it.
    read.reset();
    tx.commit();
    return created;
}

void ServerFolder::dropTempObject(ConnectionId connection, const QString &name)
{
    std::lock_guard guard(m_mutex);
    // Follows the look-up rules of findTempObject: a local object is found only by its own
    // connection, a global one by whichever connection names it.
    const auto found = findTempObject(connection, name);
    if (!found)
        throw tsql::errors::cannotDropTable(name);
    Statement drop(*m_tempdb, "DELETE FROM wdsrv_temp_objects WHERE object_id = ?");
    drop.bind(1, found->objectId).run();
}

std::optional<TempObject> ServerFolder::findTempObject(ConnectionId connection, const QString &name)
{
    using namespace server_tempdb_detail;
    std::lock_guard guard(m_mutex);
    QString trimmed = name;
    while (!trimmed.isEmpty() && trimmed.back() == QLatin1Char(' '))
        trimmed.chop(1);
    const bool global = trimmed.startsWith(QStringLiteral("##"));
    // Only a global look-up can meet rows of another process; a local one matches this process's
    // rows, which the sweep leaves alone.
    if (global)
        sweepDeadProcesses();
    const QString own = processKey();
    Statement s(*m_tempdb, selectTemp(global ? "WHERE is_global = 1 AND name = ?1"
                                             : "WHERE is_global = 0 AND name = ?1 AND process_key = ?2 "
                                               "AND connection_id = ?3").constData());
    s.bind(1, trimmed);
    if (!global)
        s.bind(2, own).bind(3, connection);
    if (!s.step())
        return std::nullopt;
    return readTemp(s, own);
}

// Returns the matching rows and deletes them. The condition must use ?1 for the process key and ?2
// for the connection. The caller holds the mutex and a write transaction, so the select and the
// delete see the same rows.
std::vector<TempObject> ServerFolder::dropTempRows(const char *where, ConnectionId connection)
{
    using namespace server_tempdb_detail;
    const QString own = processKey();
    std::vector<TempObject> dropped;
    {
        Statement s(*m_tempdb, selectTemp(QByteArray(QByteArrayLiteral("WHERE ") + where).constData()).constData());
        s.bind(1, own).bind(2, connection);
        while (s.step())
            dropped.push_back(readTemp(s, own));
    }
    const QByteArray sql = QByteArrayLiteral("DELETE FROM wdsrv_temp_objects WHERE ") + where;
    Statement drop(*m_tempdb, sql.constData());
    drop.bind(1, own).bind(2, connection).run();
    return dropped;
}

// Drops the temporary objects but leaves the connection registered, unlike unregisterConnection.
std::vector<TempObject> ServerFolder::dropConnectionTempObjects(ConnectionId connection)
{
    std::lock_guard guard(m_mutex);
    WriteTransaction tx(*m_tempdb);
    std::vector<TempObject> dropped = dropTempRows("process_key = ?1 AND connection_id = ?2", connection);
    tx.commit();
    return dropped;
}

std::vector<TempObject> ServerFolder::listTempObjects()
{
    using namespace server_tempdb_detail;
    std::lock_guard guard(m_mutex);
    // Has to run before the statement below, so the list holds no objects of dead processes.
    sweepDeadProcesses();
    const QString own = processKey();
    Statement s(*m_tempdb, selectTemp("ORDER BY catalogue_name").constData());
    std::vector<TempObject> out;
    while (s.step())
        out.push_back(readTemp(s, own));
    return out;
}

CatalogueRows ServerFolder::tempdbSysObjects()
{
    CatalogueRows out;
    out.columns = {{QStringLiteral("name"), QStringLiteral("sysname")},
                   {QStringLiteral("id"), QStringLiteral("int")},
                   {QStringLiteral("xtype"), QStringLiteral("char(2)")},
                   {QStringLiteral("uid"), QStringLiteral("smallint")},
                   {QStringLiteral("parent_obj"), QStringLiteral("int")},
                   {QStringLiteral("crdate"), QStringLiteral("datetime")},
                   {QStringLiteral("type"), QStringLiteral("char(2)")}};
    // Values follow the order of the columns above. Local tables appear under their padded
    // catalogue name, and "U " has its blank because the type is char(2).
    for (const TempObject &t : listTempObjects())
        out.rows.push_back({t.catalogueName, t.objectId, QStringLiteral("U "), 1, 0, t.created, QStringLiteral("U ")});
    return out;
}

} // namespace wd::db::server
