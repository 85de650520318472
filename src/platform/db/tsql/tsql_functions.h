#pragma once

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_types.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_value;

namespace wd::db::tsql {

// What the registered functions share with the engine that runs them: the
// server's clock, the session's identity value, and the error a function raised
// (SQLite only carries a text; the engine reports this one instead).
struct FunctionContext {
    std::function<QDateTime()> clock;
    std::optional<qint64> identity;
    qint64 rowCount = 0;
    int transactionCount = 0; // @@TRANCOUNT
    std::optional<DbError> error;
    // db_id (an empty name: the current database) and DATABASEPROPERTY, from the
    // server's catalogue; NULL when the engine sets none.
    std::function<std::optional<qint64>(const QString &database)> databaseId;
    std::function<std::optional<qint64>(const QString &database, const QString &property)> databaseProperty;
};

// Registers the server's functions, LIKE and collations (tsql_ci, tsql_cs,
// tsql_ci_ai) on a connection. The context must outlive the connection.
void registerFunctions(sqlite3 *db, FunctionContext *context);

// The text of an error a function raised, as SQLite passes it on ("tsql error
// 8115 22003 -2147217887: Arithmetic overflow..."), and the error read back from it
// (anywhere in a driver's message).
QString functionErrorText(const NativeError &error);
std::optional<NativeError> readFunctionErrorText(const QString &text);

// A stored value of a column of `type` as the server writes it in a message
// (as Convert(nvarchar, value) gives it): numbers plain, money with two
// places, datetime as "Feb  9 2024  1:05PM", binary as 0x..., NULL as <NULL>.
QString serverValueText(sqlite3_value *v, const SqlType &type);

// The server's collations as comparisons of two texts (<0, 0, >0).
int compareCaseInsensitive(const QString &a, const QString &b, bool accentInsensitive);

// The server's LIKE: %, _, [set], [^set], escape; case-insensitive; trailing
// blanks of the value do not count.
bool likeMatches(const QString &pattern, const QString &value, QChar escape, bool accentInsensitive,
                 bool caseSensitive = false);

// The server's ISNUMERIC.
bool isNumericText(const QString &text);

// The server's datetime text forms read into the stored form "yyyy-mm-dd hh:mm:ss.zzz".
std::optional<QString> parseDateTime(const QString &text, int style);
// `shaped`: set when the text has a date's form (a failure is then a value out of range).
std::optional<QString> parseDateTime(const QString &text, int style, bool *shaped);
// The stored form of a date and time, from its fields (no local time on the way).
QString formatDateTime(const QDate &date, const QTime &time);
QString formatDateTime(const QDateTime &dateTime);
// The same stored form written into `text` (its 23 characters, no terminator).
constexpr int StoredDateTimeSize = 23;
void writeStoredDateTime(char *text, const QDate &date, const QTime &time);
// The fields that stored form keeps: the time rounded to a datetime's ticks.
void roundToStoredTicks(QDate &date, QTime &time);
// Whether a text already is a datetime's stored form, one the conversion of a
// datetime column gives back unchanged.
bool isStoredDateTime(QStringView text);

} // namespace wd::db::tsql
