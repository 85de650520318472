#include "session/login/login_services.h"

#include "backup/window/frm_segurancas.h"
#include "lookups/pesquisa_tabelas.h"
#include "session/settings/login_settings.h"

namespace wd::session::login_services {

void pesquisaUtilizadores(QWidget *caixaLogin)
{
    wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, caixaLogin, true, QString(), QString());
}

void segurancaAutomatica(const QString &opcao) { wd::backup::frmSegurancas_Abrir(QStringLiteral("AUTO"), opcao); }

QString passwordSuporte()
{
    try {
        return wd::session::PasswordSuporte();
    } catch (...) {
        return {};
    }
}

QString passwordProgramador(const QString &login)
{
    try {
        return wd::session::passwordProgramador(login);
    } catch (...) {
        return {};
    }
}

} // namespace wd::session::login_services
