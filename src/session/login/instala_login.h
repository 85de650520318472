#pragma once

namespace wd::session {

// The login window's hand-overs: fluxoSessao().abreLogin (show frmLogin and
// Abrir) and the main window's log-off (show frmLogin and Abrir(false)).
// Called once at start, and by tests.
void instalaLogin();

} // namespace wd::session
