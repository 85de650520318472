#pragma once

#include <QString>

namespace wd::service {

// The option list of pole types.
inline QString ListaTiposLocal() { return QStringLiteral("Sede:Sede;Pólo:Pólo;Cliente:Cliente;"); }

} // namespace wd::service
