#pragma once

// What the login window uses of other parts of the program, in one place:
// the session mark, the user search, the scheduled backup, the login
// settings and the test command.

#include <QString>

class QWidget;

namespace wd::session::login_services {

// The one-session mark of a user code on gConnEmpresa.
void utilizadorEntrada(const QString &codigo);
bool utilizadorEmUso(const QString &codigo);
void utilizadorSaida(const QString &codigo);

// The user search over table Utilizador; the chosen Login goes into the box.
void pesquisaUtilizadores(QWidget *caixaLogin);

// The scheduled backup of the session's user at "Entrada" or "Saida".
void segurancaAutomatica(const QString &opcao);

// The password the support login must type (kept in capitals); "" when it
// is not configured (or cannot be read), and the support login is refused.
QString passwordSuporte();
// The enciphered password of a developer login (development mode only); ""
// when the login is not one of them.
QString passwordProgramador(const QString &login);

// The window's test command (development mode only).
void testes(QWidget &janela);

} // namespace wd::session::login_services
