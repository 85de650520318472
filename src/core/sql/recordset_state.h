#pragma once

#include "platform/db/ado/recordset.h"

namespace wd {

// True when the recordset is at its beginning and its end at once (no rows);
// reads only those two flags.
bool RecordsetVazio(const ado::Recordset &rs);

} // namespace wd
