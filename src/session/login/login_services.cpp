#include "session/login/login_services.h"

#include "backup/frm_segurancas.h"
#include "lookups/pesquisa_tabelas.h"
#include "rules/ravo/ravo.h"

namespace wd::session::login_services {

void utilizadorEntrada(const QString &codigo) { gRavo().Utilizador_Entrada(codigo); }
bool utilizadorEmUso(const QString &codigo) { return gRavo().Utilizador_EmUso(codigo); }
void utilizadorSaida(const QString &codigo) { gRavo().Utilizador_Saida(codigo); }

void pesquisaUtilizadores(QWidget *caixaLogin)
{
    wd::lookups::gPesquisaTabelas().Utilizadores(nullptr, caixaLogin, true, QString(), QString(), nullptr);
}

void segurancaAutomatica(const QString &opcao) { wd::backup::frmSegurancas_Abrir(QStringLiteral("AUTO"), opcao); }

QString passwordSuporte() { return {}; }

QString passwordProgramador(const QString &login)
{
    Q_UNUSED(login)
    return {};
}

void testes(QWidget &janela) { Q_UNUSED(janela) }

} // namespace wd::session::login_services
