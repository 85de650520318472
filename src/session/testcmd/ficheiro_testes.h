#pragma once

#include <QString>

namespace wd::session {

// The test command's products file (the BaseDadosTestes setting of the login).
QString ficheiroBaseDadosTestes();

} // namespace wd::session
