#include "platform/db/embedded/embedded_session.h"
#include "platform/db/embedded/duplicate_keys.h"

#include "platform/db/tsql/sqlite_text.h"

#include "platform/db/embedded/embedded_result.h"
#include "platform/db/embedded/server_statements.h"
#include "platform/db/embedded/stored_form_binds.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_functions.h"
#include "platform/db/tsql/tsql_lexer.h"
#include "platform/db/tsql/tsql_literal_shape.h"
#include "platform/db/tsql/tsql_native_ddl.h"
#include "platform/runtime/rt_error.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <sys/stat.h>

namespace wd::db::embedded {

namespace session_detail {
namespace {

// Other databases of a server, for three-part names, as its catalogue has them.
std::function<QString(const QString &)> serverFiles(const std::shared_ptr<server::ServerFolder> &server)
{
    std::weak_ptr<server::ServerFolder> weak = server;
    return [weak](const QString &database) {
        const std::shared_ptr<server::ServerFolder> s = weak.lock();
        if (!s)
            return QString();
        try {
            return s->databaseFile(database, server::ServerFolder::OpenPurpose::Use);
        } catch (const DbError &) {
            return QString();
        }
    };
}

// "##name" tables in one file of the server's folder, for every process of the server.
void shareGlobalTemporaryTables(Database &db, const QString &folder, const std::shared_ptr<server::ServerFolder> &server)
{
    std::weak_ptr<server::ServerFolder> weak = server;
    db.setGlobalTemporaryFile(QDir(folder).absoluteFilePath(QStringLiteral("tempdb.globals")),
                              [weak](const QString &name) {
                                  const std::shared_ptr<server::ServerFolder> s = weak.lock();
                                  return !s || s->findTempObject(0, name).has_value();
                              });
}

// An error that ends its statement only: the server goes on with the batch
// (XACT_ABORT off), and what the statement would have written is not written.
bool failsAlone(const DbError &e)
{
    static const long statementErrors[] = {
        220,  232,  235,  241,  242,  245,  515,  544,  547,  628,  1505, 2601, 2627, 6401,
        8114, 8115, 8134, 8152,
    };
    const long n = e.first().nativeError;
    return std::find(std::begin(statementErrors), std::end(statementErrors), n) != std::end(statementErrors);
}

DbError closedError()
{
    return tsql::errors::make(0, QString(), 3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

// A text bound from `inPlace` when it is plain ASCII and fits there, else copied by SQLite.
void bindText(sqlite3_stmt *st, int index, const QString &text, InPlaceTexts *inPlace = nullptr)
{
    const qsizetype n = text.size();
    if (inPlace && n > qsizetype(inPlace->bytes.size())) {
        // A long text's UTF-8 is made once and kept with the room, not copied again by SQLite.
        sqlite_text::bindKeptUtf8(st, index, inPlace->whole.emplace_back(text.toUtf8()));
        inPlace->any = true;
        return;
    }
    if (inPlace && n <= qsizetype(inPlace->bytes.size() - inPlace->used)) {
        char *out = inPlace->bytes.data() + inPlace->used;
        const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
        bool plain = true;
        for (qsizetype i = 0; plain && i < n; ++i) {
            plain = in[i] < 0x80;
            out[i] = char(in[i]);
        }
        if (plain) {
            inPlace->used += size_t(n);
            inPlace->any = true;
            sqlite3_bind_text(st, index, out, int(n), SQLITE_STATIC);
            return;
        }
    }
    sqlite_text::bindText(st, index, text);
}


// The stored text of a Date, from its fields.
QString storedDate(const wd::Date &value)
{
    return tsql::formatDateTime(value.date(), value.time());
}

// A Date bound as its stored text, written straight into `inPlace` when it has room.
void bindDate(sqlite3_stmt *st, int index, const wd::Date &value, InPlaceTexts *inPlace)
{
    constexpr size_t size = tsql::StoredDateTimeSize;
    if (!inPlace || inPlace->bytes.size() - inPlace->used < size) {
        bindText(st, index, storedDate(value), inPlace);
        return;
    }
    char *out = inPlace->bytes.data() + inPlace->used;
    tsql::writeStoredDateTime(out, value.date(), value.time());
    inPlace->used += size;
    inPlace->any = true;
    sqlite3_bind_text(st, index, out, int(size), SQLITE_STATIC);
}

// Money bound as a number in units: a double while it holds the four
// decimals exactly (the layer reads back the digits written), else its exact text.
void bindCurrency(sqlite3_stmt *st, int index, const wd::Currency &value)
{
    constexpr qint64 exactLimit = qint64(1) << 53;
    if (value.scaled() < exactLimit && value.scaled() > -exactLimit) {
        sqlite3_bind_double(st, index, double(value.scaled()) / 10000.0);
        return;
    }
    bindText(st, index, value.toString());
}

// A decimal bound as an integer when it is one; as a double while it has at
// most 15 digits (the double's shortest digits, which the layer reads, are
// then the ones written); else as its exact text.
void bindDecimal(sqlite3_stmt *st, int index, const wd::Decimal &d)
{
    if (d.scale() == 0 && d.mantissa() >= INT64_MIN && d.mantissa() <= INT64_MAX) {
        sqlite3_bind_int64(st, index, qint64(d.mantissa()));
        return;
    }
    constexpr __int128 exactDigits = 1000000000000000; // 10^15
    if (d.mantissa() < exactDigits && d.mantissa() > -exactDigits) {
        sqlite3_bind_double(st, index, d.toDouble());
        return;
    }
    bindText(st, index, d.toString());
}

// A value bound as SQLite keeps the server's type of it: money and numeric as
// numbers, datetime as its stored text, bit as 0/1.
// (A change to how a type is stored raises EmbeddedEngine::storageFormat.)
void bindValue(sqlite3_stmt *st, int index, const BoundParameter &p, InPlaceTexts *inPlace)
{
    const wd::Variant &v = p.value;
    if (v.isNull() || v.isEmpty()) {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (p.type) {
    case AdoType::Currency:
        bindCurrency(st, index, v.toCurrency());
        return;
    case AdoType::DBTimeStamp:
    case AdoType::Date:
    case AdoType::DBDate:
        bindDate(st, index, v.toDate(), inPlace);
        return;
    case AdoType::Boolean:
        sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        return;
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::TinyInt:
    case AdoType::UnsignedTinyInt:
        sqlite3_bind_int64(st, index, v.toLong());
        return;
    case AdoType::Double:
    case AdoType::Single:
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    default:
        break;
    }
    if (isTextType(p.type) && v.type() != wd::Variant::Type::Bytes) {
        if (v.type() == wd::Variant::Type::Date)
            bindDate(st, index, v.toDate(), inPlace);
        else
            bindText(st, index, v.toString(), inPlace);
        return;
    }
    switch (v.type()) {
    case wd::Variant::Type::Integer:
    case wd::Variant::Type::Long:
    case wd::Variant::Type::Byte:
        sqlite3_bind_int64(st, index, v.toLong());
        return;
    case wd::Variant::Type::Boolean:
        sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        return;
    case wd::Variant::Type::Single:
    case wd::Variant::Type::Double:
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    case wd::Variant::Type::Currency:
        bindCurrency(st, index, v.toCurrency());
        return;
    case wd::Variant::Type::Decimal:
        bindDecimal(st, index, v.toDecimal());
        return;
    case wd::Variant::Type::Date:
        bindDate(st, index, v.toDate(), inPlace);
        return;
    case wd::Variant::Type::Bytes: {
        const QByteArray b = v.toBytes();
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        bindText(st, index, v.toString(), inPlace);
    }
}

// Runs one SQLite statement to its end; the rows it changed.
qint64 runToEnd(Database &db, const QString &sql, const tsql::TranslatedStatement &st)
{
    sqlite3_stmt *s = db.prepare(sql);
    int rc;
    while ((rc = db.step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const DbError e = db.errorFor(rc, &st);
        db.release(s);
        throw e;
    }
    db.release(s);
    return sqlite3_changes64(db.handle());
}

// The native DDL steps' statements, on the session's database.
class DatabaseRunner : public tsql::SqlRunner {
public:
    DatabaseRunner(Database &db, const tsql::TranslatedStatement &st) : m_db(db), m_st(st) {}
    void exec(const QString &sql) override { runToEnd(m_db, sql, m_st); }
    std::vector<QStringList> rows(const QString &sql) override
    {
        sqlite3_stmt *s = m_db.prepare(sql);
        std::vector<QStringList> out;
        int rc;
        while ((rc = m_db.step(s)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0, n = sqlite3_column_count(s); i < n; ++i)
                row << sqlite_text::columnText(s, i);
            out.push_back(row);
        }
        if (rc != SQLITE_DONE) {
            const DbError e = m_db.errorFor(rc, &m_st);
            m_db.release(s);
            throw e;
        }
        m_db.release(s);
        return out;
    }

private:
    Database &m_db;
    const tsql::TranslatedStatement &m_st;
};

} // namespace
} // namespace session_detail

EmbeddedSession::EmbeddedSession(std::shared_ptr<EngineState> engine) : m_engine(std::move(engine))
{
    static std::atomic<qint64> lastId{0};
    m_temporaryId = ++lastId;
}

EmbeddedSession::~EmbeddedSession()
{
    try {
        close();
    } catch (...) {
    }
}

void EmbeddedSession::open(const ConnectionParams &params)
{
    close();
    m_folder = m_engine->folderOf(params.server);
    if (m_folder.isEmpty())
        throw tsql::errors::serverNotFound();
    LoginValidator login;
    {
        std::lock_guard<std::mutex> lock(m_engine->mutex);
        login = m_engine->login;
    }
    if (login)
        login(params);
    if (std::shared_ptr<server::ServerFolder> server = m_engine->serverAt(m_folder)) {
        // Login, database and registration as the server does them at connect time.
        const server::ConnectionTarget target = server->connect(params);
        try {
            m_db = Database::openFile(m_folder, target.database, target.file);
            std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
            m_db->setServerCatalogue(true);
            m_db->setFileResolver(session_detail::serverFiles(server));
            session_detail::shareGlobalTemporaryTables(*m_db, m_folder, server);
        } catch (...) {
            server->unregisterConnection(target.connection);
            throw;
        }
        m_server = std::move(server);
        m_connection = target.connection;
        m_listedTempObjects = false;
        m_login = target.login.name;
    } else {
        m_db = Database::open(m_folder, params.database.isEmpty() ? QStringLiteral("master") : params.database);
    }
    m_db->installStampTriggers(m_engine->stamps());
    m_identity.reset();
    m_fileWatch.reset();
    m_opened = identityOf(m_db->file());
}

EmbeddedSession::FileIdentity EmbeddedSession::identityOf(const QString &file)
{
    FileIdentity id;
    id.file = file;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
        id.device = quint64(st.st_dev);
        id.inode = quint64(st.st_ino);
    }
    return id;
}

bool EmbeddedSession::stillTheOpenedFile()
{
    if (m_opened.inode == 0)
        return false;
    if (m_fileWatch && m_fileWatch->quiet())
        return true;
    if (!m_fileWatch)
        m_fileWatch = std::make_unique<FileWatch>(m_opened.file); // watched first, then compared
    if (identityOf(m_opened.file) != m_opened)
        return false;
    m_fileWatch->rearm();
    return true;
}

bool EmbeddedSession::resetForReuse()
{
    if (!m_db || m_ended || m_db->file() != m_opened.file)
        return false;
    // What the last user left begun is undone, as the server's reset of a pooled connection does.
    if (m_inTransaction) {
        try {
            rollbackTransaction();
        } catch (const DbError &) {
            return false;
        }
    }
    dropTemporaryTables();
    // The server's list is written only when this session put something on it.
    if (m_server && m_listedTempObjects) {
        try {
            m_server->dropConnectionTempObjects(m_connection);
        } catch (const DbError &) {
            return false;
        }
        m_listedTempObjects = false;
    }
    m_xactAbort = false;
    m_noCount = false;
    m_isolation = tsql::Isolation::ReadCommitted;
    m_identity.reset();
    m_rowCount = 0;
    m_queryRowTally.reset();
    // Watched from its first hand-back on, so that taking it back need not read
    // the path again; what happens to the file after that, take-back sees.
    return m_fileWatch || stillTheOpenedFile();
}

bool EmbeddedSession::reuse(const ConnectionParams &params)
{
    if (!m_db || m_ended || !stillTheOpenedFile())
        return false;
    try {
        LoginValidator login;
        {
            std::lock_guard<std::mutex> lock(m_engine->mutex);
            login = m_engine->login;
        }
        if (login)
            login(params);
        if (m_server) {
            if (m_server->registryVersion() != m_registrySeen && !m_server->isRegistered(m_connection))
                return false;
            m_server->checkCredentials(params);
            m_server->databaseFile(m_db->name(), server::ServerFolder::OpenPurpose::Login);
            m_server->checkSingleUser(m_db->name(), m_connection);
        }
    } catch (const DbError &) {
        return false;
    }
    return true;
}

void EmbeddedSession::leaveServer()
{
    if (!m_server)
        return;
    std::shared_ptr<server::ServerFolder> server = std::move(m_server);
    const qint64 connection = m_connection;
    m_server.reset();
    m_connection = 0;
    m_login.clear();
    server->unregisterConnection(connection);
}

void EmbeddedSession::close()
{
    m_ended = false;
    if (!m_db)
        return;
    if (m_inTransaction) {
        std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
        m_db->drainOpenReads();
        sqlite3_exec(m_db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        m_db->writers().leave();
        m_inTransaction = false;
        m_nestedTransactions = 0;
        m_transactionName.clear();
        m_savepoints.clear();
        m_db->releaseOwnership(this);
    }
    dropTemporaryTables();
    m_db.reset();
    leaveServer();
}

void EmbeddedSession::dropTemporaryTables()
{
    for (const TemporaryTable &t : m_temporaryTables) {
        std::shared_ptr<Database> db = t.db.lock();
        if (!db)
            continue;
        std::lock_guard<std::recursive_mutex> lock(db->callMutex());
        db->dropTemporaryTable(t.table);
    }
    m_temporaryTables.clear();
}

void EmbeddedSession::requireOpen() const
{
    if (m_ended)
        throw server::errors::connectionEnded();
    if (!m_db)
        throw session_detail::closedError();
}

void EmbeddedSession::requireNotEnded()
{
    requireOpen();
    if (!m_server)
        return;
    // The registry is read again only when it may have changed.
    const qint64 version = m_server->registryVersion();
    if (version == m_registrySeen)
        return;
    if (m_server->isRegistered(m_connection)) {
        m_registrySeen = version;
        return;
    }
    endSession();
    throw server::errors::connectionEnded();
}

void EmbeddedSession::endSession()
{
    close();
    m_ended = true;
}

QString EmbeddedSession::currentDatabase() const
{
    return m_db ? m_db->name() : QString();
}

std::optional<wd::Date> EmbeddedSession::clockNow() const
{
    // What GetDate() writes, read back as a datetime column is: its fields
    // taken straight where the text has four digits of year, else the text read.
    const auto [date, time] = m_engine->nowFields();
    QDate kept = date;
    QTime keptTime = time;
    tsql::roundToStoredTicks(kept, keptTime);
    if (kept.year() >= 1000 && kept.year() <= 9999 && keptTime.isValid())
        return wd::Date::fromDate(kept, keptTime);
    return wd::Date::parseIso(tsql::formatDateTime(date, time));
}

QString EmbeddedSession::currentDatabaseFile() const { return m_db ? m_db->file() : QString(); }

int EmbeddedSession::busyMilliseconds() const
{
    return m_timeout <= 0 ? INT_MAX : (m_timeout > INT_MAX / 1000 ? INT_MAX : m_timeout * 1000);
}

void EmbeddedSession::bind(sqlite3_stmt *statement, const std::vector<BoundParameter> &params,
                           std::vector<QByteArray> *keptTexts, const HoleMask &moneyScaled, InPlaceTexts *inPlace)
{
    const int count = sqlite3_bind_parameter_count(statement);
    // Room for every text at once: the list is not regrown literal by literal
    // (and none is made for a statement without literals).
    if (keptTexts && m_literals.bound && !m_literals.bound->empty() && !inPlace)
        keptTexts->reserve(size_t(count));
    // Texts and bytes bound, in characters or bytes: SQLite keeps its copies
    // with the cached statement until they are bound over or let go.
    qsizetype boundSize = 0;
    const struct LargeBindings {
        Database &db;
        sqlite3_stmt *statement;
        const qsizetype &size;
        ~LargeBindings()
        {
            constexpr qsizetype keptAtMost = 16 * 1024;
            if (size > keptAtMost)
                db.clearBindingsOnRelease(statement);
        }
    } largeBindings{*m_db, statement, boundSize};
    // "?n" binds the n-th parameter; the translator names them all.
    std::vector<int> scratch;
    const std::vector<int> &indexes = m_db->parameterIndexes(statement, scratch);
    for (int i = 1; i <= count; ++i) {
        const int index = indexes[size_t(i - 1)];
        if (m_literals.bound && index >= m_literals.first) {
            const size_t literal = size_t(index - m_literals.first);
            if (literal < m_literals.bound->size()) {
                const tsql::Token &value = (*m_literals.values)[size_t((*m_literals.bound)[literal])];
                boundSize += value.text.size();
                // A literal text is bound as its UTF-8 either way: in place when it fits.
                if (inPlace && value.kind != tsql::Token::Kind::Number)
                    session_detail::bindText(statement, i, value.text, inPlace);
                else
                    tsql::bindLiteral(statement, i, value, keptTexts);
                continue;
            }
        }
        if (index < 0 || size_t(index) >= params.size())
            throw tsql::errors::make(0, QStringLiteral("07002"), -2147217904,
                                     QStringLiteral("No value given for one or more required parameters."));
        const wd::Variant &value = params[size_t(index)].value;
        if (value.type() == wd::Variant::Type::String)
            boundSize += value.toString().size();
        else if (value.type() == wd::Variant::Type::Bytes)
            boundSize += value.toBytes().size();
        if (index < MaxStoredFormHoles && moneyScaled.test(size_t(index)) && !value.isNull() && !value.isEmpty()) {
            sqlite3_bind_int64(statement, i, value.toCurrency().scaled());
            continue;
        }
        try {
            session_detail::bindValue(statement, i, params[size_t(index)], inPlace);
        } catch (const wd::RtError &) {
            throw tsql::errors::make(0, QStringLiteral("22018"), hresult::CannotConvert,
                                     QStringLiteral("Application uses a value of the wrong type for the current operation."));
        }
    }
}

StatementResult EmbeddedSession::execute(const QString &tsqlText, std::vector<BoundParameter> &params)
{
    std::vector<NativeError> errors;
    StatementResult result = executeKeepingResults(tsqlText, params, errors);
    if (!errors.empty())
        throw DbError(std::move(errors));
    return result;
}

StatementResult EmbeddedSession::executeKeepingResults(const QString &tsqlText, std::vector<BoundParameter> &params,
                                                       std::vector<NativeError> &errors, std::vector<BatchMessage> *messages)
{
    // Part by part, in a loop: a batch may change database or mix server
    // statements with others any number of times.
    StatementResult result;
    std::vector<BatchStep> steps;
    std::vector<BatchStep> *const outer = std::exchange(m_batchSteps, &steps);
    const bool outerCounts = std::exchange(m_stepsCountWrites, messages != nullptr);
    struct Restore {
        EmbeddedSession *self;
        std::vector<BatchStep> *outer;
        bool outerCounts;
        ~Restore()
        {
            self->m_batchSteps = outer;
            self->m_stepsCountWrites = outerCounts;
        }
    } restore{this, outer, outerCounts};
    QString rest = tsqlText;
    try {
        do
            rest = executePart(rest, params, result);
        while (!rest.isEmpty());
    } catch (const DbError &e) {
        // The batch stopped: the statements that had failed alone before come first.
        steps.push_back({e, -1, result.resultSets.size()});
    }
    errors.clear();
    if (messages)
        messages->clear();
    for (const BatchStep &step : steps) {
        if (!step.error) {
            if (messages)
                messages->push_back({std::nullopt, step.rowsAffected, step.resultSetsBefore, step.countless});
            continue;
        }
        for (const NativeError &n : step.error->errors()) {
            errors.push_back(n);
            if (messages)
                messages->push_back({n, -1, step.resultSetsBefore});
        }
    }
    return result;
}

QString EmbeddedSession::executePart(const QString &tsqlText, std::vector<BoundParameter> &params, StatementResult &result)
{
    requireNotEnded();
    std::shared_ptr<Database> db = m_db;
    std::unique_lock<std::recursive_mutex> lock(db->callMutex());
    sqlite3_busy_timeout(db->handle(), busyMilliseconds());
    db->setTemporaryOwner(m_temporaryId);
    tsql::FunctionContext &fc = db->functions();
    fc.error.reset();
    if (db->clockOwner() != m_engine.get())
        db->setClock(m_engine.get(), [engine = m_engine] { return engine->nowFields(); });

    bool serverStatementLater = false;
    std::optional<Lexed> lexed;
    m_viewsBatch.clear();
    // A text run by its shape before names no server statement and no catalogue view.
    // Only a text seen before is looked up (and kept): most texts with literals
    // come once, and hashing and keeping them whole costs more than reading them.
    // A "?" bound to a decimal, money or an integer is translated by its type:
    // the translation is kept under the text and the types' key.
    parameterTypesKey(params, m_parameterTypesKey);
    // The typed text is written into room kept from run to run, taken while this
    // part runs (a procedure's batch may run in between and needs its own).
    struct TypedText {
        QString &room;
        QString text = std::exchange(room, QString());
        ~TypedText() { room = std::move(text); }
    } typed{m_typedTextRoom};
    if (!m_parameterTypesKey.isEmpty()) {
        if (!typed.text.isDetached())
            typed.text = QString(); // kept by a cache since: not written over
        typed.text.resize(0);
        typed.text.reserve(tsqlText.size() + m_parameterTypesKey.size());
        typed.text.append(tsqlText);
        typed.text.append(m_parameterTypesKey);
    }
    const QString &cacheText = m_parameterTypesKey.isEmpty() ? tsqlText : typed.text;
    m_textSeenBefore = seenBefore(cacheText);
    const std::optional<Database::TextShape> known =
        m_textSeenBefore ? db->textShape(cacheText) : std::optional<Database::TextShape>();
    if (m_server) {
        fc.databaseId = [server = m_server, current = db->name()](const QString &name) -> std::optional<qint64> {
            const auto id = server->dbId(name.isEmpty() ? current : name);
            return id ? std::optional<qint64>(*id) : std::nullopt;
        };
        fc.databaseProperty = [server = m_server](const QString &name, const QString &property) -> std::optional<qint64> {
            const auto v = server->databaseProperty(name, property);
            return v ? std::optional<qint64>(*v) : std::nullopt;
        };
        QString rest;
        if (!known && runServerStatements(tsqlText, params, result, rest, serverStatementLater, lexed))
            return rest;
    } else {
        fc.databaseId = nullptr;
        fc.databaseProperty = nullptr;
    }
    std::unique_lock<std::recursive_mutex> *outerLock = m_callLock;
    m_callLock = &lock;
    struct Restore {
        EmbeddedSession *self;
        std::unique_lock<std::recursive_mutex> *previous;
        ~Restore() { self->m_callLock = previous; }
    } restore{this, outerLock};
    if (known) {
        runByShape(*known, params, result);
        return QString();
    }
    if (auto cached = db->cached(cacheText)) {
        // A text that names no server statement and no catalogue view is known
        // by its text from now on: one look-up instead of three.
        if (!serverStatementLater && m_viewsBatch.empty()) {
            const Database::TextShape plain{std::move(cached), nullptr};
            db->storeTextShape(cacheText, plain);
            runByShape(plain, params, result);
            return QString();
        }
        runCached(*cached, params, result);
        return QString();
    }
    if (!serverStatementLater && m_viewsBatch.empty() && runByShape(tsqlText, lexed, params, result))
        return QString();
    tsql::BatchTranslator translator(tsqlText, *db);
    translator.setParameterTypes(parameterTypeList(params));
    // The server's own statements are read where they run.
    const tsql::BatchTranslator::StatementStop statementStop =
        serverStatementLater ? tsql::BatchTranslator::StatementStop(startsServerStatement) : nullptr;
    auto batch = std::make_shared<Database::CachedBatch>();
    bool cacheable = true;
    tsql::TranslatedStatement st;
    while (true) {
        if (serverStatementLater && !batch->statements.empty()) {
            // A server statement after the ones run: it and the rest of the
            // batch go the way of a batch that starts with it.
            const QString rest = tsqlText.mid(translator.position());
            const std::vector<tsql::Token> tokens = tsql::tokenize(rest);
            size_t first = 0;
            while (tokens[first].isSymbol(";"))
                ++first;
            if (startsServerStatement(tokens, first))
                return rest;
        }
        try {
            if (!translator.next(st))
                break;
        } catch (const DbError &e) {
            // A name this process does not know may be another's new table or column:
            // read the catalogue again and try once more, when nothing has run yet.
            const long n = e.first().nativeError;
            if ((n == 208 || n == 207) && batch->statements.empty() && db->checkSchemaVersion())
                return tsqlText;
            // The server would not have got this far: an error of grammar later on is the batch's.
            if (batch->statements.empty() && !tsql::errors::isGrammar(e))
                tsql::BatchTranslator(tsqlText, *db).checkSyntaxOfRest(statementStop);
            throw;
        }
        // As the server compiles the whole batch first, an error of grammar
        // anywhere in it runs none of it. A single statement has been read whole.
        if (batch->statements.empty() && !translator.atEnd())
            translator.checkSyntaxOfRest(statementStop);
        cacheable = cacheable && st.cacheable();
        batch->statements.push_back(st);
        run(st, params, translator.atEnd(), result);
        if (m_db != db) {
            // USE moved the session to another database: the rest is translated
            // and run there (the translator knows the old one's tables only).
            const QString rest = tsqlText.mid(translator.position());
            return rest.trimmed().isEmpty() ? QString() : rest;
        }
    }
    if (cacheable && !serverStatementLater && !batch->statements.empty())
        db->store(cacheText, batch);
    return QString();
}

void EmbeddedSession::run(const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params, bool last,
                          StatementResult &result, Database::StatementKeeps *kept)
{
    try {
        runStatement(st, params, last, result, kept);
    } catch (const DbError &e) {
        if (m_xactAbort) {
            if (m_inTransaction)
                rollbackTransaction();
            throw;
        }
        if (!m_batchSteps || !session_detail::failsAlone(e))
            throw;
        m_batchSteps->push_back({e, -1, result.resultSets.size()});
    }
}

// The count a query read after its batch left (-1 while its rows are not all
// read). A result still held is let go of: its later end is no statement's count.
void EmbeddedSession::takeQueryRowTally()
{
    if (!m_queryRowTally)
        return;
    const qint64 rows = m_queryRowTally->exchange(-1);
    if (rows >= 0)
        m_rowCount = rows;
    if (m_queryRowTally.use_count() > 1)
        m_queryRowTally.reset();
}

void EmbeddedSession::runStatement(const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params,
                                   bool last, StatementResult &result, Database::StatementKeeps *kept)
{
    using Kind = tsql::TranslatedStatement::Kind;
    Database &db = *m_db;
    tsql::FunctionContext &fc = db.functions();
    takeQueryRowTally();
    fc.identity = m_identity;
    fc.rowCount = m_rowCount;
    fc.transactionCount = m_inTransaction ? 1 + m_nestedTransactions : 0;
    switch (st.kind) {
    case Kind::Query:
        runQuery(db, st, params, last, result, kept);
        return;
    case Kind::Insert:
    case Kind::Update:
    case Kind::Delete:
        runWrite(db, st, params, result, kept);
        return;
    case Kind::Schema:
        runSchemaChange(db, st);
        return;
    // USE, SET, BEGIN TRAN and COMMIT leave @@ROWCOUNT at 0, as the server's do.
    case Kind::Use:
        useDatabase(st.database);
        m_rowCount = 0;
        return;
    case Kind::Session:
        if (st.xactAbort)
            m_xactAbort = *st.xactAbort;
        if (st.noCount)
            m_noCount = *st.noCount;
        m_rowCount = 0;
        return;
    case Kind::Isolation:
        m_isolation = st.isolation;
        m_rowCount = 0;
        return;
    case Kind::Shrink:
        shrink(st.database);
        return;
    case Kind::Trigger:
        runTriggerChange(db, st);
        return;
    case Kind::Begin:
    case Kind::Save:
    case Kind::Commit:
    case Kind::Rollback:
        runTransactionStatement(st);
        return;
    case Kind::Exec:
        runProcedureCall(db, st, result);
        return;
    }
}

void EmbeddedSession::runQuery(Database &db, const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params,
                               bool last, StatementResult &result, Database::StatementKeeps *kept)
{
    // The later rows are read after the statement's run: they read the clock anew.
    const Database::StatementMoment moment(db);
    if (kept && kept->places.size() != 1)
        kept->places.assign(1, {});
    sqlite3_stmt *s = kept ? db.prepare(st.sql.last(), kept->places[0]) : db.prepare(st.sql.last());
    // Its texts are bound in place, from a room the result keeps until it releases the statement.
    std::unique_ptr<InPlaceTexts> texts = db.takeTextRoom();
    const auto releaseHere = [&] {
        db.release(s);
        db.giveBackTextRoom(std::move(texts));
    };
    try {
        bind(s, params, nullptr, {}, texts.get());
    } catch (...) {
        if (texts->any)
            db.clearBindingsOnRelease(s);
        releaseHere();
        throw;
    }
    if (texts->any)
        db.clearBindingsOnRelease(s);
    const int rc = db.step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const DbError e = db.errorFor(rc, &st);
        releaseHere();
        throw e;
    }
    if (m_batchSteps && m_stepsCountWrites && m_noCount)
        m_batchSteps->push_back({std::nullopt, -1, result.resultSets.size(), true});
    // The last query is read by the caller: the next batch sees its rows
    // in @@ROWCOUNT once they are all read.
    if (last && (!m_queryRowTally || m_queryRowTally.use_count() > 1))
        m_queryRowTally = std::make_shared<std::atomic<qint64>>(-1);
    auto rows = std::make_unique<EmbeddedResultSet>(m_db, s, rc, st.columns, !last,
                                                    kept ? &kept->description : nullptr, std::move(texts),
                                                    last ? m_queryRowTally : nullptr);
    // A query the batch goes on after is read whole here: the rest of the
    // batch sees its rows in @@ROWCOUNT.
    if (!last)
        m_rowCount = qint64(rows->rowsReadAhead());
    result.resultSets.push_back(std::move(rows));
}

void EmbeddedSession::runWrite(Database &db, const tsql::TranslatedStatement &st, std::vector<BoundParameter> &params,
                               StatementResult &result, Database::StatementKeeps *kept)
{
    using Kind = tsql::TranslatedStatement::Kind;
    waitForOwner(false);
    const Database::StatementMoment moment(db);
    qint64 changed = 0;
    if (kept && kept->storedForms.size() != size_t(st.sql.size())) {
        kept->storedForms.assign(size_t(st.sql.size()), nullptr);
        kept->places.assign(size_t(st.sql.size()), {});
    }
    for (qsizetype k = 0; k < st.sql.size(); ++k) {
        const QString &sql = st.sql[k];
        // The literals' texts are bound in place: kept until the statement,
        // run to its end here, is released and lets go of its bindings.
        std::vector<QByteArray> keptTexts;
        InPlaceTexts inPlace;
        // The values that already are what their column keeps go in bare.
        std::shared_ptr<StoredForms> uncached;
        std::shared_ptr<StoredForms> &formsOfSql = kept ? kept->storedForms[size_t(k)] : uncached;
        if (!formsOfSql)
            formsOfSql = db.storedForms(sql);
        StoredForms &forms = *formsOfSql;
        const HoleMask bare = forms.holes.empty()
            ? HoleMask()
            : bareHoles(forms, params,
                        m_literals.bound && !m_literals.bound->empty()
                            ? LiteralParameters{m_literals.values, m_literals.bound, m_literals.first}
                            : LiteralParameters{});
        const QString &text = withBareHoles(sql, forms, bare);
        sqlite3_stmt *s = kept ? db.prepare(text, kept->places[size_t(k)]) : db.prepare(text);
        try {
            bind(s, params, &keptTexts, moneyAsScaled(forms, bare), &inPlace);
        } catch (...) {
            if (!keptTexts.empty() || inPlace.any)
                db.clearBindingsOnRelease(s);
            db.release(s);
            throw;
        }
        if (!keptTexts.empty() || inPlace.any)
            db.clearBindingsOnRelease(s);
        int rc;
        while ((rc = db.step(s)) == SQLITE_ROW) {
        }
        // A unique index is checked as the server checks it, once the update is done.
        qint64 rows = sqlite3_changes64(db.handle());
        std::optional<DbError> refusal;
        if (rc != SQLITE_DONE && st.kind == Kind::Update && st.schemaAlias.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
            && updateCheckedAtEnd(db, s, rc, rows, refusal))
            rc = SQLITE_DONE;
        if (rc != SQLITE_DONE) {
            const DbError e = refusal ? *refusal : db.errorFor(rc, &st, s);
            db.release(s);
            throw e;
        }
        db.release(s);
        changed += rows;
    }
    if (st.kind == Kind::Insert && st.targetHasIdentity && changed > 0)
        m_identity = sqlite3_last_insert_rowid(db.handle());
    m_rowCount = changed;
    result.recordsAffected = (result.recordsAffected < 0 ? 0 : result.recordsAffected) + long(changed);
    if (m_batchSteps && m_stepsCountWrites && !m_noCount)
        m_batchSteps->push_back({std::nullopt, long(changed), result.resultSets.size()});
}

void EmbeddedSession::runSchemaChange(Database &db, const tsql::TranslatedStatement &st)
{
    waitForOwner(false);
    const std::vector<QString> registered = listTemporaryOnServer(st);
    // Outside a transaction the write lock comes first, in the writers' turn:
    // reading the catalogue and then writing could meet another process's
    // commit in between, which SQLite refuses at once instead of waiting.
    const bool ownTransaction = !m_inTransaction;
    if (ownTransaction) {
        try {
            beginWriteTransaction();
        } catch (...) {
            unlistTemporaryOnServer(registered);
            throw;
        }
    }
    // The statement and its catalogue rows stand or fall together.
    db.exec(QStringLiteral("SAVEPOINT wd_schema"));
    try {
        if (st.rebuild) {
            session_detail::DatabaseRunner runner(db, st);
            tsql::rebuildTable(runner, st);
        }
        for (const QString &sql : st.sql)
            session_detail::runToEnd(db, sql, st);
        db.exec(QStringLiteral("RELEASE wd_schema"));
        if (ownTransaction)
            commitTransaction();
    } catch (...) {
        if (m_inTransaction) {
            sqlite3_exec(db.handle(), "ROLLBACK TO wd_schema", nullptr, nullptr, nullptr);
            sqlite3_exec(db.handle(), "RELEASE wd_schema", nullptr, nullptr, nullptr);
            if (ownTransaction)
                rollbackTransaction();
        }
        db.schemaChanged();
        unlistTemporaryOnServer(registered);
        throw;
    }
    db.schemaChanged();
    keepTemporaryTables(db, st);
}

// "#name" tables are listed in the server's tempdb first: a "##name"
// another connection holds is refused there. The names listed are returned;
// on a refusal, those listed before it are taken off again.
std::vector<QString> EmbeddedSession::listTemporaryOnServer(const tsql::TranslatedStatement &st)
{
    std::vector<QString> registered;
    if (m_server)
        for (const QString &name : st.createdTemporary) {
            try {
                m_listedTempObjects = true;
                m_server->registerTempObject(m_connection, name);
            } catch (...) {
                unlistTemporaryOnServer(registered);
                throw;
            }
            registered.push_back(name);
        }
    return registered;
}

void EmbeddedSession::unlistTemporaryOnServer(const std::vector<QString> &registered)
{
    for (const QString &name : registered)
        m_server->dropTempObject(m_connection, name);
}

// The session's own list of "#name" tables, and the server's, after the statement made or dropped some.
void EmbeddedSession::keepTemporaryTables(Database &db, const tsql::TranslatedStatement &st)
{
    for (const QString &name : st.createdTemporary)
        m_temporaryTables.push_back({m_db, Database::temporaryTable(name, m_temporaryId), name});
    for (const QString &name : st.droppedTemporary) {
        for (auto it = m_temporaryTables.begin(); it != m_temporaryTables.end(); ++it)
            if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
                m_temporaryTables.erase(it);
                break;
            }
        if (m_server) {
            try {
                m_server->dropTempObject(m_connection, name);
            } catch (const DbError &) {
                // Listed no more (its owner's process died): the table is gone all the same.
            }
        }
    }
    // The rest of the batch sees tempdb's list as it is now.
    if (m_server && !m_viewsBatch.empty() && (!st.createdTemporary.isEmpty() || !st.droppedTemporary.isEmpty())) {
        ServerContext context{*m_server, db, m_login, m_connection, m_timeout};
        refreshCatalogueViews(context, m_viewsBatch);
    }
}

void EmbeddedSession::runTriggerChange(Database &db, const tsql::TranslatedStatement &st)
{
    waitForOwner(false);
    session_detail::DatabaseRunner runner(db, st);
    db.exec(QStringLiteral("SAVEPOINT wd_trigger"));
    try {
        db.forgetStampTriggers();
        tsql::switchTrigger(runner, st);
        db.exec(QStringLiteral("RELEASE wd_trigger"));
    } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK TO wd_trigger", nullptr, nullptr, nullptr);
        sqlite3_exec(db.handle(), "RELEASE wd_trigger", nullptr, nullptr, nullptr);
        throw;
    }
}

// BEGIN TRAN inside a transaction only counts (@@TRANCOUNT); the outermost
// COMMIT commits; ROLLBACK ends them all, or goes back to a savepoint named.
void EmbeddedSession::runTransactionStatement(const tsql::TranslatedStatement &st)
{
    using Kind = tsql::TranslatedStatement::Kind;
    switch (st.kind) {
    case Kind::Begin:
        if (m_inTransaction) {
            ++m_nestedTransactions;
        } else {
            beginTransaction();
            m_transactionName = st.transactionName;
        }
        m_rowCount = 0;
        return;
    case Kind::Save:
        saveTransaction(st.transactionName);
        m_rowCount = 0;
        return;
    case Kind::Commit:
        if (!m_inTransaction)
            throw tsql::errors::commitWithoutBegin();
        if (m_nestedTransactions > 0)
            --m_nestedTransactions;
        else
            commitTransaction();
        m_rowCount = 0;
        return;
    case Kind::Rollback:
        if (!m_inTransaction)
            throw tsql::errors::rollbackWithoutBegin();
        if (!st.transactionName.isEmpty() && rollbackToSavepoint(st.transactionName))
            return;
        // Only the outermost transaction's name ends it; an inner one's is no name here.
        if (!st.transactionName.isEmpty() && st.transactionName != m_transactionName)
            throw tsql::errors::noSavepoint(st.transactionName);
        rollbackTransaction();
        return;
    default:
        return;
    }
}

void EmbeddedSession::runProcedureCall(Database &db, const tsql::TranslatedStatement &st, StatementResult &result)
{
    if (!st.database.isEmpty() && st.database.compare(db.name(), Qt::CaseInsensitive) != 0)
        throw tsql::errors::notSupported(QStringLiteral("procedures of another database (%1)").arg(st.database));
    std::vector<BoundParameter> args;
    for (int i = 0; i < st.procedureArgs.size(); ++i) {
        BoundParameter p;
        p.direction = ParameterDirection::Input;
        if (st.procedureArgNull[size_t(i)])
            p.value = wd::Variant::null();
        else
            p.value = wd::Variant(st.procedureArgs.at(i));
        args.push_back(p);
    }
    StatementResult inner = callProcedure(st.procedure, args);
    for (auto &rs : inner.resultSets)
        result.resultSets.push_back(std::move(rs));
}

// The server statements that begin the batch run here; true when there were
// any, with the rest of the batch (for the translator) in rest. The catalogue
// views the batch reads are filled first.
bool EmbeddedSession::runServerStatements(const QString &text, std::vector<BoundParameter> &params, StatementResult &result,
                                          QString &rest, bool &serverStatementLater,
                                          std::optional<Lexed> &lexed)
{
    lexed = Lexed{tsql::literalShape(text), {}};
    // Whether a text names server statements or catalogue views does not hang on its
    // literals: texts that differ only in them are known by their shape (and only
    // a text without literals by the text itself).
    const tsql::LiteralShape &shape = lexed->shape;
    if (m_db->isPlainText(shape.literals.empty() ? text : shape.key))
        return false;
    lexed->tokens = tsql::tokenize(text, lexed->shape);
    const std::vector<tsql::Token> &tokens = lexed->tokens;
    // Server statements and the catalogue views they fill write the connection.
    m_db->drainOpenReads();
    ServerContext context{*m_server, *m_db, m_login, m_connection, m_timeout};
    context.parameters = &params;
    context.startAgentJob = [engine = m_engine, folder = m_folder](const QString &jobName) {
        const NativeAgentJob job = engine->agentJob(folder, jobName);
        if (!job)
            throw server::errors::unknownAgentJob(jobName);
        job();
    };
    size_t pos = 0;
    bool ran = false;
    while (true) {
        while (tokens[pos].isSymbol(";"))
            ++pos;
        if (tokens[pos].kind == tsql::Token::Kind::End) {
            rest.clear();
            return ran;
        }
        if (!runServerStatement(context, tokens, pos, result))
            break;
        ran = true;
    }
    if (ran) {
        rest = text.mid(tokens[pos].pos);
        return true;
    }
    for (size_t i = pos + 1; i < tokens.size() && !serverStatementLater; ++i)
        serverStatementLater = startsServerStatement(tokens, i);
    if (refreshCatalogueViews(context, tokens))
        m_viewsBatch = tokens;
    else if (!serverStatementLater)
        m_db->markPlainText(shape.literals.empty() ? text : shape.key);
    return false;
}

bool EmbeddedSession::runByShape(const QString &text, std::optional<Lexed> &lexed, std::vector<BoundParameter> &params,
                                 StatementResult &result)
{
    Database &db = *m_db;
    if (!lexed) {
        try {
            lexed = Lexed{tsql::literalShape(text), {}};
        } catch (const DbError &) {
            return false; // the translator says what is wrong with the text
        }
    }
    if (lexed->shape.literals.empty())
        return false;
    // Typed "?"s: a shape of its own for the types (the text's tokens are unchanged).
    if (!m_parameterTypesKey.isEmpty() && !lexed->typed) {
        lexed->shape.key += m_parameterTypesKey;
        lexed->typed = true;
    }
    const tsql::LiteralShape &shape = lexed->shape;
    const Database::ShapeInfo *info = db.shapeInfo(shape.key);
    if (info && !info->usable)
        return false;
    std::shared_ptr<const Database::CachedBatch> batch;
    if (info)
        batch = info->batch ? info->batch : db.cached(tsql::boundShapeKey(shape, info->boundLiterals));
    if (!batch) {
        // The whole text is read only for its first translation.
        if (lexed->tokens.empty())
            lexed->tokens = tsql::tokenize(text, lexed->shape);
        batch = translateShape(lexed->tokens, params, shape);
    }
    if (!batch)
        return false;
    if (!m_textSeenBefore) {
        // Bound from the shape's own values, which live until the run ends.
        runByShape(Database::TextShape{batch, nullptr}, &lexed->shape.values, params, result);
        return true;
    }
    const Database::TextShape known{batch, std::make_shared<const std::vector<tsql::Token>>(std::move(lexed->shape.values))};
    db.storeTextShape(m_parameterTypesKey.isEmpty() ? text : text + m_parameterTypesKey, known);
    runByShape(known, params, result);
    return true;
}

bool EmbeddedSession::seenBefore(const QString &text)
{
    // Seeded as QHash seeds its own: Qt hashes a text without a seed by a much slower means.
    static const size_t seed = QHashSeed::globalSeed() | 1;
    return m_seenTexts.markSeen(qHash(text, seed));
}

void EmbeddedSession::runByShape(const Database::TextShape &known, std::vector<BoundParameter> &params,
                                 StatementResult &result)
{
    runByShape(known, known.values.get(), params, result);
}

void EmbeddedSession::runByShape(const Database::TextShape &known, const std::vector<tsql::Token> *values,
                                 std::vector<BoundParameter> &params, StatementResult &result)
{
    const BoundLiterals previous = m_literals;
    m_literals = BoundLiterals{values, &known.batch->literalPlaces, known.batch->parameterCount};
    struct Restore {
        EmbeddedSession *self;
        BoundLiterals previous;
        ~Restore() { self->m_literals = previous; }
    } restore{this, previous};
    runCached(*known.batch, params, result);
}

void EmbeddedSession::runCached(const Database::CachedBatch &batch, std::vector<BoundParameter> &params,
                                StatementResult &result)
{
    const size_t n = batch.statements.size();
    if (batch.kept.size() != n)
        batch.kept.resize(n);
    for (size_t i = 0; i < n; ++i)
        run(batch.statements[i], params, i + 1 == n, result, &batch.kept[i]);
}

std::shared_ptr<const Database::CachedBatch> EmbeddedSession::translateShape(const std::vector<tsql::Token> &tokens,
                                                                             const std::vector<BoundParameter> &params,
                                                                             const tsql::LiteralShape &shape)
{
    Database &db = *m_db;
    const QString &shapeKey = shape.key;
    // The literals' parameters come after every "?" of the batch.
    const int questionMarks = int(std::count_if(tokens.begin(), tokens.end(), [](const tsql::Token &t) {
        return t.kind == tsql::Token::Kind::Parameter;
    }));
    const std::vector<tsql::SqlType> types = parameterTypeList(params);
    const auto translateAll = [&db, questionMarks, &types](std::vector<tsql::Token> input, Database::CachedBatch &out) {
        tsql::BatchTranslator translator(std::move(input), db, true);
        translator.setParameterTypes(types);
        tsql::TranslatedStatement st;
        while (translator.next(st)) {
            if (!st.cacheable())
                return false;
            out.statements.push_back(st);
        }
        out.boundLiterals = translator.boundLiterals();
        out.parameterCount = questionMarks;
        return !out.statements.empty() && translator.parameterCount() == questionMarks;
    };
    auto batch = std::make_shared<Database::CachedBatch>();
    Database::CachedBatch other;
    try {
        if (!translateAll(tokens, *batch) || batch->boundLiterals.empty()) {
            db.storeShape(shapeKey, Database::ShapeInfo{});
            return nullptr;
        }
        // The same shape with other values must translate the same: else the
        // translation reads a value somewhere, and the texts go their own way.
        if (!translateAll(tsql::withOtherValues(tokens, batch->boundLiterals), other)) {
            db.storeShape(shapeKey, Database::ShapeInfo{});
            return nullptr;
        }
    } catch (const DbError &) {
        return nullptr; // the text's own translation gives the error, in its place
    }
    bool same = other.boundLiterals == batch->boundLiterals && other.parameterCount == batch->parameterCount
        && other.statements.size() == batch->statements.size();
    for (size_t i = 0; same && i < other.statements.size(); ++i)
        same = tsql::sameTranslation(other.statements[i], batch->statements[i]);
    if (!same) {
        db.storeShape(shapeKey, Database::ShapeInfo{});
        return nullptr;
    }
    batch->literalPlaces = tsql::literalPlaces(shape, batch->boundLiterals);
    const QString key = tsql::boundShapeKey(shape, batch->boundLiterals);
    // Every literal bound: the shape's own key finds the translation.
    db.storeShape(shapeKey, Database::ShapeInfo{true, batch->boundLiterals, key == shapeKey ? batch : nullptr});
    db.store(key, batch);
    return batch;
}

void EmbeddedSession::waitForOwner(bool take)
{
    const bool unlocked = m_callLock && m_callLock->owns_lock();
    if (unlocked)
        m_callLock->unlock();
    try {
        if (take)
            m_db->acquire(this, m_timeout);
        else
            m_db->waitUntilWritable(this, m_timeout);
    } catch (...) {
        if (unlocked)
            m_callLock->lock();
        throw;
    }
    if (unlocked)
        m_callLock->lock();
}

void EmbeddedSession::useDatabase(const QString &name)
{
    if (m_inTransaction)
        throw tsql::errors::notSupported(QStringLiteral("USE inside a transaction"));
    if (name.compare(m_db->name(), Qt::CaseInsensitive) == 0)
        return;
    if (m_server) {
        const QString file = m_server->databaseFile(name, server::ServerFolder::OpenPurpose::Use);
        const auto info = m_server->database(name);
        m_server->checkSingleUser(info ? info->name : name, m_connection);
        std::shared_ptr<Database> other = Database::openFile(m_folder, info ? info->name : name, file);
        {
            std::lock_guard<std::recursive_mutex> lock(other->callMutex());
            other->setServerCatalogue(true);
            other->setFileResolver(session_detail::serverFiles(m_server));
            session_detail::shareGlobalTemporaryTables(*other, m_folder, m_server);
        }
        m_server->setConnectionDatabase(m_connection, other->name());
        m_db = std::move(other);
        m_db->installStampTriggers(m_engine->stamps());
        return;
    }
    std::shared_ptr<Database> other = Database::open(m_folder, name);
    m_db = std::move(other);
    m_db->installStampTriggers(m_engine->stamps());
}

StatementResult EmbeddedSession::callProcedure(const QString &name, std::vector<BoundParameter> &params)
{
    requireNotEnded();
    QString bare = name;
    const int dot = int(bare.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        bare = bare.mid(dot + 1);
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    if (m_server && isSystemProcedure(bare)) {
        std::vector<ProcedureArgument> args;
        for (const BoundParameter &p : params)
            if (p.direction == ParameterDirection::Input || p.direction == ParameterDirection::InputOutput)
                args.push_back({p.name, p.value});
        ServerContext context{*m_server, *m_db, m_login, m_connection, m_timeout};
        std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
        return runSystemProcedure(context, bare, args);
    }
    if (!m_server && isCatalogueProcedure(bare)) {
        std::vector<ProcedureArgument> args;
        for (const BoundParameter &p : params)
            if (p.direction == ParameterDirection::Input || p.direction == ParameterDirection::InputOutput)
                args.push_back({p.name, p.value});
        std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
        return runCatalogueProcedure(*m_db, bare, args);
    }
    NativeProcedure procedure = m_engine->procedure(bare);
    if (!procedure)
        throw tsql::errors::procedureNotFound(bare);
    ProcedureCall call{*this, params};
    return procedure(call);
}

void EmbeddedSession::shrink(const QString &database)
{
    if (!database.isEmpty() && database.compare(m_db->name(), Qt::CaseInsensitive) != 0)
        throw tsql::errors::notSupported(QStringLiteral("DBCC SHRINKDATABASE of another database (%1)").arg(database));
    // As on the server: the file cannot be rewritten inside a transaction.
    if (m_inTransaction || m_db->owner())
        throw tsql::errors::make(3023, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                 QStringLiteral("Backup, file manipulation operations (such as ALTER DATABASE ADD "
                                                "FILE) and encryption changes on a database must be serialized. "
                                                "Reissue the statement after the current backup or file "
                                                "manipulation operation is completed."));
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    m_db->exec(QStringLiteral("VACUUM main"));
}

void EmbeddedSession::beginReadTransaction()
{
    // A snapshot: SQLite's read transaction (in WAL mode) sees the file as it
    // was at its first read and never keeps another process's writers waiting.
    // The session still owns the database in this process, so that no other
    // session's write lands in it.
    waitForOwner(true);
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    m_db->drainOpenReads();
    const int rc = sqlite3_exec(m_db->handle(), "BEGIN DEFERRED", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        m_db->releaseOwnership(this);
        throw m_db->errorFor(rc, nullptr);
    }
    m_inTransaction = true;
    m_readTransaction = true;
    m_schemaAtBegin = m_db->schemaGeneration();
}

void EmbeddedSession::beginTransaction()
{
    requireNotEnded();
    if (m_inTransaction)
        throw tsql::errors::transactionExists();
    if (m_isolation == tsql::Isolation::Snapshot)
        beginReadTransaction();
    else
        beginWriteTransaction();
}

void EmbeddedSession::beginWriteTransaction()
{
    waitForOwner(true);
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    sqlite3_busy_timeout(m_db->handle(), busyMilliseconds());
    m_db->drainOpenReads();
    // The other processes' writers that came first go first.
    const auto started = std::chrono::steady_clock::now();
    if (!m_db->writers().enter(m_timeout <= 0 ? 0 : busyMilliseconds())) {
        m_db->releaseOwnership(this);
        throw tsql::errors::timeout();
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (m_timeout > 0)
        sqlite3_busy_timeout(m_db->handle(), std::max(1, busyMilliseconds() - int(waited.count())));
    // IMMEDIATE: the write lock now, as a server transaction would hold its locks.
    const int rc = sqlite3_exec(m_db->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        m_db->writers().leave();
        m_db->releaseOwnership(this);
        throw m_db->errorFor(rc, nullptr);
    }
    m_inTransaction = true;
    m_schemaAtBegin = m_db->schemaGeneration();
}

void EmbeddedSession::saveTransaction(const QString &name)
{
    if (!m_inTransaction)
        throw tsql::errors::saveWithoutTransaction();
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    m_db->drainOpenReads();
    m_db->exec(QStringLiteral("SAVEPOINT wd_save_%1").arg(m_savepoints.size()));
    m_savepoints.push_back(name);
}

bool EmbeddedSession::rollbackToSavepoint(const QString &name)
{
    const auto latest = std::find(m_savepoints.rbegin(), m_savepoints.rend(), name);
    if (latest == m_savepoints.rend())
        return false;
    const size_t index = size_t(std::distance(latest, m_savepoints.rend())) - 1;
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    m_db->drainOpenReads();
    // The savepoint stays (it may be gone back to again); those after it go.
    m_db->exec(QStringLiteral("ROLLBACK TO wd_save_%1").arg(index));
    m_savepoints.resize(index + 1);
    if (m_db->schemaGeneration() != m_schemaAtBegin)
        m_db->schemaChanged();
    return true;
}

void EmbeddedSession::commitTransaction()
{
    requireNotEnded();
    if (!m_inTransaction)
        throw tsql::errors::noTransaction();
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    m_db->drainOpenReads();
    const int rc = sqlite3_exec(m_db->handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw m_db->errorFor(rc, nullptr);
    if (!m_readTransaction)
        m_db->writers().leave();
    m_readTransaction = false;
    m_inTransaction = false;
    m_nestedTransactions = 0;
    m_transactionName.clear();
    m_savepoints.clear();
    m_db->releaseOwnership(this);
}

void EmbeddedSession::rollbackTransaction()
{
    requireOpen();
    if (!m_inTransaction)
        throw tsql::errors::noTransaction();
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    m_db->drainOpenReads();
    sqlite3_exec(m_db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (!m_readTransaction)
        m_db->writers().leave();
    m_readTransaction = false;
    m_inTransaction = false;
    m_nestedTransactions = 0;
    m_transactionName.clear();
    m_savepoints.clear();
    m_db->releaseOwnership(this);
    // DDL the rollback undid leaves translations of tables and columns that are
    // gone; without any, what is known of the schema still holds.
    if (m_db->schemaGeneration() != m_schemaAtBegin)
        m_db->schemaChanged();
}

} // namespace wd::db::embedded
