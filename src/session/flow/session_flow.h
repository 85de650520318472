#pragma once

// The hand-overs between the windows of the road to a session: the company
// chooser, the login window, the main window and the chooser's company
// commands. Each window installs its side once (at start, or in a test), so
// that none of them includes another.

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

class QWidget;

namespace wd::forms {
class ListView;
}

namespace wd::session {

// What the chooser's company commands (deactivate, import, reopen) need of the
// chooser window.
class JanelaEmpresas {
public:
    virtual ~JanelaEmpresas() = default;
    virtual QWidget *janela() = 0;
    // The company list, columns as the company lists build them ("Código",
    // "Nome da Entidade", "Ano", "Servidor", "Login", "Password", "Autenticação",
    // "Versão", "Tamanho").
    virtual wd::forms::ListView &lvwEmpresas() = 0;
    // The list reload.
    virtual void cmdFiltrar_Click() = 0;
    // Runs one statement; false on any error, with no message.
    virtual bool ExecutaSQL(wd::ado::Connection &conn, const QString &sql) = 0;
    // The status line (lblStatuss): shows the step under way, repainted at
    // once; empty clears it.
    virtual void mostraEstado(const QString &texto) { Q_UNUSED(texto) }
};

struct FluxoSessao {
    // The company chooser shown as the first window (Main, and after the
    // login window gives up under Windows authentication).
    std::function<void()> mostraSelecaoEmpresas;
    // The login window shown and prepared: frmLogin.Abrir(primeiraEntrada).
    std::function<void(bool primeiraEntrada)> abreLogin;
    // The chooser's menu commands on a chooser.
    std::function<void(JanelaEmpresas &)> mnuDESACTIVAR;
    std::function<void(JanelaEmpresas &)> mnuIMPORTAR;
    std::function<void(JanelaEmpresas &)> mnuREABRIR;
};

// The one instance for the program's life.
FluxoSessao &fluxoSessao();

} // namespace wd::session
