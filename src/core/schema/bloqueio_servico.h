#pragma once

#include "platform/db/ado/connection.h"

namespace wd {

// The one-row lock table LockServico (NumRegisto, Tmp) of the service
// numbering: occurrence process numbers and the manual movement series are
// drawn after updating its row inside the writing transaction, so that two
// workstations draw one after the other. Created when missing and given its
// row when it has none; a failure is passed over (shows nothing).
void criaBloqueioServico(wd::ado::Connection &conn);

} // namespace wd
