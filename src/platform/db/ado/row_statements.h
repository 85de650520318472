#pragma once

// The T-SQL a recordset sends for AddNew/Update/Delete: one statement on its
// base table with the values as bound parameters, the row addressed by its
// identity, else by its key columns, else by all its original values.

#include "platform/db/engine.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace wd::ado::detail {

struct RowStatement {
    QString sql;
    std::vector<wd::db::BoundParameter> params;
};

// The one base table the columns come from; RtError -2147467259 when there is
// none or more than one.
QString baseTableOf(const std::vector<wd::db::ColumnInfo> &columns);
// Index of the identity column of that table, -1 when the row set has none.
int identityColumnOf(const std::vector<wd::db::ColumnInfo> &columns, const QString &table);

// The columns that address a row in UPDATE and DELETE: the identity, else the
// key columns, else every column but the long ones (then `byEveryValue`).
std::vector<size_t> addressingColumns(const std::vector<wd::db::ColumnInfo> &columns, const QString &table,
                                      bool *byEveryValue = nullptr);

// The insert of a row added to a recordset of that description (none: no
// columns). The text is kept for the description (a few at a time, per
// thread) and made once for the same table and the same columns given, as
// the rows a screen adds one by one are.
RowStatement insertStatement(const QString &table,
                             const std::shared_ptr<const std::vector<wd::db::ColumnInfo>> &columns,
                             std::span<const wd::Variant> values, const std::vector<bool> &changed);
RowStatement updateStatement(const QString &table, const std::vector<wd::db::ColumnInfo> &columns,
                             std::span<const wd::Variant> values, std::span<const wd::Variant> original,
                             const std::vector<bool> &changed);
RowStatement deleteStatement(const QString &table, const std::vector<wd::db::ColumnInfo> &columns,
                             std::span<const wd::Variant> original);

} // namespace wd::ado::detail
