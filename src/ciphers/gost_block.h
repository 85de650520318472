#pragma once

#include "ciphers/block_chain.h"

#include <QByteArray>

#include <array>

namespace wd::ciphers::gost {

// The class's eight substitution rows S0 to S7; entry c of a row is the value
// that replaces the input c. They are π'0 to π'7 of RFC 8891 (GOST R
// 34.12-2015, the 64-bit block cipher), the one set a standard fixes; the
// round function places them as the class does, S0 and S1 on the most
// significant byte of the sum, not as that standard does.
extern const std::array<std::array<uchar, 16>, 8> kRows;

// The class's block function: GOST's shape (32 rounds, subkeys K0 to K7 three
// times then K7 to K0, add, substitute, rotate by 11) with its own placing of
// the substituted bytes and no exchange of the halves at the end. Blocks are
// two 32-bit words, most significant byte first.
class Block {
public:
    static constexpr std::size_t kSize = 8;

    Block();

    // The key text's bytes repeated or cut to 32; subkey j takes bytes 4j to
    // 4j + 3, least significant first. At least one byte.
    void setKey(const QByteArray &key);
    const std::array<quint32, 8> &subkeys() const { return m_subkeys; }

    quint32 roundFunction(quint32 x, quint32 k) const
    {
        const quint32 s = x + k;
        return m_tables[3][s >> 24] ^ m_tables[2][(s >> 16) & 0xFF] ^ m_tables[1][(s >> 8) & 0xFF]
               ^ m_tables[0][s & 0xFF];
    }

    void encipherBlock(quint32 &left, quint32 &right) const
    {
        quint32 l = left;
        quint32 r = right;
        for (int pass = 0; pass < 3; ++pass) {
            for (int j = 0; j < 8; j += 2) {
                r ^= roundFunction(l, m_subkeys[j]);
                l ^= roundFunction(r, m_subkeys[j + 1]);
            }
        }
        for (int j = 7; j > 0; j -= 2) {
            r ^= roundFunction(l, m_subkeys[j]);
            l ^= roundFunction(r, m_subkeys[j - 1]);
        }
        left = l;
        right = r;
    }

    void decipherBlock(quint32 &left, quint32 &right) const
    {
        quint32 l = left;
        quint32 r = right;
        for (int j = 0; j < 8; j += 2) {
            l ^= roundFunction(r, m_subkeys[j]);
            r ^= roundFunction(l, m_subkeys[j + 1]);
        }
        for (int pass = 0; pass < 3; ++pass) {
            for (int j = 7; j > 0; j -= 2) {
                l ^= roundFunction(r, m_subkeys[j]);
                r ^= roundFunction(l, m_subkeys[j - 1]);
            }
        }
        left = l;
        right = r;
    }

    void encrypt(uchar *block) const
    {
        quint32 l = loadBigEndian32(block);
        quint32 r = loadBigEndian32(block + 4);
        encipherBlock(l, r);
        storeBigEndian32(block, l);
        storeBigEndian32(block + 4, r);
    }

    void decrypt(uchar *block) const
    {
        quint32 l = loadBigEndian32(block);
        quint32 r = loadBigEndian32(block + 4);
        decipherBlock(l, r);
        storeBigEndian32(block, l);
        storeBigEndian32(block + 4, r);
    }

    // The combined tables, by byte of the sum from the least significant:
    // each gives that byte's substituted value already in its place in the
    // result and rotated by 11.
    using Tables = std::array<std::array<quint32, 256>, 4>;

private:
    const Tables &m_tables;
    std::array<quint32, 8> m_subkeys{};
};

} // namespace wd::ciphers::gost
