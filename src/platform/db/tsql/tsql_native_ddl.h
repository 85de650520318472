#pragma once

#include "platform/db/tsql/tsql_translator.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wd::db::tsql {

// What the statements that read SQLite's own schema ask of the connection
// they run on (the embedded engine's, or an ODBC driver's): run a statement,
// and read the rows of a query as texts (NULL as an empty text).
class SqlRunner {
public:
    virtual ~SqlRunner() = default;
    virtual void exec(const QString &sql) = 0;
    virtual std::vector<QStringList> rows(const QString &sql) = 0;
};

// ALTER TABLE ... DISABLE | ENABLE TRIGGER name | ALL. SQLite triggers cannot
// be switched off: a disabled one is kept aside (its text, in its own schema's
// __wd_disabled_triggers, which rolls back with the transaction) and dropped;
// enabling makes it again. A trigger that does not exist changes nothing.
void switchTrigger(SqlRunner &run, const TranslatedStatement &st);

// Rebuilds st.table with st.rebuild's column declared anew: a new table with
// the changed definition takes every row, its indexes, its triggers and its
// identity's last value, and the old name. Runs inside the statement's savepoint.
void rebuildTable(SqlRunner &run, const TranslatedStatement &st);
// The same with several columns of `table` (of `schemaAlias`, "main") declared anew at once.
void rebuildTable(SqlRunner &run, const QString &schemaAlias, const QString &table, const std::vector<TableRebuild> &changes);

// The top-level items (column definitions and constraints) of a CREATE
// TABLE's column list, as the rebuild reads them.
QStringList createTableItems(const QString &createSql);

} // namespace wd::db::tsql
