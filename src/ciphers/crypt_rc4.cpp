/*
 * Passes bytes through an OpenSSL RC4 stream that is made in prepare, keyed in scheduleKey and
 * rewound for each keyed call.
 */
#include "ciphers/crypt_rc4.h"

namespace wd {

namespace crypt_rc4 {
namespace {

constexpr qsizetype ScheduledKeyBytes = 256;

} // namespace
} // namespace crypt_rc4

clsCrypRC4::clsCrypRC4(QObject *parent)
    : CipherObject({.emptyKeyIgnored = true, .emptyTextAtOnce = true, .sizeCheckError = {}}, parent)
{
}

clsCrypRC4::~clsCrypRC4() = default;

void clsCrypRC4::prepare()
{
    // Looked for at the first use, never when the object is made.
    if (!m_stream)
        m_stream = std::make_unique<ciphers::openssl::EvpStream>("RC4", QStringLiteral("RC4"));
}

void clsCrypRC4::scheduleKey(const QByteArray &key)
{
    m_stream->setKey(key.left(crypt_rc4::ScheduledKeyBytes));
    m_keyed = true;
}

void clsCrypRC4::encipher(QByteArray &bytes, const ciphers::ProgressReport &progress)
{
    ciphers::ProgressTest test(progress, bytes.size());
    // Without this a second call would go on from where the keystream stopped, and deciphering
    // would not line up with enciphering.
    if (m_keyed)
        m_stream->restart();
    auto *data = reinterpret_cast<uchar *>(bytes.data());
    // Runs without a key too, so progress is still tested while the data stays unchanged.
    ciphers::runInPieces(bytes.size(), 1, test, [&](qsizetype offset, qsizetype length) {
        if (m_keyed)
            m_stream->run(data + offset, length);
    });
    test.finish();
}

ciphers::Unframed clsCrypRC4::decipher(QByteArray &bytes, const ciphers::ProgressReport &progress)
{
    // There is no frame to check, so a wrong key also answers Found.
    encipher(bytes, progress);
    return ciphers::Unframed::Found;
}

} // namespace wd
