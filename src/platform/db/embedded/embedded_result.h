#pragma once

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_translator.h"

#include <memory>
#include <optional>
#include <vector>

namespace wd::db::embedded {

// How a column's values are read: decided once per result from its type.
struct ValueReader {
    enum class Kind { Storage, Text, Int, Int16, Byte, Int64, Bit, Money, Numeric, Float, Real, DateTime, Binary };
    Kind kind = Kind::Storage;
    int scale = 0;
    static ValueReader forType(const tsql::SqlType &type);
};

// The rows of one query. A query that ends its batch is read as it is fetched;
// other queries of a batch are read whole before the next statement runs.
class EmbeddedResultSet : public ResultSet, private Database::OpenRead {
public:
    // `statement` has been stepped once with `firstStep` (SQLITE_ROW or SQLITE_DONE).
    EmbeddedResultSet(std::shared_ptr<Database> db, sqlite3_stmt *statement, int firstStep,
                      const std::vector<tsql::ResultColumn> &columns, bool readAll);
    ~EmbeddedResultSet() override;

    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(std::vector<wd::Variant> &row) override;
    bool readsAsFetched() const override { return m_statement != nullptr; }

private:
    void describe(const std::vector<tsql::ResultColumn> &columns);
    void readRow(std::vector<wd::Variant> &row) const;
    void finish();
    void readRest() override;
    bool m_registered = false;
    std::optional<DbError> m_error; // met reading ahead; raised once the rows before it are fetched

    std::shared_ptr<Database> m_db;
    sqlite3_stmt *m_statement = nullptr;
    bool m_rowReady = false;
    std::vector<ColumnInfo> m_columns;
    std::vector<ValueReader> m_readers;
    bool m_readAll = false;
    std::vector<std::vector<wd::Variant>> m_rows; // read ahead (a batch of rows under one lock) or all
    size_t m_next = 0;
};

// A value of SQLite's as the server's type gives it.
wd::Variant valueOf(sqlite3_stmt *statement, int column, const ValueReader &reader);
// The column as the provider describes it.
ColumnInfo columnInfo(const tsql::ResultColumn &column);

} // namespace wd::db::embedded
