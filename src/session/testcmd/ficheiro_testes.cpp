#include "session/testcmd/ficheiro_testes.h"

#include "core/ciphers/cipher_keys.h"

#include <QSettings>

namespace wd::session {

QString ficheiroBaseDadosTestes()
{
    QSettings settings(cipherkeys::configFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Login/BaseDadosTestes")).toString();
}

} // namespace wd::session
