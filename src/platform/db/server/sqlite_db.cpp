/*
 * Wraps SQLite connections, statements and transactions in classes whose destructors release them,
 * and throws when an open, prepare, bind or step fails. A Statement borrows a prepared statement
 * from its SqliteDb and hands it back at the end, so the SqliteDb must outlive it and stay unmoved
 * meanwhile. Transactions work on the connection they are given, and so cover whatever else runs
 * on it. The functions at the end examine files and answer with false or a text instead of
 * throwing.
 */
#include "platform/db/server/sqlite_db.h"

#include "platform/db/server/server_errors.h"
#include "platform/runtime/files.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace wd::db::server {

void applyCommitDurability(sqlite3 *db)
{
    // Read once per process, so a later change of the variable has no effect. Only the value "1"
    // turns syncing off, after which a power cut can lose or damage committed data.
    static const bool waitForDisk = qEnvironmentVariable("WD_EMBEDDED_NO_SYNC") != QLatin1String("1");
    if (!waitForDisk)
        sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

SqliteDb::SqliteDb(const QString &path, Mode mode, int busyTimeoutMs) : m_path(path)
{
    // SQLite does no locking of its own for this connection, so callers must keep two threads from
    // using it at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and the message lives in
        // it: copy first, then close. The destructor does not run after a throwing constructor, so
        // the close has to happen here.
        const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw errors::internalFailure(QStringLiteral("%1: %2").arg(path, detail));
    }
    if (mode != Mode::ReadOnly) {
        restrictDatabaseFile(path);
        applyCommitDurability(m_db);
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
}

SqliteDb::~SqliteDb()
{
    // Kept statements go first, as a connection closed with statements left would linger until
    // they were finalised. Both calls accept the empty state of a moved-from object.
    finalizeIdle();
    sqlite3_close_v2(m_db);
}

SqliteDb::SqliteDb(SqliteDb &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)), m_idle(std::move(other.m_idle))
{
    // A moved-from container may still hold entries; left there, the statements would be finalised
    // twice.
    other.m_idle.clear();
}

SqliteDb &SqliteDb::operator=(SqliteDb &&other) noexcept
{
    if (this != &other) {
        finalizeIdle();
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_idle = std::move(other.m_idle);
        other.m_idle.clear();
    }
    return *this;
}

void SqliteDb::finalizeIdle()
{
    for (const auto &[text, statement] : m_idle)
        sqlite3_finalize(statement);
    m_idle.clear();
}

sqlite3_stmt *SqliteDb::takePrepared(const char *sql) const
{
    // A statement leaves the list while in use, so a second Statement with the same text, nested
    // in the first, gets one of its own and does not disturb the outer rows.
    if (const auto idle = m_idle.find(std::string_view(sql)); idle != m_idle.end()) {
        sqlite3_stmt *statement = idle->second;
        m_idle.erase(idle);
        return statement;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(sql);
    }
    return statement;
}

void SqliteDb::giveBack(sqlite3_stmt *statement) const
{
    // The catalogue's texts are a few dozen; the bound only stops a stray
    // text made on the fly from growing the list.
    constexpr size_t MaxIdle = 64;
    if (!statement)
        return;
    // Ends a read still in progress, which would otherwise keep its lock, and removes old values
    // before the next borrower. This also covers a statement whose step threw.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // When the list is full, or already holds this text because two were in use together, the
    // statement is finalised instead of kept.
    if (m_idle.size() >= MaxIdle || !m_idle.try_emplace(sqlite3_sql(statement), statement).second)
        sqlite3_finalize(statement);
}

void SqliteDb::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(message ? message : "unknown error");
        // The message belongs to SQLite's allocator and is freed only after being copied.
        sqlite3_free(message);
        throw errors::internalFailure(QStringLiteral("%1: %2").arg(m_path, detail));
    }
}

