#pragma once

// Reading every result of an executed statement: the row sets with their
// columns, and the counts of records affected.

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_options.h"

#include <sql.h>

#include <vector>

namespace wd::db::odbc {

// Rows read in full when the statement ran. A TDS connection carries one
// active statement at a time, and the program runs other statements on the
// same connection while it walks a recordset; output parameters, too, are
// only there once every result has been read.
class BufferedResultSet : public ResultSet {
public:
    BufferedResultSet(std::vector<ColumnInfo> columns, std::vector<std::vector<wd::Variant>> rows);
    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(std::vector<wd::Variant> &row) override;

private:
    std::vector<ColumnInfo> m_columns;
    std::vector<std::vector<wd::Variant>> m_rows;
    size_t m_next = 0;
};

// executeResult is what SQLExecute or SQLExecDirect returned (success,
// success with information or no data). DbError when a later result fails.
StatementResult readAllResults(SQLHSTMT stmt, SQLRETURN executeResult, const OdbcOptions &options);

} // namespace wd::db::odbc
