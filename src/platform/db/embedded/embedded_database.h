#pragma once

#include "platform/db/tsql/tsql_functions.h"
#include "platform/db/tsql/tsql_schema.h"
#include "platform/db/tsql/tsql_translator.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/embedded/segmented_lru.h"
#include "platform/db/embedded/writer_queue.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace wd::db::embedded {

// One database of an embedded server: a SQLite file "<name>.sqlite" in the
// server's folder, opened once per process.
//
// Every session of the process on this database shares the one physical
// connection; a session that begins a transaction owns it until it commits or
// rolls back. So a read on any other session (With (NoLock) or not) sees the
// owner's uncommitted rows, as the program's free-number searches rely on, and
// a write by another session waits until the owner is done (up to that
// session's command timeout) instead of joining the owner's transaction.
// Other processes meet SQLite's own file locks, waited for by the busy timeout.
struct ResultDescription;
struct StoredForms;

// Room for the texts of one statement, bound where they stand instead of
// copied by SQLite (a copy is an allocation per value). It must outlive the
// run: the statement is released, and lets go of its bindings, before it goes.
struct InPlaceTexts {
    std::array<char, 2048> bytes;
    size_t used = 0;
    bool any = false; // a text is bound from it
    std::vector<QByteArray> whole; // the UTF-8 of texts longer than the room, bound from here
};

class Database : public tsql::Schema {
public:
    // The database `name` of the server in `folder` (names without regard to case);
    // DbError 4060 when there is no such file.
    static std::shared_ptr<Database> open(const QString &folder, const QString &name);
    // A database whose file the server's catalogue names (it may lie outside the folder).
    static std::shared_ptr<Database> openFile(const QString &folder, const QString &name, const QString &file);
    // Creates an empty database file; false when it exists already.
    static bool create(const QString &folder, const QString &name);
    // The file of a database in a folder, empty when there is none.
    static QString fileOf(const QString &folder, const QString &name);

    ~Database() override;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &name() const { return m_name; }
    const QString &folder() const { return m_folder; }
    // The SQLite file of the database.
    const QString &file() const { return m_file; }
    // Held for every call on the connection (it is opened without SQLite's own mutex).
    std::recursive_mutex &callMutex() { return m_call; }
    tsql::FunctionContext &functions() { return m_functions; }
    // The clock the functions read is the engine's of the session that runs a
    // statement, given as the local date and time fields of its moment; set
    // again only when the engine is another one.
    const void *clockOwner() const { return m_clockOwner; }
    void setClock(const void *owner, std::function<std::pair<QDate, QTime>()> fields);
    // While one lives the clock is read once: every GetDate() of a statement
    // (its columns' defaults and its triggers' too) gives the same moment.
    class StatementMoment {
    public:
        explicit StatementMoment(Database &db) : m_db(db) { ++m_db.m_momentHolders; }
        ~StatementMoment()
        {
            if (--m_db.m_momentHolders == 0)
                m_db.m_moment.reset();
        }
        StatementMoment(const StatementMoment &) = delete;
        StatementMoment &operator=(const StatementMoment &) = delete;

    private:
        Database &m_db;
    };

    // tsql::Schema
    const tsql::TableDef *table(const QString &schemaAlias, const QString &name) override;
    QString attach(const QString &database) override;
    bool indexExists(const QString &schemaAlias, const QString &table, const QString &index) override;
    QString temporaryName(const QString &name) override;
    QString globalTemporarySchema() override;
    // On a server: "##name" tables live in this file, which every process of the
    // server attaches, and `listed` says whether the server's registry still
    // lists one (a table whose creator's process died is dropped when next named).
    void setGlobalTemporaryFile(const QString &file, std::function<bool(const QString &name)> listed);
    // The session whose "#name" tables the next translations mean (set under the call lock).
    void setTemporaryOwner(qint64 session) { m_temporaryOwner = session; }
    // The temporary schema's table of "#name" for a session, "##name" for all.
    static QString temporaryTable(const QString &name, qint64 session);
    // Drops a temporary table and its catalogue rows; nothing when it is gone.
    void dropTemporaryTable(const QString &table);
    // On a server with a master catalogue: the catalogue views live in the
    // connection's temporary schema, and master, tempdb, model and msdb reached
    // by a three-part name are in-memory schemas holding only their views.
    void setServerCatalogue(bool on) { m_serverCatalogue = on; }
    // The file of another database of the server for a three-part name (empty:
    // none, or offline); the folder's "<name>.sqlite" without one.
    void setFileResolver(std::function<QString(const QString &database)> resolver) { m_fileResolver = std::move(resolver); }
    bool serverCatalogue() const { return m_serverCatalogue; }
    // After DDL: forget the catalogue and the translations made from it.
    void schemaChanged();
    // Counts those forgettings: a transaction that rolls back with none since it
    // began leaves the catalogue as it was.
    quint64 schemaGeneration() const { return m_schemaGeneration; }
    // Forgets them too when another process changed the schema since; true then.
    bool checkSchemaVersion();

