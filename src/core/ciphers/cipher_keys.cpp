#include "core/ciphers/cipher_keys.h"

#include "platform/app_info.h"
#include "platform/runtime/rt_error.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace wd::cipherkeys {

namespace cipher_keys {
namespace {

QString readKey(const char *variable, const char *name, const QString &description)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    const QString path = configFilePath();
    const QFileInfo info(path);
    if (info.isFile()) {
        if (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                  | QFileDevice::WriteOther)) {
            throw RtError(rterr::PathFileAccessError,
                          QStringLiteral("O ficheiro de configuração %1 pode ser lido ou alterado por outros "
                                         "utilizadores. Restrinja o acesso ao seu utilizador (chmod 600) para "
                                         "usar as chaves de cifra.")
                              .arg(path));
        }
        QSettings settings(path, QSettings::IniFormat);
        const QVariant value = settings.value(QLatin1String(Section) + u'/' + QLatin1String(name));
        // An INI value with commas reads as a list: the key is the whole text.
        const QString key = value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                                      : value.toString();
        if (!key.isEmpty())
            return key;
    }
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("A %1 não está definida. Indique-a no ficheiro de configuração %2, secção "
                                 "[%3], valor %4.")
                      .arg(description, path, QLatin1String(Section), QLatin1String(name)));
}

} // namespace
} // namespace cipher_keys

QString configFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + appName()
        + QStringLiteral("/wdomvar.conf");
}

QString connectionKey()
{
    return cipher_keys::readKey(ConnectionKeyVariable, ConnectionKeyName, QStringLiteral("chave de cifra das ligações"));
}

QString generalKey()
{
    return cipher_keys::readKey(GeneralKeyVariable, GeneralKeyName, QStringLiteral("chave de cifra geral"));
}

} // namespace wd::cipherkeys
