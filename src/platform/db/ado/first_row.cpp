#include "platform/db/ado/first_row.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"

#include <QScopeGuard>

#include <algorithm>
#include <iterator>
#include <vector>

namespace wd::ado {

namespace first_row_detail {
namespace {

// The next row of `set` as a forward-only recordset holds it; false past the
// last. `only`: the rest of the set is let go unread.
bool nextRow(detail::ConnectionImpl *c, wd::db::ResultSet &set, std::vector<Variant> &values, QList<Variant> &row,
             bool only = false)
{
    try {
        if (!(only ? set.fetchOnly(values) : set.fetch(values)))
            return false;
    } catch (const wd::db::DbError &e) {
        c->raiseProviderError(e);
    }
    values.resize(set.columns().size());
    // Moved in at once: one allocation, no growth checked value by value.
    row = QList<Variant>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    return true;
}

} // namespace
} // namespace first_row_detail

std::optional<QList<Variant>> firstRow(const Connection &conn, const QString &sql, const QStringList &keys)
{
    // The parameters of this thread's last such read, their storage reused
    // (taken out while in use, so a read within this one gets its own).
    thread_local std::vector<wd::db::BoundParameter> kept;
    std::vector<wd::db::BoundParameter> bound = std::move(kept);
    bound.resize(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        wd::db::BoundParameter &p = bound[size_t(i)];
        p = {};
        p.type = adVarWChar;
        p.direction = adParamInput;
        p.size = int(std::max<qsizetype>(1, keys.at(i).size()));
        p.value = Variant(keys.at(i));
    }
    const auto giveBack = qScopeGuard([&] { kept = std::move(bound); });
    return firstRow(conn, sql, bound);
}

std::optional<QList<Variant>> firstRow(const Connection &conn, const QString &sql,
                                       std::vector<wd::db::BoundParameter> &params, int timeoutSeconds)
{
    auto [c, result] = detail::runAsCommand(conn, sql, params, timeoutSeconds);
    if (result.resultSets.empty())
        return std::nullopt;
    // The fetch buffer of this thread's last one-row read, its storage reused
    // (taken out while in use, so a read within this one gets its own).
    thread_local std::vector<Variant> kept;
    std::vector<Variant> values = std::move(kept);
    QList<Variant> row;
    const bool found = first_row_detail::nextRow(c, *result.resultSets.front(), values, row, true);
    kept = std::move(values);
    if (!found)
        return std::nullopt;
    return row;
}

namespace first_row_detail {
namespace {

// Every row, and the columns' names when asked for.
QList<QList<Variant>> rowsOf(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params,
                             QStringList *columnNames)
{
    auto [c, result] = detail::runAsCommand(conn, sql, params);
    QList<QList<Variant>> rows;
    if (columnNames)
        columnNames->clear();
    if (result.resultSets.empty())
        return rows;
    if (columnNames)
        for (const wd::db::ColumnInfo &column : result.resultSets.front()->columns())
            *columnNames << column.name;
    std::vector<Variant> values;
    QList<Variant> row;
    while (nextRow(c, *result.resultSets.front(), values, row))
        rows.append(std::move(row));
    return rows;
}

} // namespace
} // namespace first_row_detail

qsizetype appendAllRows(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params,
                        QList<Variant> &out)
{
    auto [c, result] = detail::runAsCommand(conn, sql, params);
    if (result.resultSets.empty())
        return -1;
    wd::db::ResultSet &set = *result.resultSets.front();
    std::vector<Variant> values;
    while (true) {
        try {
            if (!set.fetch(values))
                break;
        } catch (const wd::db::DbError &e) {
            c->raiseProviderError(e);
        }
        values.resize(set.columns().size());
        for (Variant &v : values)
            out.append(std::move(v));
    }
    return qsizetype(set.columns().size());
}

QList<QList<Variant>> allRows(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params)
{
    return first_row_detail::rowsOf(conn, sql, params, nullptr);
}

QList<QList<Variant>> allRows(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params,
                              QStringList &columnNames)
{
    return first_row_detail::rowsOf(conn, sql, params, &columnNames);
}

} // namespace wd::ado
