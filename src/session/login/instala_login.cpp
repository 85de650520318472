#include "session/login/instala_login.h"

#include "session/login/frm_login.h"

#include "platform/forms/form_registry.h"
#include "session/flow/session_flow.h"
#include "startup/main/session_context.h"

namespace wd::session {

void instalaLogin()
{
    fluxoSessao().abreLogin = [](bool primeiraEntrada) {
        // A company just opened by the chooser: its credentials are the
        // server list's until a login typed here connects.
        if (primeiraEntrada)
            setLoginVerificado(false);
        auto &janela = wd::forms::global<frmLogin>();
        janela.showForm();
        janela.Abrir(primeiraEntrada);
    };
    wd::startup::sessaoPrograma().aposTerminarSessao = [] {
        auto &janela = wd::forms::global<frmLogin>();
        janela.showForm();
        janela.Abrir(false);
    };
}

} // namespace wd::session
