#pragma once

#include <QDateTime>

#include <functional>

namespace wd::accounting {

// The workstation's clock as the journal writer reads it (the integration
// date and the journal line's date and time; not the server's). By default
// the entry controls' day (wd::ui::controlsToday) at the machine's time;
// tests put their own in its place.
using RelogioReflexao = std::function<QDateTime()>;
// Returns the clock it replaces; an empty one brings the default back.
RelogioReflexao defineRelogioReflexao(RelogioReflexao relogio);
QDateTime agoraReflexao();

} // namespace wd::accounting
