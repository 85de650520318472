/*
 * Opens, uses and closes a database session behind a shared connection state, turning engine
 * failures into ADO errors. Open parses the text, lets separate credentials override it, finds the
 * engine and takes a session from the pool or creates one; Close clears the tracked recordsets,
 * then gives the session back or closes it. Statements pass through ConnectionImpl::execute or
 * callProcedure, which also keep the read cache in step by forgetting what was read after failures
 * and procedures. The state's inTransaction flag guards the transaction calls and makes Close
 * refuse while one is pending.
 */
#include "platform/db/ado/connection.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/ado/session_pool.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace wd::ado {

namespace connection_impl {
namespace {

const QString kSource = QStringLiteral("ADODB.Connection");

// An empty provider counts as SQL Server. Names are matched by prefix, so a provider name followed
// by a version suffix passes too.
bool isSqlServerProvider(const QString &provider)
{
    const QString p = provider.trimmed().toLower();
    return p.isEmpty() || p.startsWith(u"sqloledb") || p.startsWith(u"sqlncli")
        || p.startsWith(u"msoledbsql");
}

// What the option bits of Execute and Open ask for.
int commandTypeOf(int options)
{
    // adOptionUnspecified is -1, with every bit set, so masking it would ask for all types at
    // once.
    if (options == adOptionUnspecified)
        return adCmdUnknown;
    // The result may be 0 or hold several bits; Connection::Execute settles that by the order of
    // its tests.
    return options & (adCmdText | adCmdTable | adCmdStoredProc | adCmdUnknown | adCmdFile | adCmdTableDirect);
}

// What a pooled session must have been opened with to serve an Open: the
// text and the credentials that won over it.
QString poolKeyOf(const QString &connectionText, const wd::db::ConnectionParams &params)
{
    // The zero characters keep the fields apart: user "ab" with password "c" and user "a" with
    // password "bc" would otherwise give one key. The key holds the password in clear, so it must
    // stay out of messages and logs.
    return connectionText + QChar(0) + params.userId + QChar(0) + params.password + QChar(0)
        + (params.integratedSecurity ? u'1' : u'0');
}

// The parse of a connection text, kept by its text: a pooled open of the same
// text (a connection per line of a document) parses it once. Only texts that
// parsed are kept; a few at most, as a program opens few different texts.
ConnectionText parsedConnectionText(const QString &text)
{
    // Shared by all connections of the process, hence the lock. The result is returned by value,
    // so Open can put its own credentials into it without changing the kept parse.
    static std::mutex mutex;
    static QHash<QString, ConnectionText> parsed;
    constexpr qsizetype kept = 16;
    {
        std::lock_guard lock(mutex);
        const auto it = parsed.constFind(text);
        if (it != parsed.cend())
            return *it;
    }
    // Parsed outside the lock, so other threads need not wait. Two threads may parse the same text
    // at once; the second insert just replaces an equal entry. A text that does not parse throws
    // here, before the insert, and throws again next time.
    ConnectionText result = ConnectionText::parse(text);
    std::lock_guard lock(mutex);
    // Emptied as a whole rather than by age: with 16 texts kept, a 17th new one clears them and is
    // then the only entry.
    if (parsed.size() >= kept)
        parsed.clear();
    parsed.insert(text, result);
    return result;
}

} // namespace
} // namespace connection_impl