    struct CachedStatement {
        sqlite3_stmt *statement = nullptr;
        bool busy = false; // handed out and not yet released
        bool clearBindings = false; // holds large bound values: let them go when it comes back
        bool parametersRead = false;
        std::vector<int> parameters{}; // see parameterIndexes
    };
    // Where the cache keeps the statement of a text, remembered by the caller
    // that runs it again and again: found there, without reading the text,
    // while no statement has left the cache since.
    struct StatementPlace {
        const QString *sql = nullptr; // the text object it was found for
        quint64 epoch = 0;
        SegmentedLru<QString, CachedStatement>::Place where{};
    };
    // What a cached statement's runs keep: a query's result columns as its
    // first run described them (none where a first row typed them), and a
    // write's column conversions, one for each of its SQLite statements, found
    // once by their texts instead of at every run.
    struct StatementKeeps {
        std::shared_ptr<const ResultDescription> description;
        std::vector<std::shared_ptr<StoredForms>> storedForms;
        // Where the prepared statements are, one for each SQLite statement.
        std::vector<StatementPlace> places;
    };
    // Translations of batches without DDL, by text.
    struct CachedBatch {
        std::vector<tsql::TranslatedStatement> statements;
        // A translation by shape: the literal tokens bound after the batch's own "?"s,
        // and where each is among the shape's literals.
        std::vector<int> boundLiterals;
        std::vector<int> literalPlaces;
        int parameterCount = 0;
        // What each statement's first run found, kept for the next runs (filled under the call lock).
        mutable std::vector<StatementKeeps> kept;
    };
    // What a statement shape's first translation showed: whether its literals
    // may be bound, and which are.
    struct ShapeInfo {
        bool usable = false;
        std::vector<int> boundLiterals;
        // The translation itself when every literal is bound (its key is then
        // the shape's own): found by the one look-up.
        std::shared_ptr<const CachedBatch> batch;
    };
    // A text run before that names no server statement and no catalogue view:
    // its translation, and for a text run by its shape the text's literals
    // (none for a text translated as it stands), so that it is not read again.
    struct TextShape {
        std::shared_ptr<const CachedBatch> batch;
        std::shared_ptr<const std::vector<tsql::Token>> values;
    };
    std::optional<TextShape> textShape(const QString &text);
    void storeTextShape(const QString &text, TextShape shape);
    const ShapeInfo *shapeInfo(const QString &shapeKey) { return m_shapes.find(shapeKey); }
    void storeShape(const QString &shapeKey, ShapeInfo info);
    std::shared_ptr<const CachedBatch> cached(const QString &text);
    // Texts known to name no server statement or catalogue view (not lexed again).
    bool isPlainText(const QString &text) { return m_plainTexts.find(text) != nullptr; }
    void markPlainText(const QString &text);
    void store(const QString &text, std::shared_ptr<const CachedBatch> batch);

    // Prepared statements are kept for reuse; release() gives one back. A
    // statement that writes first has every open read take its rest of rows.
    sqlite3_stmt *prepare(const QString &sql);
    sqlite3_stmt *prepare(const QString &sql, StatementPlace &place);
    void release(sqlite3_stmt *statement);
    // sqlite3_step, run again while another process's schema change keeps the
    // statement from starting (SQLite gives up after its own retries; the server
    // recompiles and runs). Nothing has run when that answer comes.
    int step(sqlite3_stmt *statement);
    // A cached statement keeps its bound values until it runs again (each run
    // binds every parameter anew); one bound with large values lets them go on release.
    void clearBindingsOnRelease(sqlite3_stmt *statement);
    // The parameter (from 0) each place of a statement binds, "?n" binding the
    // n-th; read once for a statement the cache keeps (into `scratch` for another).
    const std::vector<int> &parameterIndexes(sqlite3_stmt *statement, std::vector<int> &scratch);
    // Room for a query's texts, kept while its rows are read and given back
    // once its statement is released; the rooms are reused from query to query.
    std::unique_ptr<InPlaceTexts> takeTextRoom();
    void giveBackTextRoom(std::unique_ptr<InPlaceTexts> room);
    // A write's column conversions that bare parameters may stand for, by its text.
    std::shared_ptr<StoredForms> storedForms(const QString &sql);

    // A read stepped as its caller moves. Before anything changes what it reads
    // on this connection (a write, a transaction's end, ATTACH), it reads the rest
    // of its rows ahead, so it gives what it would have given when it began.
    class OpenRead {
    public:
        virtual void readRest() = 0;

    protected:
        ~OpenRead() = default;
    };
    void addOpenRead(OpenRead *read);
    void removeOpenRead(OpenRead *read);
    void drainOpenReads();

    // Transaction ownership among the sessions of this process.
    void acquire(const void *session, int timeoutSeconds);   // waits while another owns it
    void releaseOwnership(const void *session);
    void waitUntilWritable(const void *session, int timeoutSeconds);
    const void *owner() const;
    // Writers of every process on this file, served in turn (before BEGIN IMMEDIATE).
    WriterQueue &writers() { return m_writers; }

