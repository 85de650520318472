/*
 * Keeps the server's logins in the wdsrv_logins table of the master catalogue and checks who may
 * connect. Reads go through findLogin() or logins(), which take the columns in one fixed order and
 * hand callers only the public part of a row. Checks start in checkLogin(), which reads the stored
 * row afresh and lets VerifiedLogins save repeated password derivations; dropping a login or
 * changing its password must therefore also forget it there. Work on the shared catalogue
 * connection runs under the recursive m_mutex, so a method holding it may call another that locks
 * it again.
 */
#include "platform/db/server/server_folder.h"

#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_names.h"
#include "platform/db/server/sqlite_db.h"
#include "platform/db/server/verified_logins.h"

#include "platform/runtime/random.h"

#include <pwd.h>
#include <unistd.h>

namespace wd::db::server {

namespace server_logins_detail {
namespace {

// The order is a contract with readLogin(), which reads by position: name is 0,
// password_iterations is 10. A column added anywhere but at the end shifts the indexes after it.
constexpr const char *LoginColumns = "name, sid, is_integrated, is_sysadmin, default_database, default_language, "
                                     "create_date, update_date, password_salt, password_hash, password_iterations";

// Pairs the public details with the password hash. Methods that answer callers return only `info`,
// so salt and hash stay inside this code.
struct LoginRow {
    LoginInfo info;
    PasswordHash password;
};

// Expects a statement already standing on a row selected with LoginColumns. Without dates,
// `created` and `updated` stay default-constructed, that is null, so such a row must not feed a
// listing.
LoginRow readLogin(const Statement &s, bool withDates)
{
    LoginRow row;
    row.info.name = s.text(0);
    row.info.sid = s.blob(1);
    row.info.integrated = s.integer(2) != 0;
    row.info.sysadmin = s.integer(3) != 0;
    row.info.defaultDatabase = s.text(4);
    row.info.defaultLanguage = s.text(5);
    if (withDates) {
        row.info.created = timeFromText(s.text(6));
        row.info.updated = timeFromText(s.text(7));
    }
    row.password.salt = s.blob(8);
    row.password.hash = s.blob(9);
    row.password.iterations = int(s.integer(10));
    return row;
}

// Gives nullopt when no row matches. Callers that go on to write use the name in the returned row
// instead of their argument, so later statements and cache entries use the stored spelling.
std::optional<LoginRow> findLogin(const SqliteDb &master, const QString &name, bool withDates = true)
{
    // Built once and kept for the life of the process; the text is constant, and the name is
    // bound, never pasted into it.
    static const QByteArray sql = QByteArrayLiteral("SELECT ") + LoginColumns + " FROM wdsrv_logins WHERE name = ?";
    Statement s(master, sql.constData());
    s.bind(1, name);
    if (!s.step())
        return std::nullopt;
    return readLogin(s, withDates);
}

// Random, not derived from the name: a login dropped and created again under the same name gets a
// different sid.
QByteArray newSid()
{
    return wd::rt::randomBytes(16);
}

} // namespace
} // namespace server_logins_detail

QString ServerFolder::operatingSystemUser()
{
    // The effective user id counts, so a process running under another identity logs in as that
    // identity. The name is copied at once because getpwuid() may reuse its storage on the next
    // call. USER is only the fallback when the user database gives no name.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

LoginInfo ServerFolder::authenticate(const ConnectionParams &params) const
{
    return checkLogin(params, Dates::Read);
}

void ServerFolder::checkCredentials(const ConnectionParams &params) const
{
    checkLogin(params, Dates::Skip);
}

// Both kinds of login end in the same loginFailed error, whether the name is unknown, of the wrong
// kind or the password wrong. The default database is not examined here.
LoginInfo ServerFolder::checkLogin(const ConnectionParams &params, Dates dates) const
{
    using namespace server_logins_detail;
    std::lock_guard guard(m_mutex);
    const bool withDates = dates == Dates::Read;
    // Any userId or password in params is ignored on this road; the operating system has already
    // established the user. The row must be marked integrated, so a SQL login that happens to
    // share the user's name does not let him in.
    if (params.integratedSecurity) {
        const QString user = operatingSystemUser();
        const auto row = findLogin(*m_master, user, withDates);
        if (!row || !row->info.integrated)
            throw errors::loginFailed(user);
        return row->info;
    }
    const auto row = findLogin(*m_master, params.userId, withDates);
    if (!row || row->info.integrated) {
        // The same work as a real check, so a missing login answers no faster.
        hashPassword(params.password, passwordIterations());
        throw errors::loginFailed(params.userId);
    }
    // The stored row is read on every Open, so a password changed or a login
    // dropped by another process is seen at once; only the derivation is remembered.
    if (!VerifiedLogins::instance().verify(row->info.name, params.password, row->password))
        throw errors::loginFailed(params.userId);
    return row->info;
}

// Turns the exception of authenticate() into a yes or no. Every DbError counts as no, not only a
// refused password; other exceptions pass through.
bool ServerFolder::verifyLogin(const QString &login, const QString &password) const
{
    ConnectionParams params;
    params.userId = login;
    params.password = password;
    try {
        authenticate(params);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void ServerFolder::requireSysadmin(const QString &callerLogin) const
{
    // An unknown caller is refused just like a known one without the role, since isSysadmin()
    // answers false for both.
    if (!isSysadmin(callerLogin))
        throw errors::noPermission();
}

// Shared by both kinds of login: no password means an integrated login, while an empty but present
// password still makes a SQL login with a hash. Columns left out of the INSERT, such as
// is_sysadmin and default_language, take the table's defaults.
void ServerFolder::insertLogin(const QString &login, const std::optional<QString> &password,
                               const QString &defaultDatabase)
{
    using namespace server_logins_detail;
    std::lock_guard guard(m_mutex);
    const QString name = checkedIdentifier(login);
    const auto db = findDatabase(defaultDatabase);
    if (!db)
        throw errors::databaseNotFound(defaultDatabase);
    // Derived before the write lock: the slow part must not hold other processes up.
    std::optional<PasswordHash> hash;
    if (password)
        hash = hashPassword(*password, passwordIterations());
    WriteTransaction tx(*m_master);
    // Looked up inside the write transaction, so no other process can add the same name between
    // this check and the INSERT.
    if (findLogin(*m_master, name))
        throw errors::loginExists(name);
    Statement insert(*m_master,
                     "INSERT INTO wdsrv_logins(name, sid, is_integrated, password_salt, password_hash, "
                     "password_iterations, default_database, create_date, update_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The integrated flag follows from the hash: with one it is 0 and columns 4 to 6 are filled,
    // without one it is 1 and they are NULL.
    insert.bind(1, name).bind(2, newSid()).bind(3, qint64(hash ? 0 : 1));
    if (hash)
        insert.bind(4, hash->salt).bind(5, hash->hash).bind(6, qint64(hash->iterations));
    else
        insert.bindNull(4).bindNull(5).bindNull(6);
    // Stores the database name as the catalogue spells it, not as the caller typed it.
    insert.bind(7, db->name).bind(8, nowText()).bind(9, nowText()).run();
    tx.commit();
}

void ServerFolder::createLogin(const QString &login, const QString &password, const QString &defaultDatabase)
{
    insertLogin(login, password, defaultDatabase);
}

void ServerFolder::createIntegratedLogin(const QString &login, const QString &defaultDatabase)
{
    insertLogin(login, std::nullopt, defaultDatabase);
}

void ServerFolder::dropLogin(const QString &login)
{
    using namespace server_logins_detail;
    std::lock_guard guard(m_mutex);
    const auto row = findLogin(*m_master, login);
    if (!row)
        throw errors::cannotDropLogin(login);
    // The server must keep at least one sysadmin. With two, either can be dropped; the count is
    // then 1 and the remaining one is refused. A login without the role skips the count.
    if (row->info.sysadmin && sysadminCount() <= 1)
        throw errors::lastSysadmin(row->info.name);
    if (loginInUse(row->info.name))
        throw errors::loginInUse(row->info.name);
    Statement drop(*m_master, "DELETE FROM wdsrv_logins WHERE name = ?");
    drop.bind(1, row->info.name).run();
    // Comes after the DELETE and uses the stored name, the same key checkLogin() passes to
    // verify().
    VerifiedLogins::instance().forget(row->info.name);
}

void ServerFolder::changePassword(const QString &callerLogin, const QString &login,
                                  const std::optional<QString> &oldPassword, const QString &newPassword)
{
    using namespace server_logins_detail;
    std::lock_guard guard(m_mutex);
    const auto target = findLogin(*m_master, login);
    const bool callerIsSysadmin = isSysadmin(callerLogin);
    // An unknown login, an integrated one and somebody else's login all give the same error, so an
    // ordinary caller cannot tell from it which names exist.
    if (!target || target->info.integrated || (!callerIsSysadmin && !sameName(callerLogin, target->info.name)))
        throw errors::cannotAlterLogin(login);
    // A sysadmin may reset a password without the old one; an old password
    // that is given is checked whoever gives it.
    if (!callerIsSysadmin && !oldPassword)
        throw errors::oldPasswordIncorrect();
    // Checked against the stored hash directly, not through VerifiedLogins. An empty string counts
    // as a given old password; only nullopt means it was left out.
    if (oldPassword && !verifyPassword(*oldPassword, target->password))
        throw errors::oldPasswordIncorrect();
    // Uses the iteration count set now, which is stored with the hash. A changed setting thus
    // reaches an existing login at its next password change, and older rows keep verifying with
    // their own count.
    const PasswordHash hash = hashPassword(newPassword, passwordIterations());
    Statement update(*m_master, "UPDATE wdsrv_logins SET password_salt = ?, password_hash = ?, "
                                "password_iterations = ?, update_date = ? WHERE name = ?");
    update.bind(1, hash.salt).bind(2, hash.hash).bind(3, qint64(hash.iterations)).bind(4, nowText());
    update.bind(5, target->info.name).run();
    VerifiedLogins::instance().forget(target->info.name);
}

void ServerFolder::setDefaultDatabase(const QString &login, const QString &database)
{
    using namespace server_logins_detail;
    std::lock_guard guard(m_mutex);
    const auto target = findLogin(*m_master, login);
    if (!target)
        throw errors::cannotAlterLogin(login);
    // The database must exist, but its state is not looked at, so an offline one is accepted here
    // and matters only at connect time.
    const auto db = findDatabase(database);
    if (!db)
        throw errors::databaseNotFound(database);
    Statement update(*m_master, "UPDATE wdsrv_logins SET default_database = ?, update_date = ? WHERE name = ?");
    update.bind(1, db->name).bind(2, nowText()).bind(3, target->info.name).run();
}

void ServerFolder::addSysadmin(const QString &login)
{
    std::lock_guard guard(m_mutex);
    Statement update(*m_master, "UPDATE wdsrv_logins SET is_sysadmin = 1 WHERE name = ?");
    update.bind(1, login).run();
    // SQLite counts the rows matched, even when the value stays the same, so granting the role
    // twice succeeds and 0 means the login does not exist. The lock keeps another thread's
    // statement from changing the count in between.
    if (m_master->changes() == 0)
        throw errors::loginNotValid(login);
}

void ServerFolder::removeSysadmin(const QString &login)
{
    std::lock_guard guard(m_mutex);
    const auto info = this->login(login);
    if (!info)
        throw errors::loginNotValid(login);
    // Tested before the count: taking the role from a login that lacks it does nothing, even when
    // only one sysadmin is left.
    if (!info->sysadmin)
        return;
    if (sysadminCount() <= 1)
        throw errors::lastSysadmin(info->name);
    Statement update(*m_master, "UPDATE wdsrv_logins SET is_sysadmin = 0 WHERE name = ?");
    update.bind(1, info->name).run();
}

bool ServerFolder::isSysadmin(const QString &login) const
{
    const auto info = this->login(login);
    return info && info->sysadmin;
}

int ServerFolder::sysadminCount() const
{
    std::lock_guard guard(m_mutex);
    Statement count(*m_master, "SELECT count(*) FROM wdsrv_logins WHERE is_sysadmin = 1");
    return count.step() ? int(count.integer(0)) : 0;
}

std::optional<LoginInfo> ServerFolder::login(const QString &name) const
{
    std::lock_guard guard(m_mutex);
    const auto row = server_logins_detail::findLogin(*m_master, name);
    if (!row)
        return std::nullopt;
    return row->info;
}

std::vector<LoginInfo> ServerFolder::logins() const
{
    using namespace server_logins_detail;
    std::lock_guard guard(m_mutex);
    const QByteArray sql = QByteArrayLiteral("SELECT ") + LoginColumns + " FROM wdsrv_logins ORDER BY name";
    Statement s(*m_master, sql.constData());
    std::vector<LoginInfo> out;
    while (s.step())
        out.push_back(readLogin(s, true).info);
    return out;
}

// Values are matched to columns by position alone, so the 28 names here and the 28 values of each
// row must change together. Figures this server does not keep are constants, and accdate repeats
// the creation date.
CatalogueRows ServerFolder::sysLogins() const
{
    CatalogueRows out;
    const auto col = [&out](const char *name, const char *type) {
        out.columns.push_back({QLatin1String(name), QLatin1String(type)});
    };
    col("sid", "varbinary(85)");
    col("status", "smallint");
    col("createdate", "datetime");
    col("updatedate", "datetime");
    col("accdate", "datetime");
    col("totcpu", "int");
    col("totio", "int");
    col("spacelimit", "int");
    col("timelimit", "int");
    col("resultlimit", "int");
    col("name", "sysname");
    col("dbname", "sysname");
    col("password", "sysname");
    col("language", "sysname");
    col("denylogin", "int");
    col("hasaccess", "int");
    col("isntname", "int");
    col("isntgroup", "int");
    col("isntuser", "int");
    col("sysadmin", "int");
    col("securityadmin", "int");
    col("serveradmin", "int");
    col("setupadmin", "int");
    col("processadmin", "int");
    col("diskadmin", "int");
    col("dbcreator", "int");
    col("bulkadmin", "int");
    col("loginname", "sysname");
    for (const LoginInfo &l : logins()) {
        const int nt = l.integrated ? 1 : 0;
        // The password column is never filled: no reader gets a hash.
        out.rows.push_back({l.sid, 9, l.created, l.updated, l.created, 0, 0, 0, 0, 0, l.name, l.defaultDatabase,
                            QVariant(), l.defaultLanguage, 0, 1, nt, 0, nt, l.sysadmin ? 1 : 0, 0, 0, 0, 0, 0, 0, 0,
                            l.name});
    }
    return out;
}

// An empty name lists all logins, possibly none; a given name yields exactly one row or an error,
// never an empty result.
CatalogueRows ServerFolder::helpLogins(const QString &login) const
{
    CatalogueRows out;
    out.columns = {{QStringLiteral("LoginName"), QStringLiteral("sysname")},
                   {QStringLiteral("SID"), QStringLiteral("varbinary(85)")},
                   {QStringLiteral("DefDBName"), QStringLiteral("sysname")},
                   {QStringLiteral("DefLangName"), QStringLiteral("sysname")},
                   {QStringLiteral("AUser"), QStringLiteral("char(5)")},
                   {QStringLiteral("ARemote"), QStringLiteral("char(7)")}};
    std::vector<LoginInfo> chosen;
    if (login.isEmpty()) {
        chosen = logins();
    } else {
        const auto one = this->login(login);
        if (!one)
            throw errors::loginNotValid(login);
        chosen.push_back(*one);
    }
    // Every login reaches every database of this server, so each has a user.
    for (const LoginInfo &l : chosen)
        out.rows.push_back({l.name, l.sid, l.defaultDatabase, l.defaultLanguage, QStringLiteral("yes"),
                            QStringLiteral("no")});
    return out;
}

} // namespace wd::db::server
