#pragma once

// The embedded server: a folder with one SQLite file per database and the
// master catalogue ("master.sqlite") of logins, databases and settings; the
// shared tempdb registry lives in "tempdb.sqlite". Several processes may
// open one folder at once; what belongs to a connection (its registration,
// its temporary objects) disappears when that connection closes or its
// process dies. Every failure throws wd::db::DbError with the server's
// native number and text.
//
// An engine keeps one ServerFolder per folder and, per session: connect()
// at open (then opens ConnectionTarget::file), setConnectionDatabase() on
// "Use", databaseFile() for another database, registerTempObject() and
// dropTempObject() around "#"/"##" tables, unregisterConnection() at close.
// Catalogue views and system procedures come as CatalogueRows.
//
// Permission checks are the caller's: an engine runs requireSysadmin() for
// the login of the session before the administrative calls (logins, roles,
// database creation, attach, detach, state changes). changePassword() applies
// the server's own rule itself, since it depends on who asks.

#include "platform/db/engine.h"
#include "platform/db/server/catalogue_rows.h"
#include "platform/db/server/password_hash.h"
#include "platform/db/server/shared_counter.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace wd::db::server {

class SqliteDb;

// Process-local id of a connection; the registry pairs it with the process.
using ConnectionId = qint64;

struct ServerSettings {
    // PBKDF2 iterations for new passwords; tests lower it to stay fast.
    int passwordIterations = DefaultPasswordIterations;
    // What xp_msver 'ProductVersion' answers; the major number chooses the
    // program's code paths (11 takes ALTER DATABASE and the online/offline road).
    QString productVersion = QStringLiteral("11.0.7001.0");
    QString productName = QStringLiteral("WDomvar embedded server");
};

enum class DatabaseState { Online, Offline };

struct DatabaseInfo {
    int dbid = 0;
    QString name;
    QString fileName;        // absolute path of the SQLite file
    DatabaseState state = DatabaseState::Online;
    bool readOnly = false;
    bool system = false;     // master, tempdb, model, msdb
    QDateTime created;
};

struct LoginInfo {
    QString name;
    QByteArray sid;
    bool integrated = false; // maps an operating-system user; has no password
    bool sysadmin = false;
    QString defaultDatabase;
    QString defaultLanguage;
    QDateTime created;
    QDateTime updated;
};

struct TempObject {
    qint64 objectId = 0;
    QString name;            // as created: "#mark", "##lock"
    QString catalogueName;   // as tempdb's sysobjects lists it
    bool global = false;
    ConnectionId connection = 0;
    bool ownedByThisProcess = false;
    QDateTime created;
};

struct ConnectionInfo {
    ConnectionId connection = 0;
    qint64 pid = 0;
    QString login;
    QString database;
    bool ownedByThisProcess = false;
    QDateTime loginTime;
};

// What a new connection opens: its login, its database and that file, and
// its id in the registry.
struct ConnectionTarget {
    LoginInfo login;
    QString database;
    QString file;
    ConnectionId connection = 0;
};

class ServerFolder {
public:
    // A new server in path (created when missing) with one sysadmin login.
    // Refuses a folder that already holds a server.
    static std::unique_ptr<ServerFolder> create(const QString &path, const QString &sysadminLogin,
                                                const QString &password, const ServerSettings &settings = {});
    // An existing server; error 17 when path holds none.
    static std::unique_ptr<ServerFolder> open(const QString &path);
    static bool exists(const QString &path);
    // What a folder holds, told apart for the one who must mend it: no server,
    // a server whose folder or catalogue cannot be written, a catalogue
    // (master.sqlite) that cannot be read as one; `detail` then says why, in the
    // system's or SQLite's own words.
    enum class Condition { Missing, Unwritable, Damaged, Ready };
    static Condition condition(const QString &path, QString *detail = nullptr);

    ~ServerFolder();
    ServerFolder(const ServerFolder &) = delete;
    ServerFolder &operator=(const ServerFolder &) = delete;

    const QString &path() const { return m_path; }

    // --- settings
    QString productVersion() const;
    void setProductVersion(const QString &version);
    QString productName() const;
    int passwordIterations() const;
    void setPasswordIterations(int iterations);
    // xp_msver: Index, Name, Internal_Value, Character_Value; one option or all.
    CatalogueRows xpMsver(const QString &option = {}) const;
    // CHECKPOINT's part here: the database is one of the server's and online
    // (the engine then checks its file).
    void checkpoint(const QString &database) const;

    // --- logins
    // SQL login (userId, password) or integrated (the operating-system
    // user); error 18456 when refused. The database is not checked here.
    LoginInfo authenticate(const ConnectionParams &params) const;
    // The same check without the login's dates (an idle session taken back).
    void checkCredentials(const ConnectionParams &params) const;
    bool verifyLogin(const QString &login, const QString &password) const;
    // Login and the connection's database in one step, as the server does at
    // connect time: authenticate, then the Initial Catalog or the login's
    // default database (4060 / 942, or 4064 for an unusable default), then the
    // connection is registered; unregisterConnection() when it closes.
    ConnectionTarget connect(const ConnectionParams &params);
    static QString operatingSystemUser();