int SqliteDb::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteDb::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// Reads the connection's latest error, so it must be called before another SQLite call replaces
// it.
void SqliteDb::fail(const char *what) const
{
    throw errors::internalFailure(
        QStringLiteral("%1: %2: %3").arg(m_path, QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

Statement::Statement(const SqliteDb &db, const char *sql) : m_db(db), m_stmt(db.takePrepared(sql))
{
}

Statement::~Statement()
{
    m_db.giveBack(m_stmt);
}

Statement &Statement::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone on return. A null QString
    // is bound as empty text; bindNull is the way to store NULL.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob)
{
    if (sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

Statement &Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db.fail("bind");
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Includes a lock not obtained within the busy timeout. fail throws, so no value is returned
    // here.
    m_db.fail(sqlite3_sql(m_stmt));
}

void Statement::run()
{
    // Rows are discarded. The reset that follows clears the bindings, so a statement run in a loop
    // needs all its values bound again.
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QString Statement::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    // The length is asked after the text, because fetching the text may convert the value and
    // change its size. NULL gives a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col)) : QString();
}

qint64 Statement::integer(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

QByteArray Statement::blob(int col) const
{
    const void *p = sqlite3_column_blob(m_stmt, col);
    // SQLite returns a null pointer for a zero-length blob as well, so only isNull tells that from
    // NULL.
    return p ? QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(m_stmt, col)) : QByteArray();
}

QVariant Statement::value(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(integer(col));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, col));
    case SQLITE_TEXT:
        return QVariant(text(col));
    case SQLITE_BLOB:
        return QVariant(blob(col));
    default:
        return QVariant();
    }
}

// Both run through kept statements: the registry takes one on every Close.
WriteTransaction::WriteTransaction(SqliteDb &db) : m_db(db)
{
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through the work.
    Statement(m_db, "BEGIN IMMEDIATE").run();
}

WriteTransaction::~WriteTransaction()
{
    // Still open when commit was not reached or itself threw. The result is ignored, as a
    // destructor must not throw.
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::commit()
{
    Statement(m_db, "COMMIT").run();
    m_open = false;
}

ReadTransaction::ReadTransaction(const SqliteDb &db) : m_db(db)
{
    // Inside a transaction already begun this object does nothing, and leaves its end to whoever
    // began it.
    if (!sqlite3_get_autocommit(m_db.handle()))
        return;
    Statement(m_db, "BEGIN").run();
    m_began = true;
}

ReadTransaction::~ReadTransaction()
{
    if (!m_began)
        return;
    // COMMIT keeps what a statement inside wrote, as it would have been kept alone.
    if (sqlite3_exec(m_db.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void restrictDatabaseFile(const QString &path)
{
    // The empty suffix is the database itself; the others are the files SQLite keeps beside it.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        wd::files::restrictToOwner(path + QLatin1String(suffix));
}

bool looksLikeSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The array is 16 bytes, 15 characters and the closing zero, which is exactly how a SQLite
    // file begins. A shorter or empty file compares unequal.
    static const char header[] = "SQLite format 3";
    return file.read(16) == QByteArray(header, sizeof header);
}

bool sqliteFileHasTable(const QString &path, const QString &table)
{
    if (!looksLikeSqliteFile(path))
        return false;
    try {
        // Opened read-only, so the probe cannot create or alter the file; an error on the way
        // counts as no table.
        SqliteDb db(path, SqliteDb::Mode::ReadOnly);
        Statement probe(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        probe.bind(1, table);
        return probe.step() && probe.integer(0) == 1;
    } catch (const DbError &) {
        return false;
    }
}

QString quickCheckProblem(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    QString verdict;
    int rc = sqlite3_prepare_v2(db, "PRAGMA main.quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        verdict = QString::fromUtf8(text ? text : "");
    }
    // Taken before the finalize, while the message still belongs to this check. An empty result of
    // the function means no problem was found.
    const QString failure = rc == SQLITE_ROW ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (!failure.isEmpty())
        return failure;
    return verdict == QLatin1String("ok") ? QString() : verdict;
}

QString catalogueProblem(const QString &masterFile)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(masterFile);
    QString problem;
    // Uses the plain handle, so that a failure comes back as text and not as an exception.
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    } else {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *st = nullptr;
        // Every page of the list of databases is read.
        int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM wdsrv_databases", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            problem = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        // The rest of the file too: it is small, and a damaged page elsewhere
        // would otherwise be met only by the statement that reads it.
        if (problem.isEmpty())
            problem = quickCheckProblem(db);
    }
    // Reached on every path, as a failed open can leave a handle too; the statement has been
    // finalised by then.
    sqlite3_close(db);
    return problem;
}

} // namespace wd::db::server
