#pragma once

// How start-up ends the program and who follows a log-off. The
// session itself (connections, company, user, separators) is the core's
// SessionState (gConnEmpresa(), gUtilizador(), ...).

#include <functional>

namespace wd::startup {

struct SessaoPrograma {
    // Ends the program at once with an exit code (tests record it instead).
    std::function<void(int)> terminaPrograma;
    // After a log-off: the login's turn (the program ends while there is none).
    std::function<void()> aposTerminarSessao;
    // The first window after the start-up checks (the company chooser); while
    // there is none, the demonstration company opens in the main window.
    std::function<void()> primeiraJanela;
};

SessaoPrograma &sessaoPrograma();

// Ends the program through the session's hook, or the application's event loop.
void terminaPrograma(int codigo = 0);

} // namespace wd::startup
