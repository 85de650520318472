/*
 * Keeps one ODBC connection and runs T-SQL batches, procedure calls and transactions on it. A
 * batch goes either to the connection's dialect or through the optional translator; both ways,
 * like procedure calls, come down to one routine that allocates a statement, binds, executes,
 * reads the results in full and writes outputs back. The connected and in-transaction flags are
 * the shared state: they guard the operations and tell closing what to undo. Transactions are made
 * by switching autocommit off and back on.
 */
#include "platform/db/odbc/odbc_session.h"

#include "platform/db/odbc/odbc_connection_text.h"
#include "platform/db/odbc/odbc_errors.h"
#include "platform/db/odbc/odbc_parameters.h"
#include "platform/db/odbc/odbc_results.h"

#include <sqlucode.h>

#include <cstdint>
#include <optional>

namespace wd::db::odbc {

namespace odbc_session {
namespace {

// ODBC passes integer attributes in the pointer argument itself; the driver takes the value and
// does not follow it.
SQLPOINTER integerAttribute(SQLULEN value)
{
    return reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(value));
}

} // namespace
} // namespace odbc_session

OdbcSession::OdbcSession(std::shared_ptr<Environment> environment, OdbcOptions options)
    : m_environment(std::move(environment)), m_options(std::move(options))
{
}

OdbcSession::~OdbcSession()
{
    close();
}

// Closes any earlier connection first, rolling back its open transaction, so a session can be
// opened again. If connecting or the dialect's start fails, the session ends up closed.
void OdbcSession::open(const ConnectionParams &params)
{
    close();
    SQLHANDLE dbc = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_environment->get(), &dbc)))
        throw odbcError(SQL_HANDLE_ENV, m_environment->get(), m_options, Phase::Connect,
                        QStringLiteral("O gestor ODBC não abriu uma nova ligação."));
    m_dbc = Handle(SQL_HANDLE_DBC, dbc);
    // Has to be set before connecting to have any effect. A negative timeout becomes 0, which in
    // ODBC means waiting without limit. The result is ignored, so a driver lacking this attribute
    // can still connect.
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                       odbc_session::integerAttribute(SQLULEN(qMax(0, params.connectionTimeout))), SQL_IS_UINTEGER);

    QString text = buildConnectionText(params, m_options);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, sqlText(text), SQLSMALLINT(text.size()), nullptr, 0, &outLength,
                                           SQL_DRIVER_NOPROMPT);
    // The text holds the password: not left in memory longer than needed.
    text.fill(QChar(0));
    if (!SQL_SUCCEEDED(rc)) {
        // The error is built before the handle is released, because the diagnostics belong to the
        // handle.
        DbError error = odbcError(SQL_HANDLE_DBC, dbc, m_options, Phase::Connect,
                                  QStringLiteral("Não foi possível ligar ao servidor."));
        m_dbc.reset();
        throw error;
    }
    // Set before the dialect starts: its opened() may run statements, and run() refuses them while
    // this flag is false.
    m_connected = true;
    m_inTransaction = false;
    m_database = params.database;
    if (m_options.dialect) {
        try {
            m_dialect = m_options.dialect();
            m_dialect->opened(driverRunner(), *this);
        } catch (...) {
            close();
            throw;
        }
    }
}

// The runner goes straight to run(), past the dialect and the translator, so a dialect can use it
// without calling itself. It holds a bare pointer to the session and must not be used after the
// session is gone.
OdbcDialect::Runner OdbcSession::driverRunner()
{
    return [this](const QString &text, std::vector<BoundParameter> &params) { return run(text, params); };
}

// Does nothing without a handle, so it may be called repeatedly. ODBC failures are ignored here,
// as the destructor also comes this way. The dialect is destroyed last, when the connection is
// already down, so its destructor cannot run statements.
void OdbcSession::close()
{
    if (!m_dbc)
        return;
    if (m_connected) {
        // A connection cannot be dropped with its transaction open.
        if (m_inTransaction)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), SQL_ROLLBACK);
        SQLDisconnect(m_dbc.get());
    }
    m_dbc.reset();
    m_connected = false;
    m_inTransaction = false;
    m_dialect.reset();
}

// Looks only at the session's own flag; a connection dropped by the server shows up when the next
// statement fails.
void OdbcSession::requireOpen() const
{
    if (!m_connected)
        throw engineError(hresult::ConnectionFailure, QStringLiteral("A ligação à base de dados não está aberta."),
                          QStringLiteral("08003"));
}

StatementResult OdbcSession::execute(const QString &tsql, std::vector<BoundParameter> &params)
{
    requireOpen();
    if (m_dialect)
        return m_dialect->execute(tsql, params, driverRunner(), *this);
    const QString text = m_options.statementTranslator ? m_options.statementTranslator(tsql) : tsql;
    return run(text, params);
}

// Skips both the dialect and the translator. The text is built first, so a bad name is reported
// even when the session is closed.
StatementResult OdbcSession::callProcedure(const QString &name, std::vector<BoundParameter> &params)
{
    return run(procedureCallText(name, params), params);
}

