#include "ciphers/crypt_serpent.h"

#include "ciphers/gcrypt_cipher.h"
#include "ciphers/hex_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <gcrypt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>

namespace wd {

namespace crypt_serpent {
namespace {

constexpr qsizetype BlockSize = 16;
constexpr qsizetype KeySize = 32;
// Blocks enciphered per library call; the events of the blocks follow it.
constexpr qsizetype BlocksPerCall = 256;
constexpr qint64 EventsEveryMs = 50;

// The 4-byte groups of `bytes` in reverse order within each span of `span`
// bytes, the bytes inside a group as they are.
void reverseGroups(uchar *bytes, qsizetype length, qsizetype span)
{
    for (qsizetype at = 0; at + span <= length; at += span) {
        for (qsizetype low = 0, high = span - 4; low < high; low += 4, high -= 4) {
            for (int i = 0; i < 4; ++i)
                std::swap(bytes[at + low + i], bytes[at + high + i]);
        }
    }
}

// The class's key: the first 32 bytes, zero-filled.
QByteArray keyBytes(const QByteArray &key)
{
    QByteArray bytes = key.left(KeySize);
    bytes.append(KeySize - bytes.size(), '\0');
    return bytes;
}

// The library keyed with the class's key, its groups reversed.
std::unique_ptr<ciphers::gcrypt::Cipher> keyedCipher(const QByteArray &key)
{
    QByteArray groups = keyBytes(key);
    reverseGroups(reinterpret_cast<uchar *>(groups.data()), KeySize, KeySize);
    auto cipher = std::make_unique<ciphers::gcrypt::Cipher>(GCRY_CIPHER_SERPENT256, GCRY_CIPHER_MODE_ECB,
                                                             QStringLiteral("Serpent"));
    cipher->setKey(groups);
    return cipher;
}

// The blocks through the library, groups reversed on the way in and out.
void transform(ciphers::gcrypt::Cipher &cipher, uchar *bytes, qsizetype length, bool encrypt)
{
    reverseGroups(bytes, length, BlockSize);
    if (encrypt)
        cipher.encrypt(bytes, length);
    else
        cipher.decrypt(bytes, length);
    reverseGroups(bytes, length, BlockSize);
}

// i / n × 100 to the nearest whole number, halves to even; at most 100.
int percentOf(qsizetype offset, qsizetype total)
{
    const int percent = int(std::nearbyint(double(offset) / double(total) * 100.0));
    return std::min(percent, 100);
}

} // namespace
} // namespace crypt_serpent

namespace cs = crypt_serpent;

clsCrypSerpent::clsCrypSerpent(QObject *parent) : QObject(parent) {}

void clsCrypSerpent::encryptBlocks(QByteArray &bytes, const QByteArray &key)
{
    auto cipher = cs::keyedCipher(key);
    cs::transform(*cipher, reinterpret_cast<uchar *>(bytes.data()), bytes.size() / cs::BlockSize * cs::BlockSize, true);
}

void clsCrypSerpent::decryptBlocks(QByteArray &bytes, const QByteArray &key)
{
    auto cipher = cs::keyedCipher(key);
    cs::transform(*cipher, reinterpret_cast<uchar *>(bytes.data()), bytes.size() / cs::BlockSize * cs::BlockSize,
                  false);
}

QString clsCrypSerpent::EncryptString(const QString &Text, const QString &Key, bool OutputInHex)
{
    QByteArray bytes = ansi::fromUnicode(Text);
    const qsizetype n = bytes.isEmpty() ? cs::BlockSize : (bytes.size() + cs::BlockSize - 1) / cs::BlockSize * cs::BlockSize;
    bytes.append(n - bytes.size(), '\0');
    const QByteArray sealed = runBlocks(bytes, Key, true);
    return OutputInHex ? ciphers::toHex(sealed) : ansi::toUnicode(sealed);
}

QString clsCrypSerpent::DecryptString(const QString &Text, const QString &Key, bool IsTextInHex)
{
    const QByteArray bytes = IsTextInHex ? ciphers::fromHex(Text) : ansi::fromUnicode(Text);
    return ansi::toUnicode(runBlocks(bytes, Key, false));
}

QByteArray clsCrypSerpent::runBlocks(QByteArray bytes, const QString &key, bool encrypt)
{
    if (m_busy) {
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("A cifra Serpent ainda está a trabalhar: espere que acabe."),
                      QStringLiteral("clsCrypSerpent"));
    }
    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });

    const qsizetype n = bytes.size();
    std::unique_ptr<ciphers::gcrypt::Cipher> cipher;
    try {
        cipher = cs::keyedCipher(ansi::fromUnicode(key));
    } catch (const std::exception &) {
        // Passed over: the blocks stay as they came.
    }
    auto *data = reinterpret_cast<uchar *>(bytes.data());
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QByteArray lastBlock(cs::BlockSize, '\0'); // the block before, for a short last block
    for (qsizetype at = 0; at < n;) {
        const qsizetype whole = std::min(cs::BlocksPerCall * cs::BlockSize, (n - at) / cs::BlockSize * cs::BlockSize);
        QByteArray shortBlock;
        qsizetype length = whole;
        uchar *chunk = data + at;
        if (whole == 0) {
            // A short last block is completed with the bytes of the block
            // before at those places, and only its own bytes are kept.
            length = n - at;
            shortBlock = lastBlock;
            std::memcpy(shortBlock.data(), chunk, size_t(length));
            chunk = reinterpret_cast<uchar *>(shortBlock.data());
        } else {
            std::memcpy(lastBlock.data(), chunk + whole - cs::BlockSize, cs::BlockSize);
        }
        try {
            if (cipher)
                cs::transform(*cipher, chunk, whole == 0 ? cs::BlockSize : whole, encrypt);
        } catch (const std::exception &) {
            // Passed over, as every failure inside.
        }
        if (whole == 0)
            std::memcpy(data + at, chunk, size_t(length));
        for (qsizetype block = at; block < at + length; block += cs::BlockSize) {
            const bool last = block + cs::BlockSize >= n;
            Q_EMIT Progress(encrypt && last ? 100 : cs::percentOf(block, n));
        }
        at += length;
        if (sinceEvents.elapsed() >= cs::EventsEveryMs && QCoreApplication::instance()) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    return bytes;
}

} // namespace wd
