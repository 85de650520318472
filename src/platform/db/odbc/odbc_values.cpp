#include "platform/db/odbc/odbc_values.h"

#include "platform/db/odbc/odbc_errors.h"
#include "platform/db/odbc/odbc_handles.h"

#include <sqlucode.h>

#include <cmath>
#include <vector>

namespace wd::db::odbc {

namespace odbc_values {
namespace {

// ".5" and "-.5" as some drivers write them; the parsers want a digit first.
QString withLeadingZero(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-.")) || text.startsWith(QLatin1String("+.")))
        text.insert(1, QLatin1Char('0'));
    return text;
}

[[noreturn]] void raiseFetchError(SQLHSTMT stmt, const OdbcOptions &options)
{
    throw odbcError(SQL_HANDLE_STMT, stmt, options, Phase::Statement,
                    QStringLiteral("O controlador ODBC não devolveu o valor de uma coluna."));
}

[[noreturn]] void raiseConversion(const QString &text, const char *typeName)
{
    throw engineError(hresult::CannotConvert,
                      QStringLiteral("O valor \"%1\" não é um %2 válido.").arg(text, QLatin1String(typeName)),
                      QStringLiteral("22018"));
}

// Short values (numbers as text): one call is enough.
std::optional<QString> readShortText(SQLHSTMT stmt, SQLUSMALLINT column, const OdbcOptions &options)
{
    char buffer[128] = {};
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
    if (!SQL_SUCCEEDED(rc))
        raiseFetchError(stmt, options);
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return QString::fromLatin1(buffer);
}

// Most texts are short: a first piece on the stack, then pieces of the
// configured size for what is longer.
std::optional<QString> readLongText(SQLHSTMT stmt, SQLUSMALLINT column, const OdbcOptions &options)
{
    constexpr qsizetype FirstPieceChars = 256;
    const qsizetype chunkChars = qMax(16, options.fetchChunkBytes / int(sizeof(SQLWCHAR)));
    SQLWCHAR first[FirstPieceChars + 1];
    std::vector<SQLWCHAR> heap;
    SQLWCHAR *buffer = first;
    qsizetype pieceChars = qMin(FirstPieceChars, chunkChars);
    QString text;
    for (;;) {
        const SQLLEN bufferBytes = SQLLEN((pieceChars + 1) * qsizetype(sizeof(SQLWCHAR)));
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, bufferBytes, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            raiseFetchError(stmt, options);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const bool truncated = indicator == SQL_NO_TOTAL || indicator > bufferBytes - SQLLEN(sizeof(SQLWCHAR));
        if (!truncated) {
            text += odbc::fromSqlText(buffer, qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR))));
            break;
        }
        text += odbc::fromSqlText(buffer, pieceChars);
        if (heap.empty()) {
            heap.resize(size_t(chunkChars) + 1);
            buffer = heap.data();
            pieceChars = chunkChars;
        }
    }
    return text;
}

std::optional<QByteArray> readBytes(SQLHSTMT stmt, SQLUSMALLINT column, const OdbcOptions &options)
{
    QByteArray buffer(qMax(64, options.fetchChunkBytes), Qt::Uninitialized);
    QByteArray bytes;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_BINARY, buffer.data(), buffer.size(), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            raiseFetchError(stmt, options);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        if (indicator == SQL_NO_TOTAL || indicator > buffer.size()) {
            bytes += buffer;
            continue;
        }
        bytes += buffer.left(qsizetype(indicator));
        break;
    }
    return bytes;
}

template <typename T>
std::optional<T> readFixed(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, const OdbcOptions &options)
{
    T value{};
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, column, cType, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(rc))
        raiseFetchError(stmt, options);
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

} // namespace
} // namespace odbc_values

std::optional<wd::Currency> currencyFromDriverText(const QString &text)
{
    const QString plain = odbc_values::withLeadingZero(text);
    if (auto exact = wd::Currency::parse(plain))
        return exact;
    bool ok = false;
    const double d = plain.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return wd::Currency::fromDouble(d);
}

std::optional<wd::Decimal> decimalFromDriverText(const QString &text)
{
    const QString plain = odbc_values::withLeadingZero(text);
    if (auto exact = wd::Decimal::parse(plain))
        return exact;
    bool ok = false;
    const double d = plain.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return wd::Decimal::fromDouble(d);
}

