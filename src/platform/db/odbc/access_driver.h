#pragma once

#include "platform/db/engine.h"

#include <QString>

namespace wd::db {

// The ODBC driver for the suite's Access files (mdbtools'): the library where
// the Debian package puts it, else the name it registers with the driver
// manager.
QString accessOdbcDriver();

} // namespace wd::db
