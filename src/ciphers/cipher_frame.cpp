/*
 * Puts a 12-byte header and a zero fill around plain bytes and runs a block chain over the result,
 * or takes them off again, inside the caller's array. Encryption builds the frame before chaining;
 * decryption has to chain first, since the length field it checks is enciphered too. Both hand one
 * ProgressTest to the chain run and finish it only on success.
 */
#include "ciphers/cipher_frame.h"

#include <QRandomGenerator>

#include <cstring>

namespace wd::ciphers {

namespace cipher_frame {
namespace {

constexpr qsizetype HeaderSize = 12;
constexpr qsizetype LengthAt = 8;

void writeLittleEndian(uchar *p, quint32 value)
{
    p[0] = uchar(value);
    p[1] = uchar(value >> 8);
    p[2] = uchar(value >> 16);
    p[3] = uchar(value >> 24);
}

quint32 readLittleEndian(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// The chain over the whole blocks of data, tested after every block.
void chainAll(BlockChain &chain, bool encrypt, QByteArray &data, ProgressTest &test)
{
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    chain.start(encrypt);
    runInPieces(data.size(), chain.blockSize(), test,
                [&](qsizetype offset, qsizetype length) { chain.run(bytes + offset, length); });
}

} // namespace
} // namespace cipher_frame

namespace cf = cipher_frame;

qsizetype framedLength(qsizetype plainLength, int blockSize)
{
    // Rounds up to whole blocks. With 8-byte blocks, 4 plain bytes give (4 + 12 + 7) / 8 * 8 = 16
    // and 5 give 24.
    return (plainLength + cf::HeaderSize + blockSize - 1) / blockSize * blockSize;
}

void encryptFramed(BlockChain &chain, QByteArray &data, const ProgressReport &progress)
{
    const qsizetype plainLength = data.size();
    const qsizetype total = framedLength(plainLength, chain.blockSize());
    data.resize(total);
    // Taken after the resize, which may move the buffer.
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    // memmove, since source and target overlap once the plain bytes are longer than the header.
    std::memmove(bytes + cf::HeaderSize, bytes, size_t(plainLength));
    std::memset(bytes + cf::HeaderSize + plainLength, 0, size_t(total - cf::HeaderSize - plainLength));
    // The prefix is never read back: it only makes each result different. The
    // system's source, so two calls in one instant still differ.
    auto *random = QRandomGenerator::system();
    cf::writeLittleEndian(bytes, random->bounded(0x80000000u));
    cf::writeLittleEndian(bytes + 4, random->bounded(0x80000000u));
    cf::writeLittleEndian(bytes + cf::LengthAt, quint32(plainLength));

    ProgressTest test(progress, total);
    cf::chainAll(chain, true, data, test);
    test.finish();
}

Unframed decryptFramed(BlockChain &chain, QByteArray &data, const ProgressReport &progress)
{
    const qsizetype total = data.size();
    ProgressTest test(progress, total);
    cf::chainAll(chain, false, data, test);
    if (total % chain.blockSize() != 0)
        return Unframed::NotWholeBlocks;
    if (total < cf::HeaderSize)
        return Unframed::SizeCheckFailed;
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    // Read as signed and widened to 64 bits, so a garbled length can show as negative and the
    // subtraction below cannot overflow.
    const qint64 plainLength = qint32(cf::readLittleEndian(bytes + cf::LengthAt));
    const qint64 overhead = qint64(total) - plainLength;
    // The overhead is header plus fill, so with 8-byte blocks it must be 12 to 19: a total of 24
    // allows lengths 5 to 12.
    if (plainLength < 0 || overhead < cf::HeaderSize || overhead >= cf::HeaderSize + chain.blockSize())
        return Unframed::SizeCheckFailed;
    std::memmove(bytes, bytes + cf::HeaderSize, size_t(plainLength));
    data.truncate(qsizetype(plainLength));
    test.finish();
    return Unframed::Found;
}

} // namespace wd::ciphers
