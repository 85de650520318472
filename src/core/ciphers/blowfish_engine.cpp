/*
 * Implements the Blowfish block cipher and its key schedule, and lends it to the shared framing
 * and chaining code through a small adapter. Keying rebuilds the P-array and the S-boxes in place,
 * and block calls afterwards only read them, so setKey must come before any enciphering and must
 * not run at the same time as it. Each framed call builds its own chain, so nothing carries over
 * from one message to the next.
 */
#include "core/ciphers/blowfish_engine.h"

#include "ciphers/cipher_frame.h"
#include "ciphers/hex_text.h"
#include "core/ciphers/blowfish_tables.h"

namespace wd::blowfish {

namespace blowfish_engine {
namespace {

// The block function in the shape the shared chaining takes.
struct ChainedBlock {
    static constexpr std::size_t kSize = 8;

    void encrypt(uchar *block) const
    {
        quint32 left = ciphers::loadBigEndian32(block);
        quint32 right = ciphers::loadBigEndian32(block + 4);
        engine.encryptBlock(left, right);
        ciphers::storeBigEndian32(block, left);
        ciphers::storeBigEndian32(block + 4, right);
    }

    void decrypt(uchar *block) const
    {
        quint32 left = ciphers::loadBigEndian32(block);
        quint32 right = ciphers::loadBigEndian32(block + 4);
        engine.decryptBlock(left, right);
        ciphers::storeBigEndian32(block, left);
        ciphers::storeBigEndian32(block + 4, right);
    }

    // Held by reference, so the engine must outlive the adapter; the framed methods keep both
    // within one call.
    const Engine &engine;
};

} // namespace
} // namespace blowfish_engine

namespace be = blowfish_engine;

Engine::Engine(Arrangement arrangement) : m_arrangement(arrangement)
{
    resetTables();
}

void Engine::resetTables()
{
    std::copy(std::begin(kPublishedP), std::end(kPublishedP), m_p.begin());
    for (int n = 0; n < 1024; ++n) {
        // Value 5 goes to box 1, entry 1 when dealt, but to box 0, entry 5 in the published
        // layout. Data enciphered under one layout cannot be read under the other.
        if (m_arrangement == Arrangement::Dealt)
            m_s[n % 4][n / 4] = kPublishedS[n];
        else
            m_s[n / 256][n % 256] = kPublishedS[n];
    }
}

void Engine::setKey(const QByteArray &key)
{
    resetTables();
    const qsizetype length = key.size();
    // An empty key skips this step, which would otherwise divide by zero in the wrap of k; the
    // schedule below still runs on the initial tables.
    if (length > 0) {
        qsizetype k = 0;
        for (quint32 &word : m_p) {
            quint32 packed = 0;
            for (int i = 0; i < 4; ++i) {
                // The key repeats as often as needed: the bytes a, b, c give the words abca, bcab,
                // cabc. The uchar cast matters because a signed char of 0x80 or more would extend
                // its sign over the bytes already packed.
                packed = (packed << 8) | uchar(key.at(k));
                k = (k + 1) % length;
            }
            word ^= packed;
        }
    }
    quint32 left = 0;
    quint32 right = 0;
    // Each result is both stored and used as the next input, and each call already sees the
    // entries replaced so far. The order is therefore part of the algorithm: the P-array first,
    // then the boxes from 0 to 3, with left and right carried across.
    for (std::size_t i = 0; i < m_p.size(); i += 2) {
        encryptBlock(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto &box : m_s) {
        for (std::size_t i = 0; i < box.size(); i += 2) {
            encryptBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

quint32 Engine::round(quint32 x) const
{
    // The additions rely on quint32 wrapping modulo 2^32, and the grouping of add, xor, add must
    // stay as it is.
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void Engine::encryptBlock(quint32 &left, quint32 &right) const
{
    quint32 l = left;
    quint32 r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_p[i];
        r ^= round(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round, so that the two remaining P words meet the proper halves.
    std::swap(l, r);
    r ^= m_p[16];
    l ^= m_p[17];
    left = l;
    right = r;
}

void Engine::decryptBlock(quint32 &left, quint32 &right) const
{
    quint32 l = left;
    quint32 r = right;
    // The same rounds with the P words taken backwards, 17 down to 2, leaving 1 and 0 for the end.
    for (int i = 17; i > 1; --i) {
        l ^= m_p[i];
        r ^= round(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}

qsizetype Engine::framedLength(qsizetype plainLength)
{
    // With 8 random bytes and a 4-byte length in front, 4 plain bytes fill 16 exactly, while 5
    // make 17 and round up to 24.
    return ciphers::framedLength(plainLength, 8);
}

void Engine::encryptFramed(QByteArray &data, const Progress &progress) const
{
    const be::ChainedBlock block{*this};
    ciphers::CbcChain<be::ChainedBlock> chain(block);
    ciphers::encryptFramed(chain, data, progress);
}

bool Engine::decryptFramed(QByteArray &data, const Progress &progress) const
{
    const be::ChainedBlock block{*this};
    ciphers::CbcChain<be::ChainedBlock> chain(block);
    return ciphers::decryptFramed(chain, data, progress) == ciphers::Unframed::Found;
}

QString toHex(const QByteArray &bytes)
{
    return ciphers::toHex(bytes);
}

QByteArray fromHex(const QString &text)
{
    return ciphers::fromHex(text);
}

} // namespace wd::blowfish
