#pragma once

// What the login window uses of other parts of the program, in one place:
// the user search, the scheduled backup and the login settings.

#include <QString>

class QWidget;

namespace wd::session::login_services {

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

} // namespace wd::session::login_services
