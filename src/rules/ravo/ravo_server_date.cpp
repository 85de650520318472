/*
 * Gives the server's clock, read through serverDateTime, with its time, as a bare date, or as SQL
 * text.
 */
#include "rules/ravo/ravo.h"

#include "core/sql/server_clock.h"
#include "platform/db/sql_quote.h"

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
    // The spaces keep the date apart from the SQL it is joined to.
    return QLatin1Char(' ') + db::sqlDate(serverDateTime(connDataSys)) + QLatin1Char(' ');
}

} // namespace wd
