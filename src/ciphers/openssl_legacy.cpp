#include "ciphers/openssl_legacy.h"

#include "platform/runtime/rt_error.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <array>
#include <climits>

namespace wd::ciphers::openssl {

namespace openssl_legacy {
namespace {

// The library context with both providers, made once; legacyLoaded tells
// whether the legacy one was found.
class LibraryContext {
public:
    LibraryContext() : m_context(OSSL_LIB_CTX_new())
    {
        if (!m_context)
            return;
        m_legacy = OSSL_PROVIDER_load(m_context, "legacy");
        m_default = OSSL_PROVIDER_load(m_context, "default");
    }

    ~LibraryContext()
    {
        if (m_legacy)
            OSSL_PROVIDER_unload(m_legacy);
        if (m_default)
            OSSL_PROVIDER_unload(m_default);
        OSSL_LIB_CTX_free(m_context);
    }

    LibraryContext(const LibraryContext &) = delete;
    LibraryContext &operator=(const LibraryContext &) = delete;

    OSSL_LIB_CTX *context() const { return m_context; }
    bool usable() const { return m_context && m_legacy && m_default; }

private:
    OSSL_LIB_CTX *m_context;
    OSSL_PROVIDER *m_legacy = nullptr;
    OSSL_PROVIDER *m_default = nullptr;
};

const LibraryContext &libraryContext()
{
    static const LibraryContext context;
    return context;
}

[[noreturn]] void unavailable(const QString &name)
{
    throw RtError(rterr::CannotCreateObject,
                  QStringLiteral("A cifra ") + name
                      + QStringLiteral(" não está disponível: falta o fornecedor legacy do OpenSSL."),
                  QStringLiteral("OpenSSL"));
}

[[noreturn]] void failed(const QString &name)
{
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("A biblioteca OpenSSL falhou ao cifrar com ") + name + QLatin1Char('.'),
                  QStringLiteral("OpenSSL"));
}

void check(int result, const QString &name)
{
    if (result != 1)
        failed(name);
}

ContextPtr newContext(const QString &name)
{
    ContextPtr context(EVP_CIPHER_CTX_new());
    if (!context)
        failed(name);
    return context;
}

// EVP takes int lengths: larger arrays go in pieces.
template <class Update>
void inPieces(uchar *data, qsizetype length, Update &&update)
{
    constexpr qsizetype Largest = qsizetype(INT_MAX) / 64 * 64;
    for (qsizetype at = 0; at < length; at += Largest)
        update(data + at, int(std::min(Largest, length - at)));
}

} // namespace
} // namespace openssl_legacy

namespace ol = openssl_legacy;

void CipherFree::operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }

void ContextFree::operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }

CipherPtr fetch(const char *algorithm, const QString &name)
{
    const ol::LibraryContext &library = ol::libraryContext();
    if (!library.usable())
        ol::unavailable(name);
    CipherPtr cipher(EVP_CIPHER_fetch(library.context(), algorithm, nullptr));
    if (!cipher)
        ol::unavailable(name);
    return cipher;
}

EvpCbc::EvpCbc(const char *algorithm, const QString &name)
    : m_name(name), m_cipher(fetch(algorithm, name)), m_context(ol::newContext(name)),
      m_blockSize(EVP_CIPHER_get_block_size(m_cipher.get()))
{
    ol::check(EVP_CipherInit_ex2(m_context.get(), m_cipher.get(), nullptr, nullptr, 1, nullptr), m_name);
}

void EvpCbc::setKey(const QByteArray &key)
{
    if (key.size() != EVP_CIPHER_CTX_get_key_length(m_context.get()))
        ol::failed(m_name);
    ol::check(EVP_CipherInit_ex2(m_context.get(), nullptr, reinterpret_cast<const uchar *>(key.constData()),
                                 nullptr, 1, nullptr),
              m_name);
}

void EvpCbc::start(bool encrypt)
{
    static constexpr std::array<uchar, EVP_MAX_IV_LENGTH> Zero{};
    ol::check(EVP_CipherInit_ex2(m_context.get(), nullptr, nullptr, Zero.data(), encrypt ? 1 : 0, nullptr), m_name);
    ol::check(EVP_CIPHER_CTX_set_padding(m_context.get(), 0), m_name);
}

void EvpCbc::run(uchar *data, qsizetype length)
{
    ol::inPieces(data, length, [this](uchar *piece, int size) {
        int written = 0;
        ol::check(EVP_CipherUpdate(m_context.get(), piece, &written, piece, size), m_name);
        if (written != size)
            ol::failed(m_name);
    });
}

EvpStream::EvpStream(const char *algorithm, const QString &name)
    : m_name(name), m_cipher(fetch(algorithm, name)), m_keyed(ol::newContext(name)), m_work(ol::newContext(name))
{
}

void EvpStream::setKey(const QByteArray &key)
{
    ContextPtr keyed = ol::newContext(m_name);
    ol::check(EVP_CipherInit_ex2(keyed.get(), m_cipher.get(), nullptr, nullptr, 1, nullptr), m_name);
    ol::check(EVP_CIPHER_CTX_set_key_length(keyed.get(), int(key.size())), m_name);
    ol::check(EVP_CipherInit_ex2(keyed.get(), nullptr, reinterpret_cast<const uchar *>(key.constData()), nullptr, 1,
                                 nullptr),
              m_name);
    m_keyed = std::move(keyed);
}

void EvpStream::restart()
{
    ol::check(EVP_CIPHER_CTX_copy(m_work.get(), m_keyed.get()), m_name);
}

void EvpStream::run(uchar *data, qsizetype length)
{
    ol::inPieces(data, length, [this](uchar *piece, int size) {
        int written = 0;
        ol::check(EVP_CipherUpdate(m_work.get(), piece, &written, piece, size), m_name);
        if (written != size)
            ol::failed(m_name);
    });
}

} // namespace wd::ciphers::openssl