wd::Date dateFromTimestamp(const SQL_TIMESTAMP_STRUCT &ts)
{
    const QDate day(ts.year, ts.month, ts.day);
    const QTime time(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000));
    return wd::Date::fromDate(day, time);
}

SQL_TIMESTAMP_STRUCT timestampFromDate(const wd::Date &date)
{
    const QDate day = date.date();
    const QTime time = date.time();
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = SQLSMALLINT(day.year());
    ts.month = SQLUSMALLINT(day.month());
    ts.day = SQLUSMALLINT(day.day());
    ts.hour = SQLUSMALLINT(time.hour());
    ts.minute = SQLUSMALLINT(time.minute());
    ts.second = SQLUSMALLINT(time.second());
    ts.fraction = SQLUINTEGER(time.msec()) * 1000000u;
    return ts;
}

QString withGuidBraces(const QString &guid)
{
    const QString trimmed = guid.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('{')))
        return trimmed;
    return QLatin1Char('{') + trimmed.toUpper() + QLatin1Char('}');
}

wd::Variant readColumnValue(SQLHSTMT stmt, SQLUSMALLINT column, ValueKind kind, const OdbcOptions &options)
{
    using namespace odbc_values;
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Guid: {
        const auto text = readLongText(stmt, column, options);
        if (!text)
            return wd::Variant::null();
        return kind == ValueKind::Guid ? wd::Variant(withGuidBraces(*text)) : wd::Variant(*text);
    }
    case ValueKind::Currency: {
        const auto text = readShortText(stmt, column, options);
        if (!text)
            return wd::Variant::null();
        const auto value = currencyFromDriverText(*text);
        if (!value)
            raiseConversion(*text, "money");
        return wd::Variant(*value);
    }
    case ValueKind::Decimal: {
        const auto text = readShortText(stmt, column, options);
        if (!text)
            return wd::Variant::null();
        const auto value = decimalFromDriverText(*text);
        if (!value)
            raiseConversion(*text, "numeric");
        return wd::Variant(*value);
    }
    case ValueKind::Date: {
        const auto ts = readFixed<SQL_TIMESTAMP_STRUCT>(stmt, column, SQL_C_TYPE_TIMESTAMP, options);
        return ts ? wd::Variant(dateFromTimestamp(*ts)) : wd::Variant::null();
    }
    case ValueKind::Boolean: {
        const auto v = readFixed<unsigned char>(stmt, column, SQL_C_BIT, options);
        return v ? wd::Variant(*v != 0) : wd::Variant::null();
    }
    case ValueKind::SmallInt: {
        const auto v = readFixed<SQLSMALLINT>(stmt, column, SQL_C_SSHORT, options);
        return v ? wd::Variant::fromInteger(qint16(*v)) : wd::Variant::null();
    }
    case ValueKind::Long: {
        const auto v = readFixed<SQLINTEGER>(stmt, column, SQL_C_SLONG, options);
        return v ? wd::Variant::fromLong(qint32(*v)) : wd::Variant::null();
    }
    case ValueKind::Byte: {
        const auto v = readFixed<unsigned char>(stmt, column, SQL_C_UTINYINT, options);
        return v ? wd::Variant::fromByte(quint8(*v)) : wd::Variant::null();
    }
    case ValueKind::BigInt: {
        const auto v = readFixed<SQLBIGINT>(stmt, column, SQL_C_SBIGINT, options);
        return v ? wd::Variant(qint64(*v)) : wd::Variant::null();
    }
    case ValueKind::Single: {
        const auto v = readFixed<SQLREAL>(stmt, column, SQL_C_FLOAT, options);
        return v ? wd::Variant::fromSingle(*v) : wd::Variant::null();
    }
    case ValueKind::Double: {
        const auto v = readFixed<SQLDOUBLE>(stmt, column, SQL_C_DOUBLE, options);
        return v ? wd::Variant(double(*v)) : wd::Variant::null();
    }
    case ValueKind::Bytes: {
        const auto bytes = readBytes(stmt, column, options);
        return bytes ? wd::Variant(*bytes) : wd::Variant::null();
    }
    }
    return wd::Variant::null();
}

} // namespace wd::db::odbc
