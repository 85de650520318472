#include "ciphers/gcrypt_cipher.h"

#include "platform/runtime/rt_error.h"

#include <gcrypt.h>

#include <mutex>
#include <vector>

namespace wd::ciphers::gcrypt {

namespace gcrypt_cipher {
namespace {

void makeReady()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gcry_check_version(nullptr);
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            // The keys live in ordinary memory like the texts they come from.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
}

void check(gcry_error_t error, const QString &name)
{
    if (error != 0) {
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("A biblioteca libgcrypt falhou ao cifrar com ") + name + QStringLiteral(": ")
                          + QString::fromUtf8(gcry_strerror(error)) + QLatin1Char('.'),
                      QStringLiteral("libgcrypt"));
    }
}

} // namespace
} // namespace gcrypt_cipher

namespace gc = gcrypt_cipher;

Cipher::Cipher(int algorithm, int mode, const QString &name) : m_name(name)
{
    gc::makeReady();
    gc::check(gcry_cipher_open(&m_handle, algorithm, mode, 0), m_name);
    m_blockSize = int(gcry_cipher_get_algo_blklen(algorithm));
}

Cipher::~Cipher()
{
    gcry_cipher_close(m_handle);
}

void Cipher::setKey(const QByteArray &key)
{
    gc::check(gcry_cipher_setkey(m_handle, key.constData(), size_t(key.size())), m_name);
}

void Cipher::resetChain()
{
    const std::vector<uchar> zero(size_t(m_blockSize), 0);
    gc::check(gcry_cipher_setiv(m_handle, zero.data(), zero.size()), m_name);
}

void Cipher::encrypt(uchar *data, qsizetype length)
{
    if (length > 0)
        gc::check(gcry_cipher_encrypt(m_handle, data, size_t(length), nullptr, 0), m_name);
}

void Cipher::decrypt(uchar *data, qsizetype length)
{
    if (length > 0)
        gc::check(gcry_cipher_decrypt(m_handle, data, size_t(length), nullptr, 0), m_name);
}

GcryptCbc::GcryptCbc(int algorithm, const QString &name, int blockSize)
    : m_cipher(algorithm, GCRY_CIPHER_MODE_CBC, name), m_blockSize(blockSize)
{
}

void GcryptCbc::start(bool encrypt)
{
    m_encrypt = encrypt;
    m_cipher.resetChain();
}

void GcryptCbc::run(uchar *data, qsizetype length)
{
    if (m_encrypt)
        m_cipher.encrypt(data, length);
    else
        m_cipher.decrypt(data, length);
}

} // namespace wd::ciphers::gcrypt
