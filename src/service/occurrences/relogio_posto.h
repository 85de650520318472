#pragma once

#include <QDateTime>

#include <functional>

namespace wd::service {

// The workstation's clock as the occurrence entry reads it (not the
// server's); tests put their own in its place.
using RelogioPosto = std::function<QDateTime()>;
// Returns the clock it replaces; an empty one brings the machine's back.
RelogioPosto defineRelogioPosto(RelogioPosto relogio);
QDateTime agoraPosto();

} // namespace wd::service