// Texts go with their length: a NUL inside a literal is part of it, not the end of the statement.
StatementResult OdbcSession::run(const QString &text, std::vector<BoundParameter> &params)
{
    requireOpen();
    SQLHANDLE h = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc.get(), &h)))
        throw odbcError(SQL_HANDLE_DBC, m_dbc.get(), m_options, Phase::Statement,
                        QStringLiteral("O controlador ODBC não abriu uma nova instrução."));
    // Declared before the binding, so the binding is destroyed first on leaving. Both live until
    // the results are read and the outputs written back.
    const Handle stmt(SQL_HANDLE_STMT, h);
    // Read anew for each statement, so a changed timeout applies from the next one. Its result is
    // ignored: a driver without query timeouts still runs the statement.
    SQLSetStmtAttrW(h, SQL_ATTR_QUERY_TIMEOUT, odbc_session::integerAttribute(SQLULEN(m_commandTimeout)),
                    SQL_IS_UINTEGER);

    std::optional<ParameterBinding> binding;
    SQLRETURN rc;
    if (params.empty()) {
        // A batch without parameters goes as it stands: prepared, SQL Server
        // would run it inside a procedure of its own, where "Use" and "#"
        // tables end with the call instead of living on the connection.
        rc = SQLExecDirectW(h, sqlText(text), SQLINTEGER(text.size()));
    } else {
        rc = SQLPrepareW(h, sqlText(text), SQLINTEGER(text.size()));
        if (!SQL_SUCCEEDED(rc))
            throw odbcError(SQL_HANDLE_STMT, h, m_options, Phase::Statement,
                            QStringLiteral("A instrução não pôde ser preparada."));
        // Built in place because a binding cannot be copied, and kept outside this block because
        // the driver writes outputs into its buffers while results are read.
        binding.emplace(h, params, m_options);
        rc = SQLExecute(h);
    }
    // SQL_NO_DATA is no failure: it is what an UPDATE or DELETE that matched no row returns.
    if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc))
        throw odbcError(SQL_HANDLE_STMT, h, m_options, Phase::Statement,
                        QStringLiteral("A instrução falhou sem diagnóstico do controlador."));
    StatementResult result = readAllResults(h, rc, m_options);
    // Must follow the reading of all results. If that reading throws, the caller's parameters keep
    // the values they had.
    if (binding)
        binding->writeBack(params);
    return result;
}

// ODBC has no call to begin a transaction: with autocommit off, the next statement starts one,
// which lasts until SQLEndTran.
void OdbcSession::setAutocommit(bool on)
{
    const SQLRETURN rc = SQLSetConnectAttrW(m_dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                            odbc_session::integerAttribute(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                            SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc))
        throw odbcError(SQL_HANDLE_DBC, m_dbc.get(), m_options, Phase::Statement,
                        QStringLiteral("O modo de transacção da ligação não pôde ser mudado."));
}

void OdbcSession::beginTransaction()
{
    requireOpen();
    if (m_inTransaction)
        throw engineError(hresult::TransactionExists, QStringLiteral("Já existe uma transacção aberta nesta ligação."),
                          QStringLiteral("25000"));
    // The flag is set only once the switch succeeded, so a failure leaves the session outside a
    // transaction.
    setAutocommit(false);
    m_inTransaction = true;
}

void OdbcSession::commitTransaction()
{
    endTransaction(SQL_COMMIT);
}

void OdbcSession::rollbackTransaction()
{
    endTransaction(SQL_ROLLBACK);
}

// Shared end of commit and rollback. Either way the session leaves the transaction state, also
// when the driver reports a failure.
void OdbcSession::endTransaction(SQLSMALLINT completion)
{
    requireOpen();
    if (!m_inTransaction)
        throw engineError(hresult::NoTransaction, QStringLiteral("Não existe nenhuma transacção aberta nesta ligação."),
                          QStringLiteral("25000"));
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), completion);
    if (!SQL_SUCCEEDED(rc)) {
        // Taken before the calls below, which use the same handle and would replace its
        // diagnostics.
        DbError error = odbcError(SQL_HANDLE_DBC, m_dbc.get(), m_options, Phase::Statement,
                                  QStringLiteral("A transacção não pôde ser terminada."));
        // A commit that failed leaves nothing half written.
        if (completion == SQL_COMMIT)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), SQL_ROLLBACK);
        m_inTransaction = false;
        // Called directly, not through setAutocommit(), whose exception would take the place of
        // the original error.
        SQLSetConnectAttrW(m_dbc.get(), SQL_ATTR_AUTOCOMMIT, odbc_session::integerAttribute(SQL_AUTOCOMMIT_ON),
                           SQL_IS_UINTEGER);
        throw error;
    }
    // Cleared before autocommit returns: if that switch throws, the transaction has still ended.
    m_inTransaction = false;
    setAutocommit(true);
}

// Asks the driver first, because a "Use" in a batch can change the database after opening. When
// the driver gives no name, or the session is closed, the answer is the database of the last
// successful connection.
QString OdbcSession::currentDatabase() const
{
    if (m_connected) {
        SQLWCHAR buffer[256] = {};
        SQLINTEGER bytes = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttrW(m_dbc.get(), SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &bytes))) {
            // The length is in bytes; at most 255 characters are taken, and anything from the
            // first NUL on is cut.
            const qsizetype chars = qMin<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1);
            QString name = fromSqlText(buffer, chars);
            const qsizetype nul = name.indexOf(QChar(0));
            if (nul >= 0)
                name.truncate(nul);
            if (!name.isEmpty())
                return name;
        }
    }
    return m_database;
}

void OdbcSession::setCommandTimeout(int seconds)
{
    // 0 means no time limit in ODBC, and negative values are taken as 0.
    m_commandTimeout = qMax(0, seconds);
}

} // namespace wd::db::odbc
