#pragma once

// The login's built-in secrets, kept as settings of the program's
// configuration file, never in the program:
//
//     ~/.config/WDomvar/wdomvar.conf      (readable by its owner only)
//     [Login]
//     PasswordSuporte=...                the support login's password
//     PasswordInicialAdministrador=...   first password of the SQL login
//                                        created for the default administrator
//     PasswordAdministrador=...          the password it is then changed to
//     LoginsProgramador=NOME:cifra;...   developer logins (development mode
//                                        only), each with its password
//                                        enciphered for EDiv.Decrypt_Novo
//     BaseDadosTestes=/caminho/ficheiro  the test command's file
//
// Every value is empty when not configured: no default is built in. An empty
// password means "not configured", never "no password": callers refuse what
// needs it. Values are never logged or shown. A configuration file that
// others may read or change raises RtError (Portuguese text, no value in it).

#include <QList>
#include <QString>

namespace wd::session {

inline constexpr const char *SeccaoLogin = "Login";

struct LoginProgramador {
    QString login;
    QString passwordCifrada; // for EDiv.Decrypt_Novo
};

// In capitals, as the support login's typed password is compared.
QString PasswordSuporte();
QString PasswordInicialAdministrador();
QString PasswordAdministrador();
QList<LoginProgramador> LoginsProgramador();
// The enciphered password of a developer login, compared upper-cased; empty
// when the login is not one.
QString passwordProgramador(const QString &login);
QString BaseDadosTestes();

} // namespace wd::session
