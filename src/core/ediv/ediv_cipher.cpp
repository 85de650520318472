#include "core/ediv/ediv.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/crypt_blowfish.h"

#include <mutex>

namespace wd {

namespace ediv_cipher_cpp {

// One cipher object for the general key: it runs the key schedule only when
// the key's text changes, and a schedule always starts from the initial
// tables, so the result is the same as a new object's.
struct CifraGeral {
    std::mutex vez;
    clsCrypBlowfish cifra;
};

CifraGeral &cifraGeral()
{
    static CifraGeral c;
    return c;
}

} // namespace ediv_cipher_cpp

// The general key is a setting (RtError when it is not set).
QString EDiv::Encrypt_Novo(const QString &Conteudo) const
{
    const QString chave = cipherkeys::generalKey();
    ediv_cipher_cpp::CifraGeral &c = ediv_cipher_cpp::cifraGeral();
    const std::lock_guard<std::mutex> vez(c.vez);
    return c.cifra.EncryptString(Conteudo, chave, true);
}

QString EDiv::Decrypt_Novo(const QString &Conteudo) const
{
    const QString chave = cipherkeys::generalKey();
    ediv_cipher_cpp::CifraGeral &c = ediv_cipher_cpp::cifraGeral();
    const std::lock_guard<std::mutex> vez(c.vez);
    return c.cifra.DecryptString(Conteudo, chave, true);
}

} // namespace wd
