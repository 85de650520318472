#include "ciphers/crypt_twofish.h"

#include "platform/runtime/rt_error.h"

#include <QScopeGuard>

#include <gcrypt.h>

namespace wd {

namespace crypt_twofish {
namespace {

constexpr int BlockSize = 16;

std::unique_ptr<ciphers::gcrypt::GcryptCbc> &libraryChain(std::unique_ptr<ciphers::gcrypt::GcryptCbc> &slot,
                                                          int algorithm)
{
    if (!slot)
        slot = std::make_unique<ciphers::gcrypt::GcryptCbc>(algorithm, QStringLiteral("Twofish"), BlockSize);
    return slot;
}

} // namespace
} // namespace crypt_twofish

namespace ct = crypt_twofish;

clsCrypTwofish::clsCrypTwofish(QObject *parent)
    : FramedBlockCipher({.emptyKeyIgnored = false,
                         .emptyTextAtOnce = false,
                         .keyCached = false,
                         .fileWrittenWhenNotFound = true,
                         .sizeCheckError = QStringLiteral("Incorrect size descriptor in Twofish decryption")},
                        parent)
{
}

clsCrypTwofish::~clsCrypTwofish() = default;

void clsCrypTwofish::setKey(const QString &New_Value, int MinKeyLength)
{
    m_minKeyLength = MinKeyLength;
    const auto reset = qScopeGuard([this] { m_minKeyLength = 0; });
    CipherObject::setKey(New_Value);
}

QByteArray clsCrypTwofish::keyBytes(const QByteArray &text, int minKeyLength)
{
    QByteArray bytes = text;
    qint64 bits = 8 * qint64(text.size());
    if (bits < minKeyLength) {
        bytes.resize(minKeyLength / 8, '\0');
        bits = minKeyLength;
    }
    const int size = bits > 192 ? 32 : bits > 128 ? 24 : bits > 64 ? 16 : bits > 32 ? 8 : 4;
    bytes.resize(size, '\0');
    // 4 bytes make no key-word pair: they are taken as the 8 bytes they fill.
    if (size == 4)
        bytes.resize(8, '\0');
    return bytes;
}

void clsCrypTwofish::scheduleKey(const QByteArray &key)
{
    const QByteArray bytes = keyBytes(key, m_minKeyLength);
    switch (bytes.size()) {
    case 16:
        ct::libraryChain(m_library128, GCRY_CIPHER_TWOFISH128)->setKey(bytes);
        m_chain = m_library128.get();
        break;
    case 32:
        ct::libraryChain(m_library256, GCRY_CIPHER_TWOFISH)->setKey(bytes);
        m_chain = m_library256.get();
        break;
    default: // 8 and 24: libgcrypt has no schedule for them
        m_block.expandKey(bytes);
        m_chain = &m_ownChain;
        break;
    }
}

void clsCrypTwofish::encipher(QByteArray &bytes, const ciphers::ProgressReport &progress)
{
    if (!m_chain) {
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("A cifra Twofish não tem chave: indique a chave antes de cifrar."),
                      QStringLiteral("clsCrypTwofish"));
    }
    FramedBlockCipher::encipher(bytes, progress);
}

ciphers::Unframed clsCrypTwofish::decipher(QByteArray &bytes, const ciphers::ProgressReport &progress)
{
    if (!m_chain)
        return ciphers::Unframed::NotKeyed;
    return FramedBlockCipher::decipher(bytes, progress);
}

} // namespace wd
