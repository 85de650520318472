#pragma once

// Owning wrappers of ODBC handles, text conversion between QString and the
// driver manager's UTF-16, and the reading of diagnostic records.

#include <sql.h>
#include <sqlext.h>

#include <QString>

#include <vector>

namespace wd::db::odbc {

class Handle {
public:
    Handle() = default;
    Handle(SQLSMALLINT type, SQLHANDLE handle) : m_type(type), m_handle(handle) {}
    ~Handle() { reset(); }
    Handle(Handle &&other) noexcept : m_type(other.m_type), m_handle(other.m_handle) { other.m_handle = SQL_NULL_HANDLE; }
    Handle &operator=(Handle &&other) noexcept;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }
    void reset();

private:
    SQLSMALLINT m_type = SQL_HANDLE_ENV;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// The process-wide environment all sessions of an engine share.
class Environment {
public:
    Environment(); // DbError when the driver manager cannot give one
    SQLHENV get() const { return m_env.get(); }

private:
    Handle m_env;
};

struct DiagRecord {
    QString sqlState;
    long nativeError = 0;
    QString message;
};

std::vector<DiagRecord> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

inline SQLWCHAR *sqlText(const QString &text)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<ushort *>(text.utf16()));
}

inline QString fromSqlText(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

} // namespace wd::db::odbc
