#pragma once

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::posting {

// Gives every line of the document that carries a guide type and number and
// no reference yet the reference "GT  2024/12" (type padded to 3, a blank,
// the guide's year, "/", its number). Errors reach the caller.
void ActualizaGuiaRef(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                      const QString &strAno);

} // namespace wd::posting
