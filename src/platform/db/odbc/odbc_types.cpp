#include "platform/db/odbc/odbc_types.h"

#include <sqlext.h>
#include <sqlucode.h>

namespace wd::db::odbc {

namespace odbc_types {
namespace {

struct NamedType {
    const char *name;
    AdoType type;
};

constexpr NamedType namedTypes[] = {
    {"money", AdoType::Currency},        {"smallmoney", AdoType::Currency},
    {"decimal", AdoType::Numeric},       {"numeric", AdoType::Numeric},
    {"datetime", AdoType::DBTimeStamp},  {"smalldatetime", AdoType::DBTimeStamp},
    {"datetime2", AdoType::DBTimeStamp}, {"date", AdoType::DBDate},
    {"time", AdoType::DBTime},           {"bit", AdoType::Boolean},
    {"tinyint", AdoType::UnsignedTinyInt}, {"smallint", AdoType::SmallInt},
    {"int", AdoType::Integer},           {"integer", AdoType::Integer},
    {"bigint", AdoType::BigInt},         {"real", AdoType::Single},
    {"float", AdoType::Double},          {"double", AdoType::Double},
    {"char", AdoType::Char},             {"varchar", AdoType::VarChar},
    {"text", AdoType::LongVarChar},      {"nchar", AdoType::WChar},
    {"nvarchar", AdoType::VarWChar},     {"sysname", AdoType::VarWChar},
    {"ntext", AdoType::LongVarWChar},    {"xml", AdoType::LongVarWChar},
    {"binary", AdoType::Binary},         {"varbinary", AdoType::VarBinary},
    {"image", AdoType::LongVarBinary},   {"blob", AdoType::LongVarBinary},
    {"uniqueidentifier", AdoType::GUID}, {"sql_variant", AdoType::Variant},
};

AdoType adoTypeForSqlType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_CHAR: return AdoType::Char;
    case SQL_VARCHAR: return AdoType::VarChar;
    case SQL_LONGVARCHAR: return AdoType::LongVarChar;
    case SQL_WCHAR: return AdoType::WChar;
    case SQL_WVARCHAR: return AdoType::VarWChar;
    case SQL_WLONGVARCHAR: return AdoType::LongVarWChar;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return AdoType::Numeric;
    case SQL_INTEGER: return AdoType::Integer;
    case SQL_SMALLINT: return AdoType::SmallInt;
    case SQL_TINYINT: return AdoType::UnsignedTinyInt;
    case SQL_BIGINT: return AdoType::BigInt;
    case SQL_REAL: return AdoType::Single;
    case SQL_FLOAT:
    case SQL_DOUBLE: return AdoType::Double;
    case SQL_BIT: return AdoType::Boolean;
    case SQL_TYPE_DATE:
    case SQL_DATE: return AdoType::DBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return AdoType::DBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return AdoType::DBTimeStamp;
    case SQL_BINARY: return AdoType::Binary;
    case SQL_VARBINARY: return AdoType::VarBinary;
    case SQL_LONGVARBINARY: return AdoType::LongVarBinary;
    case SQL_GUID: return AdoType::GUID;
    default: return AdoType::VarWChar;
    }
}

bool isLong(AdoType t)
{
    return t == AdoType::LongVarChar || t == AdoType::LongVarWChar || t == AdoType::LongVarBinary;
}

bool isVariableLength(AdoType t)
{
    return t == AdoType::VarChar || t == AdoType::VarWChar || t == AdoType::VarBinary || t == AdoType::Variant
           || isLong(t);
}

int definedSizeFor(AdoType t, SQLULEN columnSize)
{
    switch (t) {
    case AdoType::Currency: return 8;
    case AdoType::Numeric: return 19;
    case AdoType::DBTimeStamp: return 16;
    case AdoType::DBDate: return 6;
    case AdoType::DBTime: return 6;
    case AdoType::Boolean: return 2;
    case AdoType::UnsignedTinyInt: return 1;
    case AdoType::SmallInt: return 2;
    case AdoType::Integer: return 4;
    case AdoType::BigInt: return 8;
    case AdoType::Single: return 4;
    case AdoType::Double: return 8;
    case AdoType::GUID: return 16;
    case AdoType::LongVarChar:
    case AdoType::LongVarBinary: return 2147483647;
    case AdoType::LongVarWChar: return 1073741823;
    default: return columnSize > 2147483647u ? 2147483647 : int(columnSize);
    }
}

int precisionFor(AdoType t, SQLULEN columnSize)
{
    switch (t) {
    case AdoType::Currency: return 19;
    case AdoType::Numeric: return int(qMin<SQLULEN>(columnSize, 38));
    case AdoType::UnsignedTinyInt: return 3;
    case AdoType::SmallInt: return 5;
    case AdoType::Integer: return 10;
    case AdoType::BigInt: return 19;
    case AdoType::Single: return 7;
    case AdoType::Double: return 15;
    case AdoType::DBTimeStamp: return 23;
    default: return 0;
    }
}

} // namespace
} // namespace odbc_types

