#pragma once

// The T-SQL layer on unixODBC's SQLite driver: each batch goes through the
// same translator as on the embedded engine, with the emulated catalogue read
// through the ODBC connection, and the layer's functions loaded into the
// driver's connection as a SQLite extension. Result columns get the types the
// catalogue gives them (money, datetime, bit...), whatever SQLite stores.
// No server model: no logins, "Use" of another database, "#" tables, or
// procedures here.

#include "platform/db/odbc/odbc_options.h"

#include <memory>

namespace wd::db {

std::unique_ptr<OdbcDialect> makeSqliteTsqlDialect();

} // namespace wd::db
