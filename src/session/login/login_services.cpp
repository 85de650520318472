#include "session/login/login_services.h"

#include "rules/ravo/ravo.h"

namespace wd::session::login_services {

void utilizadorEntrada(const QString &codigo) { gRavo().Utilizador_Entrada(codigo); }
bool utilizadorEmUso(const QString &codigo) { return gRavo().Utilizador_EmUso(codigo); }
void utilizadorSaida(const QString &codigo) { gRavo().Utilizador_Saida(codigo); }

void pesquisaUtilizadores(QWidget *caixaLogin) { Q_UNUSED(caixaLogin) }

void segurancaAutomatica(const QString &opcao) { Q_UNUSED(opcao) }

QString passwordSuporte() { return {}; }

QString passwordProgramador(const QString &login)
{
    Q_UNUSED(login)
    return {};
}

void testes(QWidget &janela) { Q_UNUSED(janela) }

} // namespace wd::session::login_services
