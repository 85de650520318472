#include "platform/db/ado/bound_execute.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"

#include <QScopeGuard>

namespace wd::ado {

long executeBound(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params)
{
    // Raised as the Command it stands for raises them.
    static const QString source = QStringLiteral("ADODB.Command");
    constexpr int commandTimeout = 30; // a new Command's
    // Copies of a handle share one connection: a const one runs statements as a copy would.
    auto *c = const_cast<detail::ConnectionImpl *>(detail::implOf(conn));
    if (!c)
        raiseAdoError(adoerr::InvalidConnection, source);
    wd::db::Session &session = c->openSession(source);
    if (sql.trimmed().isEmpty())
        raiseAdoError(adoerr::NoCommandText, providerErrorSource());
    session.setCommandTimeout(commandTimeout);
    const auto restore = qScopeGuard([&] { session.setCommandTimeout(c->commandTimeout); });
    return c->execute(source, sql, params).recordsAffected;
}

} // namespace wd::ado
