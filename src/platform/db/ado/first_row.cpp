#include "platform/db/ado/first_row.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"

#include <algorithm>
#include <vector>

namespace wd::ado {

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
    auto [c, result] = detail::runAsCommand(conn, sql, bound);
    if (result.resultSets.empty())
        return std::nullopt;
    wd::db::ResultSet &set = *result.resultSets.front();
    std::vector<Variant> values;
    try {
        if (!set.fetch(values))
            return std::nullopt;
    } catch (const wd::db::DbError &e) {
        c->raiseProviderError(e);
    }
    values.resize(set.columns().size());
    QList<Variant> row;
    row.reserve(qsizetype(values.size()));
    for (Variant &v : values)
        row.append(std::move(v));
    return row;
}

} // namespace wd::ado