    // The server's error for a SQLite failure of a statement.
    // `failed`: the INSERT or UPDATE of `statement` SQLite refused, not yet
    // released; a duplicate key's text then names the refused row's key value.
    DbError errorFor(int rc, const tsql::TranslatedStatement *statement, sqlite3_stmt *failed = nullptr);
    // CHECKPOINT: the write-ahead log into the file, then the whole file read
    // for damage (error 824 when any is found).
    void checkpoint();
    void exec(const QString &sql); // DbError on failure
    // Puts the stamp triggers on this connection (temporary triggers: the
    // file is left as it is) where their table has the column and they are
    // not there yet; a table rebuilt since loses them and gets them again.
    // Each connection opened on the file asks again: what was found is kept
    // while the schema stands, outside a transaction (whose rollback would
    // take a trigger made in it away).
    void installStampTriggers(const QList<NativeStampTrigger> &triggers);
    // ENABLE or DISABLE TRIGGER ran: the triggers are looked at again.
    void forgetStampTriggers() { m_stampsChecked.clear(); }

private:
    Database(const QString &folder, const QString &name, const QString &file);
    // Each row of a query on the schema, `values` bound in order; a failure (a
    // damaged file) is raised, never taken for a schema without tables.
    void eachRow(const QString &sql, const QStringList &values, const std::function<void(sqlite3_stmt *)> &row);
    // What is known of a schema since it last changed: whether it holds the catalogue.
    struct AliasInfo {
        bool hasCatalogue = false;
    };
    const AliasInfo &aliasInfo(const QString &schemaAlias);
    // A table or view as the catalogue (or SQLite) describes it; null when there is none.
    std::shared_ptr<const tsql::TableDef> loadTable(const QString &schemaAlias, const QString &name);
    sqlite3_stmt *prepareUncached(const QString &sql);
    static bool isDamage(int rc); // SQLite's codes for a damaged or unreadable file
    int readSchemaVersion();
    // The page cache is sized before the first statement, not at open: the
    // pragma reads the schema, and an Open that runs nothing reads no file.
    void sizeCache();

    sqlite3 *m_db = nullptr;
    bool m_cacheSized = false;
    QString m_folder;
    QString m_name;
    QString m_file;
    std::recursive_mutex m_call;
    tsql::FunctionContext m_functions;
    const void *m_clockOwner = nullptr;
    std::function<std::pair<QDate, QTime>()> m_clockFields;
    int m_momentHolders = 0;
    std::optional<QDateTime> m_moment; // read while a StatementMoment lives

    // "alias\x1fname" in lower case -> the table, null for a name that is none; stable while in use.
    QHash<QString, std::shared_ptr<const tsql::TableDef>> m_tables;
    QHash<QString, AliasInfo> m_aliases; // lower-case alias
    QHash<QString, QString> m_attached;      // lower-case database name -> alias
    SegmentedLru<QString, std::shared_ptr<const CachedBatch>> m_translations{512, 2048};
    SegmentedLru<QString, CachedStatement> m_statements{128, 512};
    // Changed (to a number no database had before) whenever a statement leaves the cache.
    quint64 m_statementsEpoch = 0;
    void newStatementsEpoch();
    SegmentedLru<QString, std::shared_ptr<StoredForms>> m_storedForms{128, 512};
    std::vector<std::unique_ptr<InPlaceTexts>> m_textRooms;
    // The statements the cache holds, and where (a node of the cache stays put until evicted).
    QHash<sqlite3_stmt *, CachedStatement *> m_cachedSql;
    std::vector<OpenRead *> m_openReads;
    sqlite3_stmt *m_schemaVersion = nullptr;
    bool m_serverCatalogue = false;
    std::function<QString(const QString &)> m_fileResolver;
    SegmentedLru<QString, bool> m_plainTexts{512, 2048};
    SegmentedLru<QString, ShapeInfo> m_shapes{512, 2048};
    SegmentedLru<QString, TextShape> m_textShapes{512, 2048};
    qint64 m_temporaryOwner = 0;
    QString m_globalFile;
    std::function<bool(const QString &)> m_globalListed;
    bool m_globalAttached = false;
    int m_knownGlobalVersion = -1;
    int m_knownSchemaVersion = -1;
    quint64 m_schemaGeneration = 0;
    // Lower-case names of the stamp triggers in place, or whose table lacks
    // their column, at this schema version and generation.
    QSet<QString> m_stampsChecked;
    int m_stampsSchemaVersion = -1;
    quint64 m_stampsGeneration = 0;

    WriterQueue m_writers;
    mutable std::mutex m_ownerMutex;
    std::condition_variable m_ownerReleased;
    const void *m_owner = nullptr;
    std::thread::id m_ownerThread;
};

} // namespace wd::db::embedded
