#pragma once

#include "ciphers/block_chain.h"

#include <QByteArray>

#include <array>

namespace wd::ciphers::twofish {

// The published permutations q0 and q1.
extern const std::array<std::array<uchar, 256>, 2> kQ;

// Twofish as published (16 rounds, whitening, q0 and q1, the MDS matrix, the
// Reed-Solomon code of the key schedule), table-driven with full keying, for
// 1 to 4 key-word pairs: 2, 3 and 4 are the 128-, 192- and 256-bit keys of
// the published cipher; 1 is the class's 64-bit key, whose h keeps only its
// last key stage (not the 128-bit key padded with zeros). Words are read
// least significant byte first.
class Block {
public:
    static constexpr std::size_t kSize = 16;

    // 8, 16, 24 or 32 key bytes.
    void expandKey(const QByteArray &key);
    bool keyed() const { return m_keyed; }
    const std::array<quint32, 40> &subkeys() const { return m_subkeys; }

    void encrypt(uchar *block) const
    {
        quint32 a = load(block) ^ m_subkeys[0];
        quint32 b = load(block + 4) ^ m_subkeys[1];
        quint32 c = load(block + 8) ^ m_subkeys[2];
        quint32 d = load(block + 12) ^ m_subkeys[3];
        for (int r = 0; r < 16; r += 2) {
            quint32 t0 = g(a);
            quint32 t1 = gRotated(b);
            c = rotateRight1(c ^ (t0 + t1 + m_subkeys[2 * r + 8]));
            d = rotateLeft1(d) ^ (t0 + 2 * t1 + m_subkeys[2 * r + 9]);
            t0 = g(c);
            t1 = gRotated(d);
            a = rotateRight1(a ^ (t0 + t1 + m_subkeys[2 * r + 10]));
            b = rotateLeft1(b) ^ (t0 + 2 * t1 + m_subkeys[2 * r + 11]);
        }
        store(block, c ^ m_subkeys[4]);
        store(block + 4, d ^ m_subkeys[5]);
        store(block + 8, a ^ m_subkeys[6]);
        store(block + 12, b ^ m_subkeys[7]);
    }

    void decrypt(uchar *block) const
    {
        quint32 c = load(block) ^ m_subkeys[4];
        quint32 d = load(block + 4) ^ m_subkeys[5];
        quint32 a = load(block + 8) ^ m_subkeys[6];
        quint32 b = load(block + 12) ^ m_subkeys[7];
        for (int r = 14; r >= 0; r -= 2) {
            quint32 t0 = g(c);
            quint32 t1 = gRotated(d);
            a = rotateLeft1(a) ^ (t0 + t1 + m_subkeys[2 * r + 10]);
            b = rotateRight1(b ^ (t0 + 2 * t1 + m_subkeys[2 * r + 11]));
            t0 = g(a);
            t1 = gRotated(b);
            c = rotateLeft1(c) ^ (t0 + t1 + m_subkeys[2 * r + 8]);
            d = rotateRight1(d ^ (t0 + 2 * t1 + m_subkeys[2 * r + 9]));
        }
        store(block, a ^ m_subkeys[0]);
        store(block + 4, b ^ m_subkeys[1]);
        store(block + 8, c ^ m_subkeys[2]);
        store(block + 12, d ^ m_subkeys[3]);
    }

private:
    static quint32 load(const uchar *p)
    {
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    static void store(uchar *p, quint32 w)
    {
        p[0] = uchar(w);
        p[1] = uchar(w >> 8);
        p[2] = uchar(w >> 16);
        p[3] = uchar(w >> 24);
    }
    static quint32 rotateLeft1(quint32 x) { return (x << 1) | (x >> 31); }
    static quint32 rotateRight1(quint32 x) { return (x >> 1) | (x << 31); }

    // g through the keyed S-box table; gRotated is g of x rotated left by 8.
    quint32 g(quint32 x) const
    {
        return m_sbox[0][x & 0xFF] ^ m_sbox[1][(x >> 8) & 0xFF] ^ m_sbox[2][(x >> 16) & 0xFF] ^ m_sbox[3][x >> 24];
    }
    quint32 gRotated(quint32 x) const
    {
        return m_sbox[0][x >> 24] ^ m_sbox[1][x & 0xFF] ^ m_sbox[2][(x >> 8) & 0xFF] ^ m_sbox[3][(x >> 16) & 0xFF];
    }

    std::array<quint32, 40> m_subkeys{};
    // The key-dependent S-boxes with the MDS multiplication folded in, by
    // byte position.
    std::array<std::array<quint32, 256>, 4> m_sbox{};
    bool m_keyed = false;
};

} // namespace wd::ciphers::twofish
