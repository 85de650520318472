#include "rules/ravo/ravo.h"

#include "core/sql/server_clock.h"

namespace wd {

Date Ravo::Get_DataSysServer(const ado::Connection &connDataSys)
{
    return serverDateTime(connDataSys);
}

Date Ravo::Get_DataServer(const ado::Connection &connDataSys)
{
    return Date::fromDate(serverDateTime(connDataSys).date());
}

QString Ravo::Get_DataSysServer_InsertIntoSQL(const ado::Connection &connDataSys)
{
    const QDateTime now = serverDateTime(connDataSys).toDateTime();
    return QStringLiteral(" Convert(DateTime,'") + now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
        + QStringLiteral("') ");
}

} // namespace wd
