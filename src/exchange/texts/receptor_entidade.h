#pragma once

// The receiver of the messages addressed to an entity.

#include <QString>

namespace wd::exchange {

// The exchange code (ID_QueltComNet) of the entity of kind "C" (Clientes),
// "F" (Fornece) or "D" (Delegados), the kind compared exactly; "" when the
// entity does not exist. Any other kind leaves the receiver as it came.
void receptorDoTipo(QString &receptor, const QString &cliFor, const QString &entidade);

} // namespace wd::exchange
