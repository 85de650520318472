#pragma once

#include <QString>

struct sqlite3;

namespace wd::db::embedded {

// A database file written before money was kept exact holds its money and
// smallmoney columns as doubles. They are moved to counts of ten-thousandths
// once, when the file is opened: every such table is rebuilt in one
// transaction, a copy of the file kept beside it ("<file>.bak") until the move
// commits, and the log says so. The number of columns moved (0: none held
// doubles). Throws the statement's error (the file is left as it was).
int moveMoneyToExactForm(sqlite3 *db, const QString &database, const QString &file);

// Where the copy of a file is kept while its money is moved.
QString moneyMoveBackup(const QString &file);

} // namespace wd::db::embedded
