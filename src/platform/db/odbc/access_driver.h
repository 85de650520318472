#pragma once

#include "platform/db/engine.h"

#include <QString>

#include <vector>

namespace wd::db {

// The ODBC driver for the suite's Access files (mdbtools'): the library where
// the Debian package puts it, else the name it registers with the driver
// manager.
QString accessOdbcDriver();

// The position of a column by name without regard to case, -1 when absent.
int columnIndex(const std::vector<ColumnInfo> &columns, const QString &name);

} // namespace wd::db