    void requireSysadmin(const QString &callerLogin) const; // 15247 unless sysadmin
    void createLogin(const QString &login, const QString &password, const QString &defaultDatabase = QStringLiteral("master"));
    void createIntegratedLogin(const QString &login, const QString &defaultDatabase = QStringLiteral("master"));
    void dropLogin(const QString &login);
    // sp_password: a sysadmin may leave the old password out; anyone else
    // changes only his own password and must give the old one.
    void changePassword(const QString &callerLogin, const QString &login, const std::optional<QString> &oldPassword,
                        const QString &newPassword);
    void setDefaultDatabase(const QString &login, const QString &database);
    void addSysadmin(const QString &login);
    void removeSysadmin(const QString &login);
    bool isSysadmin(const QString &login) const;
    std::optional<LoginInfo> login(const QString &name) const;
    std::vector<LoginInfo> logins() const;
    CatalogueRows sysLogins() const;                           // Master..SysLogins
    CatalogueRows helpLogins(const QString &login = {}) const; // sp_helplogins; 15007 for an unknown login

    // --- databases
    std::vector<DatabaseInfo> databases() const;
    std::optional<DatabaseInfo> database(const QString &name) const;
    DatabaseInfo createDatabase(const QString &name);
    std::optional<int> dbId(const QString &name) const;
    // DATABASEPROPERTY: 'IsOffline', 'IsReadOnly' (1/0); nullopt (NULL) for an
    // unknown database or property.
    std::optional<int> databaseProperty(const QString &name, const QString &property) const;
    void setOffline(const QString &name);
    void setOnline(const QString &name);
    void setReadOnly(const QString &name, bool readOnly);
    // SINGLE_USER and MULTI_USER (server_single_user.cpp): while a database
    // is in single-user mode a connection to it is refused (924) when
    // another connection (not `self`) already uses it.
    void setSingleUser(const QString &name, bool singleUser);
    bool isSingleUser(const QString &name);
    void checkSingleUser(const QString &name, ConnectionId self = 0);
    void detachDatabase(const QString &name);
    DatabaseInfo attachDatabase(const QString &name, const QString &file);
    enum class OpenPurpose { Login, Use };
    // The file to open for a connection's database: 4060 (login) or 911 (Use)
    // when unknown, 942 when offline.
    QString databaseFile(const QString &name, OpenPurpose purpose = OpenPurpose::Login) const;
    CatalogueRows sysDatabases() const;
    CatalogueRows sysFiles(const QString &database) const;
    // Writes the identity table that attach looks for; createDatabase does it.
    static void markDatabaseFile(const QString &file, const QString &name);

    // --- connections and tempdb
    ConnectionId registerConnection(const QString &login, const QString &database);
    void setConnectionDatabase(ConnectionId connection, const QString &database);
    // Forgets the connection and drops its temporary objects.
    std::vector<TempObject> unregisterConnection(ConnectionId connection);
    std::vector<ConnectionInfo> connections();
    // Ends every other connection to a database, in any process: their
    // registrations and temporary objects go, and each finds itself ended
    // (isRegistered false) at its next statement. The number ended.
    int endConnections(const QString &database, ConnectionId except);
    // Whether a connection of this process is still registered.
    bool isRegistered(ConnectionId connection);
    // Differs from an earlier value whenever endConnections() has ended
    // connections since (in any process).
    qint64 registryVersion();

    // "#name" (local: one per connection) or "##name" (global: one per server).
    TempObject registerTempObject(ConnectionId connection, const QString &name);
    void dropTempObject(ConnectionId connection, const QString &name);
    std::optional<TempObject> findTempObject(ConnectionId connection, const QString &name);
    std::vector<TempObject> dropConnectionTempObjects(ConnectionId connection);
    std::vector<TempObject> listTempObjects();
    CatalogueRows tempdbSysObjects();
    // Forgets the connections and objects of processes that died; returns
    // their global objects, whose storage the engine may then drop.
    std::vector<TempObject> sweepDeadProcesses();

    static constexpr int LocalTempNameMax = 116;
    static constexpr int CatalogueNameLength = 128;

private:
    explicit ServerFolder(const QString &path);
    static void createCatalogue(const QString &path, const ServerSettings &settings);
    QString setting(const char *name, const QString &fallback) const;
    void setSetting(const char *name, const QString &value);
    QString processKey() const;
    // Dates are read only where they are shown: parsing one asks the time zone.
    enum class Dates { Read, Skip };
    std::optional<DatabaseInfo> findDatabase(const QString &name, Dates dates = Dates::Read) const;
    // The database a connection opens, or 4060 / 911 / 942 as databaseFile() says; no dates.
    DatabaseInfo openableDatabase(const QString &name, OpenPurpose purpose) const;
    // The login of a new connection, checked as authenticate() checks it.
    LoginInfo checkLogin(const ConnectionParams &params, Dates dates) const;
    // The login and database of a new connection, checked; not registered yet.
    ConnectionTarget loginTarget(const ConnectionParams &params);
    QString absoluteFile(const QString &stored) const;
    QString storedFile(const QString &absolute) const;
    bool databaseInUse(const QString &name);
    bool loginInUse(const QString &login);
    int sysadminCount() const;
    void insertLogin(const QString &login, const std::optional<QString> &password, const QString &defaultDatabase);
    std::vector<TempObject> dropTempRows(const char *where, ConnectionId connection);

    QString m_path;
    // Grows by a byte with every endConnections(): its size is the registry's version
    // for a process that cannot map it. Its first bytes are a counter that each
    // endConnections() raises too, read without a system call.
    QByteArray m_endingsStamp;
    SharedCounter m_endings;
    std::set<ConnectionId> m_connections; // registered through this object; closed with it
    std::unique_ptr<SqliteDb> m_master;
    std::unique_ptr<SqliteDb> m_tempdb;
    mutable std::recursive_mutex m_mutex;
};

} // namespace wd::db::server
