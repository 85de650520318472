#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/date.h"

namespace wd {

// The server's date and time ("Select MDataSys=GetDate()") on the connection
// as it is. Every failure goes to the caller as RtError: the workstation's
// clock never stands in for the server's.
Date serverDateTime(const ado::Connection &conn);

} // namespace wd
