#pragma once

#include "fiscal/transport/proposta_transporte.h"
#include "platform/db/ado/connection.h"

#include <optional>

namespace wd::fiscal {

// The user's transport settings (UtilConfGeral) on the connection; nothing
// when the user has no row or it cannot be read. A lock column that is 0 or
// NULL locks its frame (ParaCargas is a text read as a number). A shift that
// does not fit a 16-bit number is not taken.
std::optional<DefinicoesTransporte> leDefinicoesTransporte(const ado::Connection &conn, const QString &utilizador);

} // namespace wd::fiscal
