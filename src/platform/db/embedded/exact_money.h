#pragma once

#include <QString>

struct sqlite3;

namespace wd::db::embedded {

// A database file written before money and decimals were kept exact holds
// its money, smallmoney and numeric columns with decimals as doubles (and
// numerics of more than 18 digits as integers). They are moved to the exact
// forms (counts of ten-thousandths; see tsql_decimal.h for numeric) once,
// when the file is opened: every such table is rebuilt in one
// transaction, a copy of the file kept beside it ("<file>.bak") until the move
// commits, and the log says so. The number of columns moved (0: none held
// doubles). Throws the statement's error (the file is left as it was).
// A file found exact (or moved) is marked so in its header for the schema it
// then has: opened again with that schema it is not read again; any change of
// its schema since has it checked again (and marked again).
int moveMoneyToExactForm(sqlite3 *db, const QString &database, const QString &file);

// How many times this process has read a file's columns against the catalogue
// to find doubles (a marked file is not read).
int moneyFormCatalogueScans();

// Where the copy of a file is kept while its money is moved.
QString moneyMoveBackup(const QString &file);

} // namespace wd::db::embedded
