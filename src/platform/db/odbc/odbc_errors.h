#pragma once

// Turns ODBC diagnostics into the errors ADO raises with SQL Server's
// provider: every record kept with its native number, SQLSTATE and text, and
// the HRESULT the program's handlers test chosen from them.

#include "platform/db/engine.h"
#include "platform/db/hresults.h"
#include "platform/db/odbc/odbc_options.h"

#include <sql.h>

#include <QString>

#include <vector>

namespace wd::db {

namespace odbc {

struct DiagRecord;

// Where the failure happened: a failure to connect that matches nothing
// more precise is a connection failure, one of a statement an error in the command.
enum class Phase { Connect, Statement };

// The HRESULT for one diagnostic. SQL Server's native numbers decide first
// (when the driver reports them), then the SQLSTATE, then the phase.
long adoHresultFor(long nativeError, const QString &sqlState, bool serverNativeNumbers, Phase phase);

// "[unixODBC][FreeTDS][SQL Server]Invalid object name 'X'." -> "Invalid object name 'X'."
QString withoutDriverPrefixes(const QString &message);

std::vector<NativeError> toNativeErrors(const std::vector<DiagRecord> &records, const OdbcOptions &options,
                                        Phase phase);

// The error of a failed call on a handle; fallbackText when the driver left no record.
DbError odbcError(SQLSMALLINT handleType, SQLHANDLE handle, const OdbcOptions &options, Phase phase,
                  const QString &fallbackText);

// An error the engine itself finds (not the driver).
DbError engineError(long hresultNumber, const QString &text, const QString &sqlState = QStringLiteral("HY000"));

} // namespace odbc
} // namespace wd::db
