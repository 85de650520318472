/*
 * Encrypts and decrypts one 8-byte block in place. setKey must run first, as both directions read
 * its four key words. decrypt replays the cycles of encrypt backwards.
 */
#pragma once

#include "ciphers/block_chain.h"

#include <QByteArray>

#include <array>

namespace wd::ciphers::tea {

// TEA as Wheeler and Needham published it: 32 cycles, delta 0x9E3779B9; the
// block and key words most significant byte first.
class Block {
public:
    static constexpr std::size_t kSize = 8;

    // The first 16 bytes, zero-filled.
    void setKey(const QByteArray &key)
    {
        uchar bytes[16] = {};
        for (qsizetype i = 0; i < qMin<qsizetype>(key.size(), 16); ++i)
            bytes[i] = uchar(key.at(i));
        for (int i = 0; i < 4; ++i)
            m_key[i] = loadBigEndian32(bytes + 4 * i);
    }

    void encrypt(uchar *block) const
    {
        quint32 y = loadBigEndian32(block);
        quint32 z = loadBigEndian32(block + 4);
        quint32 sum = 0;
        for (int n = 0; n < 32; ++n) {
            sum += Delta;
            // Each step changes one half by a value made from the other half alone, so decrypt can
            // compute the same value again and subtract it.
            y += ((z << 4) + m_key[0]) ^ (z + sum) ^ ((z >> 5) + m_key[1]);
            z += ((y << 4) + m_key[2]) ^ (y + sum) ^ ((y >> 5) + m_key[3]);
        }
        storeBigEndian32(block, y);
        storeBigEndian32(block + 4, z);
    }

    void decrypt(uchar *block) const
    {
        quint32 y = loadBigEndian32(block);
        quint32 z = loadBigEndian32(block + 4);
        // The sum that encrypt ends with: 32 additions of Delta, modulo 2^32.
        quint32 sum = Delta * 32; // 0xC6EF3720
        for (int n = 0; n < 32; ++n) {
            // z changed last in encrypt, so it is undone first, and sum drops only after both
            // halves have used it.
            z -= ((y << 4) + m_key[2]) ^ (y + sum) ^ ((y >> 5) + m_key[3]);
            y -= ((z << 4) + m_key[0]) ^ (z + sum) ^ ((z >> 5) + m_key[1]);
            sum -= Delta;
        }
        storeBigEndian32(block, y);
        storeBigEndian32(block + 4, z);
    }

private:
    static constexpr quint32 Delta = 0x9E3779B9u;
    std::array<quint32, 4> m_key{};
};

} // namespace wd::ciphers::tea
