#include "platform/db/ado/first_row.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"

#include <algorithm>
#include <vector>

namespace wd::ado {

namespace first_row_detail {
namespace {

// The next row of `set` as a forward-only recordset holds it; false past the last.
bool nextRow(detail::ConnectionImpl *c, wd::db::ResultSet &set, std::vector<Variant> &values, QList<Variant> &row)
{
    try {
        if (!set.fetch(values))
            return false;
    } catch (const wd::db::DbError &e) {
        c->raiseProviderError(e);
    }
    values.resize(set.columns().size());
    row.clear();
    row.reserve(qsizetype(values.size()));
    for (Variant &v : values)
        row.append(std::move(v));
    return true;
}

} // namespace
} // namespace first_row_detail

std::optional<QList<Variant>> firstRow(const Connection &conn, const QString &sql, const QStringList &keys)
{
    std::vector<wd::db::BoundParameter> bound(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        wd::db::BoundParameter &p = bound[size_t(i)];
        p.type = adVarWChar;
        p.direction = adParamInput;
        p.size = int(std::max<qsizetype>(1, keys.at(i).size()));
        p.value = Variant(keys.at(i));
    }
    return firstRow(conn, sql, bound);
}

std::optional<QList<Variant>> firstRow(const Connection &conn, const QString &sql,
                                       std::vector<wd::db::BoundParameter> &params)
{
    auto [c, result] = detail::runAsCommand(conn, sql, params);
    if (result.resultSets.empty())
        return std::nullopt;
    std::vector<Variant> values;
    QList<Variant> row;
    if (!first_row_detail::nextRow(c, *result.resultSets.front(), values, row))
        return std::nullopt;
    return row;
}

QList<QList<Variant>> allRows(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params)
{
    auto [c, result] = detail::runAsCommand(conn, sql, params);
    QList<QList<Variant>> rows;
    if (result.resultSets.empty())
        return rows;
    std::vector<Variant> values;
    QList<Variant> row;
    while (first_row_detail::nextRow(c, *result.resultSets.front(), values, row))
        rows.append(std::move(row));
    return rows;
}

} // namespace wd::ado
