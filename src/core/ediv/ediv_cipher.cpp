#include "core/ediv/ediv.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/crypt_blowfish.h"

namespace wd {

// A new cipher object each call: the schedule always starts from the initial
// tables. The general key is a setting (RtError when it is not set).
QString EDiv::Encrypt_Novo(const QString &Conteudo) const
{
    clsCrypBlowfish cipher;
    return cipher.EncryptString(Conteudo, cipherkeys::generalKey(), true);
}

QString EDiv::Decrypt_Novo(const QString &Conteudo) const
{
    clsCrypBlowfish cipher;
    return cipher.DecryptString(Conteudo, cipherkeys::generalKey(), true);
}

} // namespace wd
