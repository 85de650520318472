#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace wd::ciphers::skipjack {

// The F-table of Skipjack as NIST published it (1998).
extern const std::array<uchar, 256> kFTable;

// Skipjack's block function as published, with the class's key: step k takes
// bytes 4k to 4k + 3 of the key text repeated or cut to 128 bytes, so a text
// of 10 bytes is the standard 80-bit key. Blocks are four 16-bit words, most
// significant byte first.
class Block {
public:
    static constexpr std::size_t kSize = 8;
    static constexpr int KeyBytes = 128;

    // At least one byte.
    void setKey(const QByteArray &key);

    void encrypt(uchar *block) const
    {
        quint16 w1 = load(block);
        quint16 w2 = load(block + 2);
        quint16 w3 = load(block + 4);
        quint16 w4 = load(block + 6);
        int k = 0;
        for (int half = 0; half < 2; ++half) {
            for (int end = k + 8; k < end; ++k) { // rule A
                const quint16 g = permute(k, w1);
                const quint16 w = quint16(g ^ w4 ^ (k + 1));
                w4 = w3;
                w3 = w2;
                w2 = g;
                w1 = w;
            }
            for (int end = k + 8; k < end; ++k) { // rule B
                const quint16 g = permute(k, w1);
                const quint16 w = quint16(w1 ^ w2 ^ (k + 1));
                w1 = w4;
                w4 = w3;
                w3 = w;
                w2 = g;
            }
        }
        store(block, w1);
        store(block + 2, w2);
        store(block + 4, w3);
        store(block + 6, w4);
    }

    void decrypt(uchar *block) const
    {
        quint16 w1 = load(block);
        quint16 w2 = load(block + 2);
        quint16 w3 = load(block + 4);
        quint16 w4 = load(block + 6);
        int k = 31;
        for (int half = 0; half < 2; ++half) {
            for (int end = k - 8; k > end; --k) { // rule B undone
                const quint16 h = unpermute(k, w2);
                const quint16 w = quint16(h ^ w3 ^ (k + 1));
                w2 = w;
                w3 = w4;
                w4 = w1;
                w1 = h;
            }
            for (int end = k - 8; k > end; --k) { // rule A undone
                const quint16 h = unpermute(k, w2);
                const quint16 w = quint16(w1 ^ w2 ^ (k + 1));
                w1 = h;
                w2 = w3;
                w3 = w4;
                w4 = w;
            }
        }
        store(block, w1);
        store(block + 2, w2);
        store(block + 4, w3);
        store(block + 6, w4);
    }

private:
    static quint16 load(const uchar *p) { return quint16((p[0] << 8) | p[1]); }
    static void store(uchar *p, quint16 w)
    {
        p[0] = uchar(w >> 8);
        p[1] = uchar(w);
    }

    // G of step k.
    quint16 permute(int k, quint16 w) const
    {
        const uchar *cv = m_key.data() + 4 * k;
        const uchar g1 = uchar(w >> 8);
        const uchar g2 = uchar(w);
        const uchar g3 = kFTable[g2 ^ cv[0]] ^ g1;
        const uchar g4 = kFTable[g3 ^ cv[1]] ^ g2;
        const uchar g5 = kFTable[g4 ^ cv[2]] ^ g3;
        const uchar g6 = kFTable[g5 ^ cv[3]] ^ g4;
        return quint16((g5 << 8) | g6);
    }

    // The inverse of G of step k.
    quint16 unpermute(int k, quint16 w) const
    {
        const uchar *cv = m_key.data() + 4 * k;
        const uchar g5 = uchar(w >> 8);
        const uchar g6 = uchar(w);
        const uchar g4 = kFTable[g5 ^ cv[3]] ^ g6;
        const uchar g3 = kFTable[g4 ^ cv[2]] ^ g5;
        const uchar g2 = kFTable[g3 ^ cv[1]] ^ g4;
        const uchar g1 = kFTable[g2 ^ cv[0]] ^ g3;
        return quint16((g1 << 8) | g2);
    }

    std::array<uchar, KeyBytes> m_key{};
};

} // namespace wd::ciphers::skipjack
