/*
 * Drains an executed statement into memory: each result with columns becomes a buffered row set,
 * and the counts of the others are added up. For a row set the columns are described first, since
 * the kind found for each column decides how its values are fetched. Rows are then read to the end
 * before the statement moves on to its next result. A driver failure on the way is thrown with the
 * statement's diagnostics, and what had been read is dropped.
 */
#include "platform/db/odbc/odbc_results.h"

#include "platform/db/odbc/odbc_errors.h"
#include "platform/db/odbc/odbc_handles.h"
#include "platform/db/odbc/odbc_types.h"
#include "platform/db/odbc/odbc_values.h"

#include <sqlext.h>
#include <sqlucode.h>

namespace wd::db::odbc {

namespace odbc_results {
namespace {

// Call it right after the failing ODBC call: the next call on the statement replaces its
// diagnostics.
[[noreturn]] void raiseResultError(SQLHSTMT stmt, const OdbcOptions &options)
{
    throw odbcError(SQL_HANDLE_STMT, stmt, options, Phase::Statement,
                    QStringLiteral("O controlador ODBC não devolveu o resultado."));
}

// An attribute the driver does not supply gives an empty string, not an error. The length comes
// back in bytes, so 12 bytes are 6 characters with a two-byte SQLWCHAR; longer texts are cut to
// 511.
QString textAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field)
{
    SQLWCHAR buffer[512] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, field, buffer, sizeof buffer, &bytes, nullptr)))
        return {};
    const qsizetype chars = qMin<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1);
    QString text = fromSqlText(buffer, chars);
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

SQLLEN numericAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLLEN fallback)
{
    SQLLEN value = fallback;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, field, nullptr, 0, nullptr, &value)))
        return fallback;
    return value;
}

// Name, type and size are required, and failing to get them throws. The other attributes are
// optional and fall back to empty or unknown.
DriverColumn describeColumn(SQLHSTMT stmt, SQLUSMALLINT column, const OdbcOptions &options)
{
    DriverColumn c;
    SQLWCHAR name[512] = {};
    SQLSMALLINT nameLength = 0;
    if (!SQL_SUCCEEDED(SQLDescribeColW(stmt, column, name, SQLSMALLINT(std::size(name)), &nameLength, &c.sqlType,
                                       &c.columnSize, &c.decimalDigits, &c.nullable)))
        raiseResultError(stmt, options);
    // This length is in characters, unlike the byte count in textAttribute(), so it is not
    // divided.
    c.name = fromSqlText(name, qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
    c.typeName = textAttribute(stmt, column, SQL_DESC_TYPE_NAME);
    c.baseTable = textAttribute(stmt, column, SQL_DESC_BASE_TABLE_NAME);
    c.baseColumn = textAttribute(stmt, column, SQL_DESC_BASE_COLUMN_NAME);
    c.autoUniqueValue = numericAttribute(stmt, column, SQL_DESC_AUTO_UNIQUE_VALUE, SQL_FALSE) == SQL_TRUE;
    c.updatable = numericAttribute(stmt, column, SQL_DESC_UPDATABLE, SQL_ATTR_READWRITE_UNKNOWN);
    return c;
}

std::unique_ptr<ResultSet> readRowSet(SQLHSTMT stmt, SQLSMALLINT columnCount, const OdbcOptions &options)
{
    std::vector<ColumnInfo> columns;
    std::vector<ValueKind> kinds;
    columns.reserve(size_t(columnCount));
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columnCount); ++i) {
        columns.push_back(columnInfoFor(describeColumn(stmt, i, options)));
        // Must run before the kind is chosen, so that a type changed by the translator also
        // changes how the values are read.
        if (options.columnTranslator)
            options.columnTranslator(columns.back());
        kinds.push_back(valueKindFor(columns.back().type));
    }
    std::vector<std::vector<wd::Variant>> rows;
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            raiseResultError(stmt, options);
        std::vector<wd::Variant> row;
        row.reserve(kinds.size());
        // In column order: drivers need not allow SQLGetData in any other.
        for (SQLUSMALLINT i = 0; i < SQLUSMALLINT(kinds.size()); ++i)
            row.push_back(readColumnValue(stmt, SQLUSMALLINT(i + 1), kinds[i], options));
        rows.push_back(std::move(row));
    }
    return std::make_unique<BufferedResultSet>(std::move(columns), std::move(rows));
}

} // namespace
} // namespace odbc_results

BufferedResultSet::BufferedResultSet(std::vector<ColumnInfo> columns, std::vector<std::vector<wd::Variant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

// Moves the row out instead of copying it, so each row can be fetched once and there is no way
// back. At the end it returns false and leaves the caller's row as it was.
bool BufferedResultSet::fetch(std::vector<wd::Variant> &row)
{
    if (m_next >= m_rows.size())
        return false;
    row = std::move(m_rows[m_next]);
    m_rows[m_next].clear();
    ++m_next;
    return true;
}

// Starts from the execution's own return code and then follows SQLMoreResults until no result is
// left. A SELECT, an UPDATE of 3 rows and one of 2 give one row set and 5 records affected.
StatementResult readAllResults(SQLHSTMT stmt, SQLRETURN executeResult, const OdbcOptions &options)
{
    StatementResult result;
    SQLRETURN rc = executeResult;
    for (;;) {
        // Only the execution's code can be SQL_NO_DATA here; from SQLMoreResults it ends the loop
        // below.
        if (rc != SQL_NO_DATA) {
            SQLSMALLINT columnCount = 0;
            if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &columnCount)))
                odbc_results::raiseResultError(stmt, options);
            if (columnCount > 0) {
                result.resultSets.push_back(odbc_results::readRowSet(stmt, columnCount, options));
            } else {
                SQLLEN count = -1;
                // A negative count means the driver does not know it, and is left out. The qMax
                // makes a still negative total start from zero.
                if (SQL_SUCCEEDED(SQLRowCount(stmt, &count)) && count >= 0)
                    result.recordsAffected = qMax<long>(result.recordsAffected, 0) + long(count);
            }
        } else {
            // An UPDATE or DELETE that met no row.
            result.recordsAffected = qMax<long>(result.recordsAffected, 0);
        }
        rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            break;
        // An error raised by a later statement of the batch appears here, even though the
        // execution itself succeeded.
        if (!SQL_SUCCEEDED(rc))
            odbc_results::raiseResultError(stmt, options);
    }
    return result;
}

} // namespace wd::db::odbc
