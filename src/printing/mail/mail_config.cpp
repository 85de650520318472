#include "printing/mail/mail_config.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/settings/config_file.h"

namespace wd::printing {

namespace mail_config_cpp {

QString value(const char *key)
{
    return settings::configValue(cipherkeys::configFilePath(), QString::fromLatin1(SeccaoCorreio),
                                 QString::fromLatin1(key))
        .value_or(QString())
        .trimmed();
}

} // namespace mail_config_cpp

QString mailCaFile() { return mail_config_cpp::value("CertificadosCA"); }

QString mailContactsSource() { return mail_config_cpp::value("Contactos"); }

} // namespace wd::printing
