#pragma once

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/embedded/engine_state.h"
#include "platform/db/embedded/file_watch.h"
#include "platform/db/embedded/parameter_types.h"
#include "platform/db/embedded/seen_texts.h"
#include "platform/db/embedded/stored_form_binds.h"
#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_lexer.h"
#include "platform/db/tsql/tsql_literal_shape.h"
#include "platform/db/tsql/tsql_translator.h"

#include <atomic>
#include <memory>
#include <optional>

namespace wd::db::server {
class ServerFolder;
}

namespace wd::db::embedded {

// One connection of the program to an embedded server's database.
class EmbeddedSession : public Session {
public:
    explicit EmbeddedSession(std::shared_ptr<EngineState> engine);
    ~EmbeddedSession() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    // Still open, though broken, once another connection ended it: each call then fails until close().
    bool isOpen() const override { return m_db != nullptr || m_ended; }

    StatementResult execute(const QString &tsql, std::vector<BoundParameter> &params) override;
    // As execute, for a tool that shows all a batch gave: the errors of its
    // failed statements come back in `errors`, beside the result sets of the
    // statements that ran, instead of thrown in their place. `messages` (when
    // given) has each error and each write's count of rows in the order they
    // came, with the number of result sets before each.
    struct BatchMessage {
        std::optional<NativeError> error; // else a write's count of rows
        long rowsAffected = -1;
        size_t resultSetsBefore = 0;
        bool countless = false; // the result set after those, made under SET NOCOUNT ON
    };
    StatementResult executeKeepingResults(const QString &tsql, std::vector<BoundParameter> &params,
                                          std::vector<NativeError> &errors, std::vector<BatchMessage> *messages = nullptr);
    StatementResult callProcedure(const QString &name, std::vector<BoundParameter> &params) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override { return m_inTransaction; }

    QString currentDatabase() const override;
    std::optional<wd::Date> clockNow() const override;
    // The file of the current database (empty when closed), and the folder of
    // its server or of its plain files.
    QString currentDatabaseFile() const;
    const QString &folder() const { return m_folder; }
    // The login of the session (empty on a plain folder of database files).
    const QString &login() const { return m_login; }
    // The server model when the folder holds one.
    server::ServerFolder *serverFolder() const { return m_server.get(); }
    qint64 connectionId() const { return m_connection; }
    // SCOPE_IDENTITY(): the identity the session's last insert gave, for the
    // native procedures that insert a row and hand its number back.
    std::optional<qint64> scopeIdentity() const { return m_identity; }
    void setCommandTimeout(int seconds) override { m_timeout = seconds; }
    bool resetForReuse() override;
    bool reuse(const ConnectionParams &params) override;

private:
    // Runs the batch up to a change of database or of the kind of statement
    // (the server's own or translated); what is left of it, empty at its end.
    QString executePart(const QString &tsqlText, std::vector<BoundParameter> &params, StatementResult &result);
    void requireOpen() const;
    // DBCC SHRINKDATABASE: the current database's file rewritten (VACUUM).
    void shrink(const QString &database);
    // BEGIN TRAN under SET TRANSACTION ISOLATION LEVEL SNAPSHOT.
    void beginReadTransaction();
    void beginWriteTransaction();
    // Fails, ending this session, when another connection has ended it (ALTER
    // DATABASE ... WITH ROLLBACK): what SQL Server's client meets as a broken connection.
    void requireNotEnded();
    void endSession();
    // One statement of a batch. One that fails alone (a duplicate key, an
    // overflow...) is kept for the end of the batch and the batch goes on, as
    // on the server; with XACT_ABORT on, the batch stops and its transaction rolls back.
    // `kept`: what the statement's cached translation keeps of its runs.
    void run(const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params, bool last,
             StatementResult &result, Database::StatementKeeps *kept = nullptr);
    void runStatement(const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params, bool last,
                      StatementResult &result, Database::StatementKeeps *kept);
    // The steps of runStatement, one for each kind of statement; `db` is the
    // database the statement began in.
    void runQuery(Database &db, const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params, bool last,
                  StatementResult &result, Database::StatementKeeps *kept);
    void runWrite(Database &db, const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params,
                  StatementResult &result, Database::StatementKeeps *kept);
    void runSchemaChange(Database &db, const tsql::TranslatedStatement &st);
    std::vector<QString> listTemporaryOnServer(const tsql::TranslatedStatement &st);
    void unlistTemporaryOnServer(const std::vector<QString> &registered);
    void keepTemporaryTables(Database &db, const tsql::TranslatedStatement &st);
    void runTriggerChange(Database &db, const tsql::TranslatedStatement &st);
    void runTransactionStatement(const tsql::TranslatedStatement &st);
    void runProcedureCall(Database &db, const tsql::TranslatedStatement &st, StatementResult &result);
    // Runs every statement of a cached translation.
    void runCached(const Database::CachedBatch &batch, std::vector<BoundParameter> &params, StatementResult &result);
    // With `keptTexts`, the literals' texts are bound in place from it (see bindLiteral).
    // The parameters of `moneyScaled` (bit n for parameter n) bind money as its ten-thousandths.
    // With `inPlace`, texts that fit are bound from it as they stand (see InPlaceTexts).
    void bind(sqlite3_stmt *statement, const std::vector<BoundParameter> &params,
              std::vector<QByteArray> *keptTexts = nullptr, const HoleMask &moneyScaled = {},
              InPlaceTexts *inPlace = nullptr);
    void useDatabase(const QString &name);
    int busyMilliseconds() const;
    void leaveServer();
    // serverStatementLater: a server statement may follow an ordinary one.
    // The text's tokens and the shape of its literals, read once for both roads.
    struct Lexed {
        tsql::LiteralShape shape;
        std::vector<tsql::Token> tokens; // empty until they are needed
        bool typed = false; // the shape's key has the parameters' types
    };
    // `lexed` is filled here when the text is read.
    bool runServerStatements(const QString &text, std::vector<BoundParameter> &params, StatementResult &result,
                             QString &rest, bool &serverStatementLater, std::optional<Lexed> &lexed);
    // Runs a batch by the translation of its shape, its literals bound; false
    // when the shape has none that can be (the text is then translated itself).
    bool runByShape(const QString &text, std::optional<Lexed> &lexed, std::vector<BoundParameter> &params,
                    StatementResult &result);
    // Runs a shape's translation with a text's literals.
    void runByShape(const Database::TextShape &known, std::vector<BoundParameter> &params, StatementResult &result);
    void runByShape(const Database::TextShape &known, const std::vector<tsql::Token> *values,
                    std::vector<BoundParameter> &params, StatementResult &result);
    // Whether the text came lately to this session (by its hash; marks it seen).
    bool seenBefore(const QString &text);
    std::shared_ptr<const Database::CachedBatch> translateShape(const std::vector<tsql::Token> &tokens,
                                                                const std::vector<BoundParameter> &params,
                                                                const tsql::LiteralShape &shape);
    // SAVE TRAN name: a savepoint in the open transaction. ROLLBACK TRAN name:
    // back to the latest savepoint of that name (false when there is none).
    void saveTransaction(const QString &name);
    bool rollbackToSavepoint(const QString &name);
    // Waits while another session owns the database's transaction, without holding
    // the call lock (the owner needs it to finish); `take` makes this session the owner.
    void waitForOwner(bool take);