namespace detail {

// Ends a session that was never closed explicitly. Exceptions are swallowed because one leaving a
// destructor would end the program. The session is closed here, not given to the pool.
ConnectionImpl::~ConnectionImpl()
{
    if (!session)
        return;
    // The last reference is gone: the server would end the session and roll back.
    try {
        // The session is asked as well as the flag, since a transaction may have ended on its side
        // without a call made here.
        if (inTransaction && session->inTransaction())
            session->rollbackTransaction();
    } catch (...) {
    }
    // A try of its own, so the session is closed even when the rollback failed.
    try {
        session->close();
    } catch (...) {
    }
}

wd::db::Session &ConnectionImpl::openSession(const QString &source)
{
    if (!isOpen())
        raiseAdoError(adoerr::InvalidConnection, source);
    return *session;
}

// Replaces the Errors collection with the failure's entries, password masked, and throws the first
// of them; it does not return. The error must carry at least one entry, as front() is read without
// a check.
void ConnectionImpl::raiseProviderError(const wd::db::DbError &error)
{
    // Taken from the last Open, which stores its parameters before connecting so that failures of
    // the opening itself are masked too.
    const QString secret = parsed.params.password;
    // A password of one or two characters would blank out half the text.
    auto masked = [&secret](QString text) {
        if (secret.size() >= 3)
            text.replace(secret, QStringLiteral("****"));
        return text;
    };
    // Errors holds only the latest provider failure; entries of an earlier one are dropped.
    errors.clear();
    for (const wd::db::NativeError &e : error.errors())
        errors.emplace_back(e.hresult != 0 ? e.hresult : adoerr::Fail, e.nativeError, e.sqlState,
                            masked(e.description), providerErrorSource());
    const Error &first = errors.front();
    throw RtError(first.Number(), first.Description(), first.Source());
}

namespace {

// Whether a text is a bare table name, read by hand (it is asked of every text
// a recordset opens): blanks, then names or bracketed names joined by dots,
// then blanks, and not one of the words that start a statement. Most texts are
// told apart by their first characters; none when a character past ASCII would
// decide (a letter or a blank to the pattern), which the pattern then reads.
std::optional<bool> bareTableNameByHand(QStringView source)
{
    const auto blank = [](char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0d); };
    const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const qsizetype n = source.size();
    // Called where the text stops fitting the grammar. The end of the text or an ASCII character
    // there settles it as no name; with "año" the scan stops at "ñ", and the pattern has to
    // decide.
    const auto refused = [&](qsizetype at) -> std::optional<bool> {
        if (at < n && source[at].unicode() >= 0x80)
            return std::nullopt;
        return false;
    };
    qsizetype i = 0;
    while (i < n && blank(source[i].unicode()))
        ++i;
    const qsizetype first = i;
    while (true) {
        if (i < n && source[i] == u'[') {
            // An unclosed bracket and an empty "[]" are no names. Whatever else stands between the
            // brackets, dots and blanks included, is part of the name.
            const qsizetype close = source.indexOf(u']', i + 1);
            if (close < 0 || close == i + 1)
                return false;
            i = close + 1;
        } else if (i < n && (letter(source[i].unicode()) || source[i] == u'_' || source[i] == u'#')) {
            // The first character may be a letter, "_" or "#"; digits, "$" and "@" are taken only
            // after it.
            ++i;
            while (i < n) {
                const char16_t c = source[i].unicode();
                if (!(letter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'#' || c == u'$' || c == u'@'))
                    break;
                ++i;
            }
        } else {
            return refused(i);
        }
        // A dot demands another part: "dbo." comes back to the top at the end of the text and is
        // refused.
        if (i < n && source[i] == u'.') {
            ++i;
            continue;
        }
        break;
    }
    // In " dbo.Items " first is 1 and last is 10, so the name compared below is "dbo.Items"
    // without its blanks.
    const qsizetype last = i;
    while (i < n && blank(source[i].unicode()))
        ++i;
    // Something follows the name, so this is a statement: "select * from t" stops at "*".
    if (i != n)
        return refused(i);
    const QStringView name = source.mid(first, last - first);
    // Compared with the whole name: "select" alone is refused, while "selection", "[select]" and
    // "dbo.select" remain names.
    for (const char *keyword : {"select", "exec", "execute", "with", "use"})
        if (name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

} // namespace

bool isBareTableName(const QString &source)
{
    if (const std::optional<bool> byHand = bareTableNameByHand(source))
        return *byHand;
    // Reached only when the hand reading gave no answer. The patterns are static so that they are
    // built once.
    static const QRegularExpression name(QStringLiteral(
        R"(^\s*(\[[^\]]+\]|[A-Za-z_#][\w#$@]*)(\.(\[[^\]]+\]|[A-Za-z_#][\w#$@]*))*\s*$)"));
    static const QRegularExpression keyword(QStringLiteral(R"(^\s*(select|exec|execute|with|use)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return name.match(source).hasMatch() && !keyword.match(source).hasMatch();
}

QString ConnectionImpl::tableCommand(const QString &name)
{
    // The name is joined to the statement unquoted, so the check is what keeps other text out of
    // it. A refusal is raised as the server's own error 208, without a round trip.
    if (!isBareTableName(name))
        raiseProviderError(wd::db::DbError(wd::db::NativeError{
            208, QStringLiteral("42S02"), QStringLiteral("Invalid object name '%1'.").arg(name), wd::db::hresult::NoSuchTable}));
    return QStringLiteral("select * from ") + name.trimmed();
}

wd::db::StatementResult ConnectionImpl::execute(const QString &source, const QString &tsql,
                                                std::vector<wd::db::BoundParameter> &params)
{
    wd::db::Session &s = openSession(source);
    // A failure may have ended the transaction: what was read is forgotten.
    auto forget = qScopeGuard([] { forgetAll(); });
    try {
        wd::db::StatementResult result = s.execute(tsql, params);
        // Success cancels the general forgetting; the statement's text goes to noteStatement
        // instead.
        forget.dismiss();
        noteStatement(tsql);
        return result;
    } catch (const wd::db::DbError &e) {
        // raiseProviderError throws, so no return is needed here, and the guard runs as the
        // exception leaves.
        raiseProviderError(e);
    }
}

wd::db::StatementResult ConnectionImpl::callProcedure(const QString &source, const QString &name,
                                                      std::vector<wd::db::BoundParameter> &params)
{
    // Comes before the guard: a call on a closed connection raises without forgetting anything.
    // The guard below is never dismissed, so it runs on success as well as on failure.
    wd::db::Session &s = openSession(source);
    // A procedure may write any table.
    const auto forget = qScopeGuard([] { forgetAll(); });
    try {
        return s.callProcedure(name, params);
    } catch (const wd::db::DbError &e) {
        raiseProviderError(e);
    }
}

// The pointer is borrowed: it holds no reference and is good only while some handle keeps the
// connection alive.
const ConnectionImpl *implOf(const Connection &conn)
{
    return conn.d.get();
}

void ConnectionImpl::track(const std::shared_ptr<RecordsetImpl> &recordset)
{
    // Dead entries are swept at each addition, so a connection that stays open through many
    // statements does not collect them. Weak references let a recordset go as soon as its last
    // handle does.
    std::erase_if(recordsets, [](const std::weak_ptr<RecordsetImpl> &w) { return w.expired(); });
    recordsets.push_back(recordset);
}

void ConnectionImpl::closeRecordsets()
{
    for (const std::weak_ptr<RecordsetImpl> &w : recordsets) {
        // Only recordsets somebody still holds are cleared; the others are already gone.
        if (const auto r = w.lock())
            r->clear();
    }
    recordsets.clear();
}

} // namespace detail

long Errors::Count() const
{
    return long(d->errors.size());
}

Error Errors::Item(long index) const
{
    if (index < 0 || index >= long(d->errors.size()))
        raiseAdoError(adoerr::ItemNotFound, QStringLiteral("ADODB.Errors"));
    return d->errors[size_t(index)];
}

void Errors::Clear()
{
    d->errors.clear();
}

Connection::Connection() : d(std::make_shared<detail::ConnectionImpl>()) {}

void Connection::Open(const QString &connectionText, const QString &userId, const QString &password, int)
{
    using namespace connection_impl;
    if (d->isOpen())
        raiseAdoError(adoerr::ObjectOpen, kSource);
    // Any argument given replaces both stored credentials: Open with only a user keeps the earlier
    // text but drops an earlier password argument. With no argument at all, the text and
    // credentials of the last call serve again.
    if (!connectionText.isEmpty() || !userId.isEmpty() || !password.isEmpty()) {
        if (!connectionText.isEmpty())
            d->connectionText = connectionText;
        d->userArgument = userId;
        d->passwordArgument = password;
    }
    if (d->connectionText.trimmed().isEmpty()) {
        // Filled by hand because this error carries the ODBC provider's name as its source, which
        // raiseProviderError would not give.
        d->errors.clear();
        d->errors.emplace_back(adoerr::Fail, 0, QStringLiteral("IM002"),
                               QStringLiteral("[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified"),
                               QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"));
        const Error &e = d->errors.front();
        throw RtError(e.Number(), e.Description(), e.Source());
    }

    ConnectionText parsed = parsedConnectionText(d->connectionText);
    if (!isSqlServerProvider(parsed.provider))
        raiseAdoError(adoerr::ProviderNotFound, kSource);
    if (!d->userArgument.isEmpty())
        parsed.params.userId = d->userArgument;
    if (!d->passwordArgument.isEmpty())
        parsed.params.password = d->passwordArgument;
    // A timeout named in the text wins over the ConnectionTimeout property.
    if (!parsed.connectTimeout)
        parsed.params.connectionTimeout = d->connectionTimeout;
    // Has to come before the first provider error below, since raiseProviderError masks the
    // password it finds here.
    d->parsed = parsed;

    const std::shared_ptr<wd::db::Engine> engine = Engines::find(parsed.params.server);
    // An unknown server raises the same kind of error as one that cannot be reached. The call
    // throws, so engine is set from here on.
    if (!engine) {
        d->raiseProviderError(wd::db::DbError(wd::db::NativeError{
            17, QStringLiteral("08001"),
            QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."),
            adoerr::Fail}));
    }
    QString poolKey;
    std::unique_ptr<wd::db::Session> session;
    if (d->sessionPooling) {
        // Built after the credentials were merged, so that a session is matched by those really
        // used and not by those in the text.
        poolKey = connection_impl::poolKeyOf(d->connectionText, parsed.params);
        session = SessionPool::instance().take(poolKey, engine, parsed.params);
    }
    try {
        if (!session) {
            session = engine->createSession();
            session->open(parsed.params);
        }
        // Set for pooled sessions too, as one may still carry the timeout of its previous
        // connection.
        session->setCommandTimeout(d->commandTimeout);
    } catch (const wd::db::DbError &e) {
        d->raiseProviderError(e);
    }
    // Numbers the successful openings across the process, from 1, so a reopened connection can be
    // told from its earlier opening.
    static std::atomic<quint64> openings{0};
    // The state takes the session only now: after a failure above, the connection is still closed.
    d->session = std::move(session);
    d->opening = ++openings;
    d->inTransaction = false;
    d->poolKey = poolKey;
    // A null engine tells Close that the session is not for the pool.
    d->poolEngine = d->sessionPooling ? engine : nullptr;
}

void Connection::Close()
{
    if (!d->isOpen())
        raiseAdoError(adoerr::ObjectClosed, connection_impl::kSource);
    // Refused before anything is touched, so the recordsets stay usable and the caller can still
    // commit or roll back.
    if (d->inTransaction)
        raiseAdoError(adoerr::InTransaction, connection_impl::kSource);
    d->closeRecordsets();
    // Moved out first, so the connection already counts as closed if the close below raises.
    std::unique_ptr<wd::db::Session> session = std::move(d->session);
    const std::shared_ptr<wd::db::Engine> poolEngine = std::move(d->poolEngine);
    // Without an engine the test stops before the move, and the session is still here to be closed
    // below.
    if (poolEngine && SessionPool::instance().give(d->poolKey, poolEngine, std::move(session)))
        return;
    if (!session)
        return; // refused by the pool, which closed it
    try {
        session->close();
    } catch (const wd::db::DbError &e) {
        d->raiseProviderError(e);
    }
}

std::optional<Date> Connection::serverClock() const
{
    return d->isOpen() ? d->session->clockNow() : std::nullopt;
}

int Connection::State() const
{
    return d->isOpen() ? adStateOpen : adStateClosed;
}

QString Connection::ConnectionString() const
{
    return connectionTextWithoutSecrets(d->connectionText);
}

void Connection::setConnectionString(const QString &text)
{
    if (d->isOpen())
        raiseAdoError(adoerr::ObjectOpen, connection_impl::kSource);
    d->connectionText = text;
    // Credentials from an earlier Open would override those of the new text, so they go with the
    // old one.
    d->userArgument.clear();
    d->passwordArgument.clear();
}

QString Connection::Provider() const
{
    try {
        const QString provider = ConnectionText::parse(d->connectionText).provider;
        // An unnamed provider, or a text that does not parse, reads as MSDASQL, the ADO default,
        // although Open takes an unnamed one for SQL Server.
        return provider.isEmpty() ? QStringLiteral("MSDASQL") : provider;
    } catch (const RtError &) {
        return QStringLiteral("MSDASQL");
    }
}

Recordset Connection::Execute(const QString &commandText, long *recordsAffected, int options)
{
    using namespace connection_impl;
    d->openSession(kSource);
    const int type = commandTypeOf(options);
    const bool noRecords = options != adOptionUnspecified && (options & adExecuteNoRecords);

    std::vector<wd::db::BoundParameter> params;
    wd::db::StatementResult result;
    QString tsql = commandText;
    // Table bits are tested before the procedure bit and so win when both are given;
    // storedProcedure below follows the same order. No type, adCmdUnknown and adCmdText all run
    // the text as it stands.
    if (type & (adCmdTable | adCmdTableDirect)) {
        tsql = d->tableCommand(commandText);
        result = d->execute(kSource, tsql, params);
    } else if (type & adCmdStoredProc) {
        result = d->callProcedure(kSource, commandText, params);
    } else {
        result = d->execute(kSource, tsql, params);
    }
    if (recordsAffected)
        *recordsAffected = result.recordsAffected;

    Recordset rs;
    rs.d->connection = d;
    rs.d->source = commandText;
    rs.d->commandText = tsql;
    rs.d->storedProcedure = (type & adCmdStoredProc) && !(type & (adCmdTable | adCmdTableDirect));
    if (!noRecords) {
        rs.d->load(result);
        if (rs.d->open)
            d->track(rs.d);
    }
    return rs;
}

long Connection::BeginTrans()
{
    wd::db::Session &s = d->openSession(connection_impl::kSource);
    // Checked here so that a nested start never reaches the session and the running transaction is
    // left alone.
    if (d->inTransaction)
        raiseAdoError(adoerr::TransactionExists, providerErrorSource());
    try {
        s.beginTransaction();
    } catch (const wd::db::DbError &e) {
        d->raiseProviderError(e);
    }
    // Set only after the session accepted, so a failed start leaves the connection outside a
    // transaction.
    d->inTransaction = true;
    return 1;
}

void Connection::CommitTrans()
{
    wd::db::Session &s = d->openSession(connection_impl::kSource);
    if (!d->inTransaction)
        raiseAdoError(adoerr::NoTransaction, providerErrorSource());
    try {
        s.commitTransaction();
    } catch (const wd::db::DbError &e) {
        detail::forgetAll();
        // After a failed commit the transaction may be over or still pending. The session's answer
        // decides whether the caller can still roll back, and it has to be read before the raise.
        d->inTransaction = s.inTransaction();
        d->raiseProviderError(e);
    }
    d->inTransaction = false;
}

void Connection::RollbackTrans()
{
    wd::db::Session &s = d->openSession(connection_impl::kSource);
    if (!d->inTransaction)
        raiseAdoError(adoerr::NoTransaction, providerErrorSource());
    // Forgets on success and on failure alike: what was read inside the transaction may be rows
    // the rollback has undone.
    const auto forget = qScopeGuard([] { detail::forgetAll(); });
    try {
        s.rollbackTransaction();
    } catch (const wd::db::DbError &e) {
        d->inTransaction = s.inTransaction();
        d->raiseProviderError(e);
    }
    d->inTransaction = false;
}

bool Connection::inTransaction() const
{
    return d->isOpen() && d->inTransaction;
}

QString Connection::DefaultDatabase() const
{
    if (d->isOpen())
        return d->session->currentDatabase();
    // While closed, the answer is the database named in the text, or empty when there is none or
    // the text does not parse.
    try {
        return ConnectionText::parse(d->connectionText).params.database;
    } catch (const RtError &) {
        return {};
    }
}

void Connection::setDefaultDatabase(const QString &database)
{
    std::vector<wd::db::BoundParameter> params;
    // Goes through execute, so a closed connection and server errors raise as for any statement;
    // the name is quoted as an identifier.
    d->execute(connection_impl::kSource, QStringLiteral("Use ") + wd::db::sqlIdentifier(database), params);
}

int Connection::CommandTimeout() const
{
    return d->commandTimeout;
}

void Connection::setCommandTimeout(int seconds)
{
    if (seconds < 0)
        raiseAdoError(adoerr::InvalidArgument, connection_impl::kSource);
    // Kept for the next Open and for Command::Execute, which puts this value back after its run;
    // an open session takes it at once.
    d->commandTimeout = seconds;
    if (d->isOpen())
        d->session->setCommandTimeout(seconds);
}

int Connection::ConnectionTimeout() const
{
    return d->connectionTimeout;
}

void Connection::setConnectionTimeout(int seconds)
{
    // Only Open reads this value, so changing it on an open connection could have no effect and is
    // refused, even before the number is looked at.
    if (d->isOpen())
        raiseAdoError(adoerr::ObjectOpen, connection_impl::kSource);
    if (seconds < 0)
        raiseAdoError(adoerr::InvalidArgument, connection_impl::kSource);
    d->connectionTimeout = seconds;
}

ado::Errors Connection::Errors() const
{
    return ado::Errors(d);
}

bool Connection::SessionPooling() const
{
    return d->sessionPooling;
}

void Connection::setSessionPooling(bool pooled)
{
    // The pool key and engine are fixed by Open, so a change while open would not reach the
    // session in use.
    if (d->isOpen())
        raiseAdoError(adoerr::ObjectOpen, connection_impl::kSource);
    d->sessionPooling = pooled;
}

} // namespace wd::ado
