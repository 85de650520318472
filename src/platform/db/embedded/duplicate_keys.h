#pragma once

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_key_names.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace wd::db::embedded {

class Database;

// The server's error for a write SQLite refused over a unique key (rc
// SQLITE_CONSTRAINT_PRIMARYKEY or SQLITE_CONSTRAINT_UNIQUE, `columns` the
// key's as SQLite's message lists them): 2627 naming the PRIMARY KEY or
// UNIQUE constraint, 2601 the unique index, by the names the catalogue keeps.
// `failed`, when given, is the refused INSERT (or UPDATE, `update`): it runs once more in
// a savepoint that is rolled back, with a trigger noting each row's key, so
// that the text ends with the refused row's key value as the server gives it.
DbError duplicateKeyError(Database &db, int rc, const QString &schemaAlias, const QString &table,
                          const QStringList &columns, sqlite3_stmt *failed, bool update);

// The server's 1505 for a CREATE UNIQUE INDEX `index` over rows that
// already repeat its key: the text names the lowest key value repeated.
DbError duplicateRowsError(Database &db, const QString &schemaAlias, const QString &table, const QString &index,
                           const QStringList &columns);

// An UPDATE SQLite refused (rc) over a unique index of a table of the current
// database because a row met another row's old key on the way: the server
// checks the key once the statement is done. The update is made again in a
// savepoint without that index, and kept if the index can then be made again.
// True: made, `changed` its rows. False: nothing changed; `refusal` holds the
// 2601 naming the key the rows repeat at the end, or when the update failed
// otherwise, `failed` has been run again and refused as before (rc its code).
bool updateCheckedAtEnd(Database &db, sqlite3_stmt *failed, int &rc, qint64 &changed, std::optional<DbError> &refusal);

// The function the noting trigger calls; once per connection.
void registerKeyNoting(sqlite3 *db);

// The UNIQUE constraints of a table, by the names the server knows them by.
std::vector<tsql::UniqueKeyDef> uniqueConstraints(Database &db, const QString &schemaAlias, const QString &table);

} // namespace wd::db::embedded
