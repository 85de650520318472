#pragma once

// Values between the driver's buffers and Variants: money and numerics as
// exact text, dates as ODBC timestamps, long texts and bytes in pieces.

#include "platform/db/odbc/odbc_options.h"
#include "platform/db/odbc/odbc_types.h"
#include "platform/runtime/variant.h"

#include <sql.h>
#include <sqlext.h>

#include <QString>

#include <optional>

namespace wd::db::odbc {

// Numbers as drivers write them: "12.3456", "-.5", "1.5e+20" (a float
// column read as text); nullopt when the text is no number.
std::optional<wd::Currency> currencyFromDriverText(const QString &text);
std::optional<wd::Decimal> decimalFromDriverText(const QString &text);

wd::Date dateFromTimestamp(const SQL_TIMESTAMP_STRUCT &ts);
SQL_TIMESTAMP_STRUCT timestampFromDate(const wd::Date &date);

// "6F9619FF-..." -> "{6F9619FF-...}", the form ADO gives a GUID in.
QString withGuidBraces(const QString &guid);

// The value of one column of the current row (SQLGetData). DbError when the
// driver cannot give the value in that form.
wd::Variant readColumnValue(SQLHSTMT stmt, SQLUSMALLINT column, ValueKind kind, const OdbcOptions &options);

} // namespace wd::db::odbc
