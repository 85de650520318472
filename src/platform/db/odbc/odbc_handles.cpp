/*
 * Owns ODBC handles and reads the diagnostics left on them. A Handle frees what it holds when it
 * is reset, assigned to or destroyed, and a move empties its source, so that one handle is not
 * freed twice. readDiagnostics copies the records out, so they outlast the handle they came from.
 */
#include "platform/db/odbc/odbc_handles.h"

#include "platform/db/odbc/odbc_errors.h"

namespace wd::db::odbc {

Handle &Handle::operator=(Handle &&other) noexcept
{
    // Moving a Handle onto itself would otherwise free it and leave it empty.
    if (this != &other) {
        // The old handle must go before m_type changes, since it is freed by its own type.
        reset();
        m_type = other.m_type;
        m_handle = other.m_handle;
        other.m_handle = SQL_NULL_HANDLE;
    }
    return *this;
}

void Handle::reset()
{
    if (m_handle != SQL_NULL_HANDLE)
        SQLFreeHandle(m_type, m_handle);
    m_handle = SQL_NULL_HANDLE;
}

Environment::Environment()
{
    // Session marks and locks live on a physical connection: a pooled
    // connection handed to another session would carry them along.
    SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(SQL_CP_OFF), SQL_IS_UINTEGER);
    SQLHANDLE env = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw DbError(NativeError{0, QStringLiteral("HY000"),
                                  QStringLiteral("O gestor de controladores ODBC não está disponível."),
                                  hresult::ConnectionFailure});
    m_env = Handle(SQL_HANDLE_ENV, env);
    // ODBC wants the version set before a connection is allocated from the environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLSetEnvAttr(env, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(SQL_CP_OFF), SQL_IS_UINTEGER);
}

std::vector<DiagRecord> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<DiagRecord> records;
    if (handle == SQL_NULL_HANDLE)
        return records;
    // Records count from 1; the call that finds no further record fails the success test and ends
    // the loop.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                      SQLSMALLINT(message.size()), &length);
        // The length leaves out the closing NUL, so a message of 1024 characters no longer fits in
        // 1024 places. One of 1500 gets a buffer of 1501, and the same record is read again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        DiagRecord record;
        record.sqlState = fromSqlText(state, 5);
        record.nativeError = native;
        // At most the buffer less its closing NUL is taken, even if the driver reports a greater
        // length.
        record.message = fromSqlText(message.data(), qMin<qsizetype>(length, qsizetype(message.size()) - 1));
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace wd::db::odbc
