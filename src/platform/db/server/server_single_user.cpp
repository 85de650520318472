#include "platform/db/server/server_folder.h"

#include "platform/db/hresults.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_names.h"
#include "platform/db/server/sqlite_db.h"

namespace wd::db::server {

namespace server_single_user_detail {

// The databases in single-user mode, kept with the others' state in master.
void ensureTable(SqliteDb &master)
{
    master.exec("CREATE TABLE IF NOT EXISTS wdsrv_single_user(name TEXT PRIMARY KEY COLLATE NOCASE)");
}

} // namespace server_single_user_detail

void ServerFolder::setSingleUser(const QString &name, bool singleUser)
{
    using namespace server_single_user_detail;
    std::lock_guard guard(m_mutex);
    const auto info = findDatabase(name, Dates::Skip);
    if (!info)
        throw errors::cannotAlterDatabase(name);
    ensureTable(*m_master);
    Statement change(*m_master, singleUser ? "INSERT OR IGNORE INTO wdsrv_single_user(name) VALUES (?)"
                                           : "DELETE FROM wdsrv_single_user WHERE name = ?");
    change.bind(1, info->name).run();
}

bool ServerFolder::isSingleUser(const QString &name)
{
    std::lock_guard guard(m_mutex);
    // Asked at every connect: a prepared look-up instead of the table's CREATE
    // text run each time. No table yet, no database in single-user mode.
    {
        Statement table(*m_master, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'wdsrv_single_user'");
        if (!table.step())
            return false;
    }
    Statement s(*m_master, "SELECT 1 FROM wdsrv_single_user WHERE name = ?");
    s.bind(1, name);
    return s.step();
}

void ServerFolder::checkSingleUser(const QString &name, ConnectionId self)
{
    if (!isSingleUser(name))
        return;
    for (const ConnectionInfo &c : connections())
        if (sameName(c.database, name) && !(c.ownedByThisProcess && c.connection == self))
            throw DbError(nativeError(924,
                                      QStringLiteral("Database '%1' is already open and can only have one user at a "
                                                     "time.")
                                          .arg(name),
                                      hresult::ErrorsInCommand));
}

} // namespace wd::db::server
