#pragma once

#include "platform/db/engine.h"

#include <QString>
#include <QStringList>

namespace wd::sqlcmd {

struct OutputStyle {
    bool noHeaders = false;
    QString separator = QStringLiteral(" ");
    bool trimTrailing = false;
    bool noCount = false; // no "(N rows affected)" after the rows (SET NOCOUNT ON)
};

// A value as the command tool prints it: NULL as "NULL", money with four
// decimals, dates as "yyyy-mm-dd HH:mm:ss.zzz", bytes as "0x...".
QString displayValue(const wd::Variant &value);

// Prints a whole result set: the header line and its dashes (unless
// noHeaders), one line a row, a blank line and "(N rows affected)".
QString formatResultSet(wd::db::ResultSet &rows, const OutputStyle &style);
// A blank line and "(N rows affected)", after a result set or a write.
QString rowsAffected(long rows);

// "Msg 208, Level 16, State 1, Line 1" and the text, as the server tool prints errors
// (with the level the server gives that number).
QString formatError(const wd::db::NativeError &error);

} // namespace wd::sqlcmd
