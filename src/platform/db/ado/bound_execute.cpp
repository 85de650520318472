/*
 * Runs one parameterised statement on an open connection under a temporary time-out; executeBound
 * keeps just the affected-record count.
 */
#include "platform/db/ado/bound_execute.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"

#include <QScopeGuard>

namespace wd::ado {

namespace detail {

CommandRun runAsCommand(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params,
                        int timeoutSeconds)
{
    static const QString source = QStringLiteral("ADODB.Command");
    // Copies of a handle share one connection: a const one runs statements as a copy would.
    auto *c = const_cast<ConnectionImpl *>(implOf(conn));
    if (!c)
        raiseAdoError(adoerr::InvalidConnection, source);
    wd::db::Session &session = c->openSession(source);
    // Checked after openSession, so a closed connection is reported before an empty text.
    if (QStringView(sql).trimmed().isEmpty())
        raiseAdoError(adoerr::NoCommandText, providerErrorSource());
    session.setCommandTimeout(timeoutSeconds);
    // The guard also runs when execute throws, so the session gets the connection's own time-out
    // back either way.
    const auto restore = qScopeGuard([&] { session.setCommandTimeout(c->commandTimeout); });
    return {c, c->execute(source, sql, params)};
}

} // namespace detail

long executeBound(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params)
{
    return detail::runAsCommand(conn, sql, params).result.recordsAffected;
}

} // namespace wd::ado
