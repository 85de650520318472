#pragma once

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_translator.h"

#include <memory>
#include <vector>

namespace wd::db::embedded {

// The rows of one query. A query that ends its batch is read as it is fetched;
// other queries of a batch are read whole before the next statement runs.
class EmbeddedResultSet : public ResultSet {
public:
    // `statement` has been stepped once with `firstStep` (SQLITE_ROW or SQLITE_DONE).
    EmbeddedResultSet(std::shared_ptr<Database> db, sqlite3_stmt *statement, int firstStep,
                      const std::vector<tsql::ResultColumn> &columns, bool readAll);
    ~EmbeddedResultSet() override;

    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(std::vector<wd::Variant> &row) override;

private:
    void describe(const std::vector<tsql::ResultColumn> &columns);
    void readRow(std::vector<wd::Variant> &row) const;
    void finish();

    std::shared_ptr<Database> m_db;
    sqlite3_stmt *m_statement = nullptr;
    bool m_rowReady = false;
    std::vector<ColumnInfo> m_columns;
    std::vector<tsql::SqlType> m_types;
    bool m_readAll = false;
    std::vector<std::vector<wd::Variant>> m_rows;
    size_t m_next = 0;
};

// A value of SQLite's as the server's type gives it.
wd::Variant valueOf(sqlite3_stmt *statement, int column, const tsql::SqlType &type);
// The column as the provider describes it.
ColumnInfo columnInfo(const tsql::ResultColumn &column);

} // namespace wd::db::embedded
