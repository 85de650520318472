#pragma once

#include <QDateTime>

#include <functional>

namespace wd::fiscal {

// The workstation's clock as the transport data read it (the proposed
// dates of source "H", the start that lies in the past); not the server's.
// Tests put their own in its place.
using RelogioTransporte = std::function<QDateTime()>;
// Returns the clock it replaces; an empty one brings the machine's back.
RelogioTransporte defineRelogioTransporte(RelogioTransporte relogio);
QDateTime agoraTransporte();

} // namespace wd::fiscal
