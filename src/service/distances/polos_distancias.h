#pragma once

#include <QString>

namespace wd::service {

// Adds the missing distance pairs between a saved pole and every other pole,
// each new pair's distance asked of the web directions service, and removes
// the pairs between two customer poles. Runs on gConnEmpresa, without a
// transaction; a database error goes to the caller.
void CriaPolosDistancias(QString &strPoloOrigem);

} // namespace wd::service