    std::shared_ptr<EngineState> m_engine;
    std::shared_ptr<Database> m_db;
    // The file open() reached, as the file system named it then: an idle
    // session serves again only while its database is still that file.
    struct FileIdentity {
        QString file;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };
    static FileIdentity identityOf(const QString &file);
    // Whether the database's path still names the file open() reached: by the
    // watch while it saw nothing, else by the file's identity read again.
    bool stillTheOpenedFile();
    FileIdentity m_opened;
    std::unique_ptr<FileWatch> m_fileWatch; // set when the session first goes idle
    QString m_folder;
    std::shared_ptr<server::ServerFolder> m_server;
    qint64 m_connection = 0; // the registration in the server's registry
    bool m_listedTempObjects = false; // "#name" tables put on the server's list since the last hand-back
    QString m_login;
    qint64 m_temporaryId = 0; // names this session's "#name" tables
    struct TemporaryTable {
        std::weak_ptr<Database> db;
        QString table;        // in the database connection's temporary schema
        QString name;         // "#name" as created
    };
    std::vector<TemporaryTable> m_temporaryTables;
    void dropTemporaryTables();
    int m_timeout = 30;
    bool m_ended = false;
    qint64 m_registrySeen = -1;
    bool m_inTransaction = false;
    bool m_xactAbort = false; // SET XACT_ABORT
    bool m_noCount = false;   // SET NOCOUNT: no counts of rows for the command tool
    int m_nestedTransactions = 0; // BEGIN TRANs counted inside the open one
    QString m_transactionName; // the outermost BEGIN TRAN's name (empty: none)
    // SAVE TRAN names, oldest first: the i-th is SQLite's savepoint "wd_save_i"
    // (ours are matched case-sensitively, as the server matches them).
    std::vector<QString> m_savepoints;
    // The running batch's statements that failed alone and its writes' counts
    // of rows, each with the number of result sets before it (null outside a batch).
    struct BatchStep {
        std::optional<DbError> error;
        long rowsAffected = -1;
        size_t resultSetsBefore = 0;
        bool countless = false;
    };
    std::vector<BatchStep> *m_batchSteps = nullptr;
    bool m_stepsCountWrites = false; // only a caller that shows the counts has them kept
    bool m_readTransaction = false; // the open transaction is a snapshot read
    quint64 m_schemaAtBegin = 0; // the database's schema generation when it began
    tsql::Isolation m_isolation = tsql::Isolation::ReadCommitted;
    std::optional<qint64> m_identity;
    qint64 m_rowCount = 0;
    // The rows of the last query of the batch before, once the caller has read them all.
    std::shared_ptr<std::atomic<qint64>> m_queryRowTally;
    void takeQueryRowTally();
    std::unique_lock<std::recursive_mutex> *m_callLock = nullptr; // held during execute()
    // While a batch runs by its shape: its literals, and those bound after its "?"s.
    struct BoundLiterals {
        const std::vector<tsql::Token> *values = nullptr;
        const std::vector<int> *bound = nullptr; // places in values
        int first = 0; // index of the first literal's parameter, from 0
    };
    BoundLiterals m_literals;
    // The texts run lately, by their hashes; and whether the running one was among them.
    SeenTexts m_seenTexts;
    bool m_textSeenBefore = false;
    // The key of the running batch's bound values' types (see parameter_types.h).
    QString m_parameterTypesKey;
    QString m_typedTextRoom; // room for the text and that key together
    // The batch being run when it reads catalogue views: they are filled again
    // after a statement of it makes or drops a "#name" table.
    std::vector<tsql::Token> m_viewsBatch;
};

} // namespace wd::db::embedded
