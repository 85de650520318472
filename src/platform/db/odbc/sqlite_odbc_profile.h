#pragma once

// Settings that run the ODBC engine on unixODBC's SQLite driver, so that
// the engine's own path (binding, fetching, errors, transactions) can be
// exercised without a server.

#include "platform/db/odbc/odbc_options.h"

#include <QString>

namespace wd::db {

// The driver registered as "SQLite3", on one database file. Its errors all
// come as HY000 with SQLite's own numbers; the profile gives them the
// SQLSTATE and the number SQL Server gives the same failure, so that the
// API's tests read the same Errors on this driver as on the server.
// A lock is waited for 30 s (the "Timeout" attribute, in milliseconds).
OdbcOptions sqliteOdbcOptions(const QString &databaseFile);

// The same driver with the T-SQL layer on: batches are translated as on the
// embedded engine, and the layer's functions are loaded into the driver's
// connection from `extensionModule` (the wdtsqlsqlite module of the build).
OdbcOptions sqliteTsqlOdbcOptions(const QString &databaseFile, const QString &extensionModule);

// SQLite's text of a failure -> the SQLSTATE and native number of the same
// failure on SQL Server; the error a T-SQL function raised as it raised it.
// Leaves other diagnostics as they are.
void restateSqliteDiagnostic(NativeError &error);

} // namespace wd::db
