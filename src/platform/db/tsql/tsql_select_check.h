#pragma once

#include <QString>

namespace wd::db::tsql {

// Whether a text is one SELECT statement that writes nothing, as a stored
// query that the program runs unchanged must be: it begins with SELECT, holds
// no INTO and no second statement (a statement's first word at the query's
// own level, or anything but ";" after a ";"), and reads no other server
// (OPENROWSET, OPENQUERY, OPENDATASOURCE). Comments and literals do not
// count; a text the lexer cannot read is none. It reads the text alone, so
// it answers alike whichever engine runs the statement.
bool isSingleSelect(const QString &text);

} // namespace wd::db::tsql
