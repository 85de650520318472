#pragma once

// What a result column is, from what the driver describes: SQL Server's type
// names decide (money is a decimal to ODBC but Currency to ADO), the ODBC
// type is the fallback for names the table does not know.

#include "platform/db/engine.h"

#include <sql.h>
#include <sqlext.h>

#include <QString>

namespace wd::db::odbc {

struct DriverColumn {
    QString name;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
    QString typeName;             // SQL_DESC_TYPE_NAME: "money", "int identity", "varchar"
    QString baseTable;
    QString baseColumn;
    bool autoUniqueValue = false; // SQL_DESC_AUTO_UNIQUE_VALUE
    SQLLEN updatable = SQL_ATTR_READWRITE_UNKNOWN;
};

// How a value travels between the driver and a Variant.
enum class ValueKind { Text, Guid, Currency, Decimal, Date, Boolean, SmallInt, Long, Byte, BigInt, Single, Double, Bytes };

// "Numeric() Identity" -> "numeric"; "money text" -> "money".
QString baseTypeName(const QString &typeName);

AdoType adoTypeFor(const QString &typeName, SQLSMALLINT sqlType, SQLULEN columnSize);
ColumnInfo columnInfoFor(const DriverColumn &column);
ValueKind valueKindFor(AdoType type);

} // namespace wd::db::odbc
