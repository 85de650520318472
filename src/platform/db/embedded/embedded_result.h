#pragma once

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_translator.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace wd::db::embedded {

// How a column's values are read: decided once per result from its type.
struct ValueReader {
    enum class Kind { Storage, Text, Int, Int16, Byte, Int64, Bit, Money, MoneyUnits, Numeric, NumericStored, Float, Real, DateTime, Binary };
    Kind kind = Kind::Storage;
    int scale = 0;
    static ValueReader forType(const tsql::SqlType &type);
};

// What a query's columns are and how their values are read: worked out from
// the translation, the catalogue and SQLite's statement once, and kept with
// the cached translation for the next runs.
struct ResultDescription {
    std::vector<ColumnInfo> columns;
    std::vector<ValueReader> readers;
    // SQLite's names for columns the translator did not list (a "*"): the
    // statement prepared again over a table another process changed shows others.
    std::vector<QByteArray> sqliteNames;
    bool reusable = true; // false when a column's type came from the first row's value
    // Whether it describes this statement as prepared now.
    bool fits(sqlite3_stmt *statement) const;
};

// The rows of one query. A query that ends its batch is read as it is fetched;
// other queries of a batch are read whole before the next statement runs.
class EmbeddedResultSet : public ResultSet, private Database::OpenRead {
public:
    // `statement` has been stepped once with `firstStep` (SQLITE_ROW or SQLITE_DONE).
    // `known`, when given, holds the description of an earlier run of the same
    // translation (taken when it fits) and gets this one's.
    // `texts`: the room the statement's texts are bound from, given back once it is released.
    // `tally`, when given, gets the number of rows once they are read to the end
    // (the session's @@ROWCOUNT of a query read after its batch).
    EmbeddedResultSet(std::shared_ptr<Database> db, sqlite3_stmt *statement, int firstStep,
                      const std::vector<tsql::ResultColumn> &columns, bool readAll,
                      std::shared_ptr<const ResultDescription> *known = nullptr,
                      std::unique_ptr<InPlaceTexts> texts = nullptr,
                      std::shared_ptr<std::atomic<qint64>> tally = nullptr);
    ~EmbeddedResultSet() override;

    const std::vector<ColumnInfo> &columns() const override { return m_description->columns; }
    std::shared_ptr<const std::vector<ColumnInfo>> sharedColumns() const override
    {
        return {m_description, &m_description->columns};
    }
    bool fetch(std::vector<wd::Variant> &row) override;
    bool fetchAppend(std::vector<wd::Variant> &cells, std::vector<wd::Variant> &spare) override;
    bool fetchOnly(std::vector<wd::Variant> &row) override;
    bool readsAsFetched() const override { return m_statement != nullptr; }
    // The rows read ahead and not yet fetched (all of them when it was made to read all).
    size_t rowsReadAhead() const { return m_count - m_next; }

private:
    std::shared_ptr<const ResultDescription> describe(const std::vector<tsql::ResultColumn> &columns) const;
    void readRow(std::vector<wd::Variant> &row);
    // The current row's values at the end of `cells`.
    void appendRow(std::vector<wd::Variant> &cells);
    // The columns' texts of the row before, for the current row's to share; none for the first rows.
    QString *lastTexts();
    // The next free place of the read-ahead buffer, its storage reused.
    std::vector<wd::Variant> &nextBuffered();
    void finish();
    // Throws an error read ahead; whether the statement has rows left to step.
    bool stepsLeft();
    // The next row stepped to (or the one already stepped); false at the end,
    // an error ends the result.
    bool stepToRow();
    void readRest() override;
    bool m_registered = false;
    std::optional<DbError> m_error; // met reading ahead; raised once the rows before it are fetched

    std::shared_ptr<Database> m_db;
    sqlite3_stmt *m_statement = nullptr;
    std::unique_ptr<InPlaceTexts> m_texts;
    bool m_rowReady = false;
    std::shared_ptr<const ResultDescription> m_description;
    bool m_readAll = false;
    bool m_stepsDone = false; // the statement was stepped to its end
    qint64 m_rowsStepped = 0;
    std::shared_ptr<std::atomic<qint64>> m_tally;
    // Rows read ahead (a batch under one lock, or all): m_rows[m_next..m_count)
    // are still to be handed out; the places past them keep their storage.
    std::vector<std::vector<wd::Variant>> m_rows;
    size_t m_count = 0;
    size_t m_next = 0;
    // Each column's last text of plain ASCII, which an equal one of a row
    // read into the caller's buffer of every row shares.
    std::vector<QString> m_lastTexts;
};

// A value of SQLite's as the server's type gives it. `lastText`, when given,
// is the column's text of the row before, shared by an equal one.
wd::Variant valueOf(sqlite3_stmt *statement, int column, const ValueReader &reader, QString *lastText = nullptr);
// The column as the provider describes it.
ColumnInfo columnInfo(const tsql::ResultColumn &column);

} // namespace wd::db::embedded
