/*
 * Looks up the two cipher keys at each call, from an environment variable first and then from the
 * configuration file, and raises an error when neither gives a value. Nothing is cached here, so a
 * changed setting is seen by the next call.
 */
#include "core/ciphers/cipher_keys.h"

#include "platform/runtime/rt_error.h"
#include "platform/settings/config_file.h"

#include <QFileInfo>

namespace wd::cipherkeys {

namespace cipher_keys {
namespace {

QString readKey(const char *variable, const char *name, const QString &description)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as absent. A filled one returns before the file is
    // touched, so the permission check does not apply to it.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    const QString path = configFilePath();
    // Must stay ahead of the read, so that no key is taken from a file other users can open.
    settings::requireOwnerOnly(path, QStringLiteral("para usar as chaves de cifra"));
    const QString key = settings::configValue(path, QLatin1String(Section), QLatin1String(name)).value_or(QString());
    if (!key.isEmpty())
        return key;
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("A %1 não está definida. Indique-a no ficheiro de configuração %2, secção "
                                 "[%3], valor %4.")
                      .arg(description, path, QLatin1String(Section), QLatin1String(name)));
}

} // namespace
} // namespace cipher_keys

QString configFilePath() { return settings::programConfigFile(); }

QString connectionKey()
{
    return cipher_keys::readKey(ConnectionKeyVariable, ConnectionKeyName, QStringLiteral("chave de cifra das ligações"));
}

QString generalKey()
{
    return cipher_keys::readKey(GeneralKeyVariable, GeneralKeyName, QStringLiteral("chave de cifra geral"));
}

} // namespace wd::cipherkeys
