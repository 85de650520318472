#include "core/sql/recordset_state.h"

namespace wd {

bool RecordsetVazio(const ado::Recordset &rs)
{
    return rs.Bof() && rs.Eof();
}

} // namespace wd
