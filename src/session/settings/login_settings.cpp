/*
 * Reads the login's values from the configuration file anew at each call, after checking who may
 * read that file, and splits the developer logins into names and enciphered passwords.
 */
#include "session/settings/login_settings.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/config_file.h"

#include <QFileInfo>

namespace wd::session {

namespace login_settings {
namespace {

QString valor(const char *chave)
{
    const QString ficheiro = cipherkeys::configFilePath();
    // Comes before the read, so that a refused file raises its error before any value is taken
    // from it.
    settings::requireOwnerOnly(ficheiro, QStringLiteral("para usar as definições de acesso"));
    return settings::configValue(ficheiro, QLatin1String(SeccaoLogin), QLatin1String(chave)).value_or(QString());
}

} // namespace
} // namespace login_settings

QString PasswordSuporte() { return login_settings::valor("PasswordSuporte").toUpper(); }

QString PasswordInicialAdministrador() { return login_settings::valor("PasswordInicialAdministrador"); }

QString PasswordAdministrador() { return login_settings::valor("PasswordAdministrador"); }

QList<LoginProgramador> LoginsProgramador()
{
    QList<LoginProgramador> logins;
    const QStringList pares = login_settings::valor("LoginsProgramador").split(u';', Qt::SkipEmptyParts);
    for (const QString &par : pares) {
        // Only the first colon separates, so a password may hold colons but no semicolon.
        // "DEV1:ab:c;DEV2;:x" gives DEV1 with "ab:c" and DEV2 with an empty password; the last
        // part has no name and is dropped.
        const qsizetype separador = par.indexOf(u':');
        const QString login = (separador < 0 ? par : par.left(separador)).trimmed();
        if (!login.isEmpty())
            logins.append({login, separador < 0 ? QString() : par.mid(separador + 1).trimmed()});
    }
    return logins;
}

QString passwordProgramador(const QString &login)
{
    const QString procurado = login.trimmed().toUpper();
    if (procurado.isEmpty())
        return {};
    // The first match wins when a name is repeated.
    for (const LoginProgramador &p : LoginsProgramador())
        if (p.login.toUpper() == procurado)
            return p.passwordCifrada;
    return {};
}

QString BaseDadosTestes() { return login_settings::valor("BaseDadosTestes"); }

} // namespace wd::session
