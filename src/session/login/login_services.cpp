#include "session/login/login_services.h"

#include "backup/frm_segurancas.h"
#include "lookups/pesquisa_tabelas.h"
#include "rules/ravo/ravo.h"
#include "session/settings/login_settings.h"
#include "session/testcmd/comando_testes.h"

namespace wd::session::login_services {

void utilizadorEntrada(const QString &codigo) { gRavo().Utilizador_Entrada(codigo); }
bool utilizadorEmUso(const QString &codigo) { return gRavo().Utilizador_EmUso(codigo); }
void utilizadorSaida(const QString &codigo) { gRavo().Utilizador_Saida(codigo); }

void pesquisaUtilizadores(QWidget *caixaLogin)
{
    wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, caixaLogin, true, QString(), QString(), nullptr);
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

void testes(QWidget &janela)
{
    Q_UNUSED(janela)
    wd::session::Testes_Click();
}

} // namespace wd::session::login_services
