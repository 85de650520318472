#pragma once

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd {

// Major version of the server (8, 9, 10...); 0 when it cannot be read. The
// connection is left on master.
int VersaoSQLServer(const ado::Connection &conn);
// The major number of a product version text ("10.50.1600.1" -> 10); 0 for a
// text without ".".
int majorDaVersao(const QString &versao);
// The server's product version text (xp_msver's Character_Value); empty
// when it gives none. Errors reach the caller.
QString versaoDoServidor(const ado::Connection &conn);

} // namespace wd
