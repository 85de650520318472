#pragma once

// A write repeated line after line, run without a Command or a Recordset:
// building those objects for each row costs a share of the write itself.

#include "platform/db/ado/connection.h"
#include "platform/db/engine.h"

#include <QString>

#include <vector>

namespace wd::ado {

// Runs `sql` for its effect with `params` bound in order to its "?" markers,
// as a new Command given those parameters runs it with adExecuteNoRecords;
// the records it affected. A failure raises as Command::Execute raises it:
// RtError 3709 on a closed connection, the provider's error with the
// connection's Errors filled.
long executeBound(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params);

} // namespace wd::ado
