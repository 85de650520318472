#pragma once

// A small owner of one SQLite handle for the server's own catalogue files,
// with prepared statements and an immediate (writer-locking) transaction.
// Failures throw DbError as the server reports an internal failure.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace wd::db::server {

// A commit returns once the disk holds it, unless WD_EMBEDDED_NO_SYNC=1 in the
// environment (the tests' setting) lets it return as soon as the system has
// it: a process that dies loses nothing either way, a power cut may then lose
// the last commits. Applied to each connection the engine opens to write.
void applyCommitDurability(sqlite3 *db);

class SqliteDb {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    SqliteDb() = default;
    // Opens the file; waits up to busyTimeoutMs for another process's lock.
    SqliteDb(const QString &path, Mode mode, int busyTimeoutMs = 10000);
    ~SqliteDb();
    SqliteDb(SqliteDb &&other) noexcept;
    SqliteDb &operator=(SqliteDb &&other) noexcept;
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; }

    void exec(const char *sql);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    qint64 lastInsertRowId() const;
    [[noreturn]] void fail(const char *what) const;

    // A statement of that text, prepared once and kept between uses: the
    // server's catalogue runs the same few texts on every Open. A text in use
    // by another Statement is prepared again for the second one.
    sqlite3_stmt *takePrepared(const char *sql) const;
    // Back to the idle ones, reset and without its bindings.
    void giveBack(sqlite3_stmt *statement) const;

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using IdleStatements = std::unordered_map<std::string, sqlite3_stmt *, TextHash, std::equal_to<>>;
    void finalizeIdle();

    sqlite3 *m_db = nullptr;
    QString m_path;
    mutable IdleStatements m_idle;
};

class Statement {
public:
    Statement(const SqliteDb &db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds 1-based parameters; returns *this so calls chain.
    Statement &bind(int index, const QString &text);
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, const QByteArray &blob);
    Statement &bindNull(int index);

    // True while a row is ready.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    bool isNull(int col) const;
    QString text(int col) const;
    qint64 integer(int col) const;
    QByteArray blob(int col) const;
    QVariant value(int col) const;

private:
    const SqliteDb &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// BEGIN IMMEDIATE on construction; rolled back unless commit() ran.
class WriteTransaction {
public:
    explicit WriteTransaction(SqliteDb &db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void commit();

private:
    SqliteDb &m_db;
    bool m_open = true;
};

// One snapshot for several reads, begun on construction and ended on
// destruction: the file's read lock is taken and let go once instead of at
// each statement. Nothing is done inside a transaction already open.
class ReadTransaction {
public:
    explicit ReadTransaction(const SqliteDb &db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    const SqliteDb &m_db;
    bool m_began = false;
};

// A database file and its log files (-wal, -shm) left to their owner alone:
// what the program opens to write holds logins and the companies' data.
void restrictDatabaseFile(const QString &path);

// True when the file begins with SQLite's header.
bool looksLikeSqliteFile(const QString &path);
// True when the file is an SQLite database holding a table of that name.
bool sqliteFileHasTable(const QString &path, const QString &table);
// Why a server's master file cannot be read as its catalogue, in SQLite's own
// words ("file is not a database"); empty when it can.
QString catalogueProblem(const QString &masterFile);
// SQLite's quick check of the open file's every page: empty when it is whole,
// else what SQLite says is wrong.
QString quickCheckProblem(sqlite3 *db);

} // namespace wd::db::server