QString baseTypeName(const QString &typeName)
{
    QString name = typeName.trimmed().toLower();
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren >= 0)
        name.truncate(paren);
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    if (space >= 0)
        name.truncate(space);
    return name.trimmed();
}

AdoType adoTypeFor(const QString &typeName, SQLSMALLINT sqlType, SQLULEN columnSize)
{
    const QString name = baseTypeName(typeName);
    // SQL Server's timestamp is a row version (binary); elsewhere it is a date.
    if (name == QLatin1String("timestamp") || name == QLatin1String("rowversion"))
        return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY ? AdoType::Binary : AdoType::DBTimeStamp;
    AdoType type = odbc_types::adoTypeForSqlType(sqlType);
    for (const auto &named : odbc_types::namedTypes) {
        if (name == QLatin1String(named.name)) {
            type = named.type;
            break;
        }
    }
    // varchar(max), nvarchar(max) and varbinary(max) behave as the long types.
    const bool longForm = sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR || sqlType == SQL_LONGVARBINARY
                          || columnSize > 8000;
    if (longForm && type == AdoType::VarChar)
        return AdoType::LongVarChar;
    if (longForm && type == AdoType::VarWChar)
        return AdoType::LongVarWChar;
    if (longForm && type == AdoType::VarBinary)
        return AdoType::LongVarBinary;
    return type;
}

ColumnInfo columnInfoFor(const DriverColumn &column)
{
    ColumnInfo info;
    info.name = column.name;
    info.type = adoTypeFor(column.typeName, column.sqlType, column.columnSize);
    info.definedSize = odbc_types::definedSizeFor(info.type, column.columnSize);
    info.precision = odbc_types::precisionFor(info.type, column.columnSize);
    if (info.type == AdoType::Currency)
        info.numericScale = 4;
    else if (info.type == AdoType::Numeric)
        info.numericScale = column.decimalDigits;
    info.baseTable = column.baseTable;
    info.baseColumn = column.baseTable.isEmpty() ? QString() : column.baseColumn;
    info.isIdentity = column.autoUniqueValue || column.typeName.contains(QLatin1String("identity"), Qt::CaseInsensitive);
    info.isKey = info.isIdentity;

    if (info.isIdentity) {
        // The program recognises the identity column by these attributes alone.
        info.attributes = fieldattr::Fixed;
        return info;
    }
    int attributes = 0;
    if (odbc_types::isLong(info.type))
        attributes |= fieldattr::IsLong | fieldattr::MayDefer;
    else if (!odbc_types::isVariableLength(info.type))
        attributes |= fieldattr::Fixed;
    if (column.nullable == SQL_NULLABLE)
        attributes |= fieldattr::IsNullable | fieldattr::MayBeNull;
    else if (column.nullable == SQL_NULLABLE_UNKNOWN)
        attributes |= fieldattr::MayBeNull;
    if (column.updatable == SQL_ATTR_WRITE)
        attributes |= fieldattr::Updatable;
    else if (column.updatable == SQL_ATTR_READWRITE_UNKNOWN)
        attributes |= fieldattr::UnknownUpdatable;
    // Exactly Fixed means identity to the program; no other column may look so.
    if (attributes == fieldattr::Fixed)
        attributes |= fieldattr::UnknownUpdatable;
    info.attributes = attributes;
    return info;
}

ValueKind valueKindFor(AdoType type)
{
    switch (type) {
    case AdoType::Currency: return ValueKind::Currency;
    case AdoType::Numeric:
    case AdoType::Decimal: return ValueKind::Decimal;
    case AdoType::Date:
    case AdoType::DBDate:
    case AdoType::DBTime:
    case AdoType::DBTimeStamp: return ValueKind::Date;
    case AdoType::Boolean: return ValueKind::Boolean;
    case AdoType::TinyInt:
    case AdoType::SmallInt: return ValueKind::SmallInt;
    case AdoType::Integer: return ValueKind::Long;
    case AdoType::UnsignedTinyInt: return ValueKind::Byte;
    case AdoType::BigInt: return ValueKind::BigInt;
    case AdoType::Single: return ValueKind::Single;
    case AdoType::Double: return ValueKind::Double;
    case AdoType::Binary:
    case AdoType::VarBinary:
    case AdoType::LongVarBinary: return ValueKind::Bytes;
    case AdoType::GUID: return ValueKind::Guid;
    default: return ValueKind::Text;
    }
}

} // namespace wd::db::odbc
