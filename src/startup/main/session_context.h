#pragma once

// What the start-up pieces share for the session until the core's session
// globals take over: the company connection (gConnEmpresa), its text for the
// connections of their own, the user (gUtilizador), the company code, and
// how the program ends.

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::startup {

struct SessaoPrograma {
    wd::ado::Connection ligacao;
    QString textoLigacao;
    QString utilizador;
    QString codigoEmpresa;
    // Ends the program at once with an exit code (tests record it instead).
    std::function<void(int)> terminaPrograma;
    // After a log-off: the login's turn (the program ends while there is none).
    std::function<void()> aposTerminarSessao;
};

SessaoPrograma &sessaoPrograma();

// Ends the program through the session's hook, or the application's event loop.
void terminaPrograma(int codigo = 0);

// The popup flags of the main window's "ListView_Inverte" menu; false at start.
extern bool gInverteSeleccao;
extern bool gLigarTodos;
extern bool gDesligarTodos;

} // namespace wd::startup
