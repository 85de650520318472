#include "platform/db/ado/first_row.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"

#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace wd::ado {

std::optional<QList<Variant>> firstRow(const Connection &conn, const QString &sql, const QStringList &keys)
{
    // Raised as the Command it stands for raises them.
    static const QString source = QStringLiteral("ADODB.Command");
    constexpr int commandTimeout = 30; // a new Command's
    // Copies of a handle share one connection: a const one runs statements as a copy would.
    auto *c = const_cast<detail::ConnectionImpl *>(detail::implOf(conn));
    if (!c)
        raiseAdoError(adoerr::InvalidConnection, source);
    wd::db::Session &session = c->openSession(source);
    if (QStringView(sql).trimmed().isEmpty())
        raiseAdoError(adoerr::NoCommandText, providerErrorSource());

    std::vector<wd::db::BoundParameter> bound(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        wd::db::BoundParameter &p = bound[size_t(i)];
        p.type = adVarWChar;
        p.direction = adParamInput;
        p.size = int(std::max<qsizetype>(1, keys.at(i).size()));
        p.value = Variant(keys.at(i));
    }
    wd::db::StatementResult result;
    {
        session.setCommandTimeout(commandTimeout);
        const auto restore = qScopeGuard([&] { session.setCommandTimeout(c->commandTimeout); });
        result = c->execute(source, sql, bound);
    }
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
