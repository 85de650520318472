#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <cstring>

namespace wd::ciphers {

// A keyed block cipher in cipher block chaining, started from a zero value.
class BlockChain {
public:
    virtual ~BlockChain() = default;
    virtual int blockSize() const = 0;
    // A new chain from the zero value, for enciphering or deciphering.
    virtual void start(bool encrypt) = 0;
    // Whole blocks, in place; the chaining value runs on from the call before.
    virtual void run(uchar *data, qsizetype length) = 0;
};

namespace chaining {

template <std::size_t Size>
inline void xorInto(uchar *target, const uchar *with)
{
    static_assert(Size % 8 == 0);
    for (std::size_t i = 0; i < Size; i += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, target + i, 8);
        std::memcpy(&b, with + i, 8);
        a ^= b;
        std::memcpy(target + i, &a, 8);
    }
}

} // namespace chaining

// The chaining over one of our own block functions. Block has a kSize and
// encrypt(uchar *) and decrypt(uchar *) over kSize bytes in place, inline, so
// that the loop costs the block function and two xors per block.
template <class Block>
class CbcChain final : public BlockChain {
public:
    static constexpr std::size_t kSize = Block::kSize;

    explicit CbcChain(const Block &block) : m_block(block) {}

    int blockSize() const override { return int(kSize); }

    void start(bool encrypt) override
    {
        m_encrypt = encrypt;
        m_chain.fill(0);
    }

    void run(uchar *data, qsizetype length) override
    {
        if (m_encrypt)
            encrypt(data, length);
        else
            decrypt(data, length);
    }

private:
    void encrypt(uchar *data, qsizetype length)
    {
        for (qsizetype at = 0; at + qsizetype(kSize) <= length; at += kSize) {
            uchar *block = data + at;
            chaining::xorInto<kSize>(block, m_chain.data());
            m_block.encrypt(block);
            std::memcpy(m_chain.data(), block, kSize);
        }
    }

    void decrypt(uchar *data, qsizetype length)
    {
        std::array<uchar, kSize> cipher;
        for (qsizetype at = 0; at + qsizetype(kSize) <= length; at += kSize) {
            uchar *block = data + at;
            std::memcpy(cipher.data(), block, kSize);
            m_block.decrypt(block);
            chaining::xorInto<kSize>(block, m_chain.data());
            m_chain = cipher;
        }
    }

    const Block &m_block;
    std::array<uchar, kSize> m_chain{};
    bool m_encrypt = true;
};

// Big-endian words of a block.
inline quint32 loadBigEndian32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

inline void storeBigEndian32(uchar *p, quint32 value)
{
    p[0] = uchar(value >> 24);
    p[1] = uchar(value >> 16);
    p[2] = uchar(value >> 8);
    p[3] = uchar(value);
}

} // namespace wd::ciphers
