#include "core/sql/server_clock.h"

#include "platform/db/ado/recordset.h"

namespace wd {

Date serverDateTime(const ado::Connection &conn)
{
    // The embedded engine's clock is the server's: no statement needed.
    if (const auto now = conn.serverClock())
        return *now;
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select MDataSys=GetDate()"), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const Date value = rs(QStringLiteral("MDataSys")).Value().toDate();
    rs.Close();
    return value;
}

} // namespace wd
