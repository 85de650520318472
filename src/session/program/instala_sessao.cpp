#include "session/program/instala_sessao.h"

#include "session/chooser/frm_sel_empresa.h"
#include "session/flow/session_flow.h"
#include "session/import/company_commands.h"
#include "session/login/instala_login.h"
#include "session/servers/servidor_demonstracao.h"
#include "startup/main/session_context.h"

#include <QTextStream>

namespace wd::session {

void instalaSessao()
{
    // The documents procedures must be known before start-up makes the
    // program's engines.
    instalaComandosEmpresa();
    instalaLogin();
    instalaSelecaoEmpresas();
    wd::startup::sessaoPrograma().primeiraJanela = [] {
        QString erro;
        const QString aviso = preparaServidorDemonstracao(pastaServidorDemonstracao(), &erro);
        if (!aviso.isEmpty())
            QTextStream(stdout) << aviso;
        if (!erro.isEmpty())
            QTextStream(stderr) << erro << '\n';
        fluxoSessao().mostraSelecaoEmpresas();
    };
}

} // namespace wd::session
