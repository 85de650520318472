#include "core/sql/server_clock.h"

#include "platform/db/ado/recordset.h"

namespace wd {

Date serverDateTime(const ado::Connection &conn)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select MDataSys=GetDate()"), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const Date value = rs(QStringLiteral("MDataSys")).Value().toDate();
    rs.Close();
    return value;
}

} // namespace wd
