#include "ciphers/rijndael_block.h"

#include <algorithm>
#include <cstring>

namespace wd::ciphers::rijndael {

namespace rijndael_block {
namespace {

struct Tables {
    std::array<uchar, 256> sbox{};
    std::array<uchar, 256> inverseSbox{};
    // The round tables for row 0: (2s, s, s, 3s) and (0E r, 09 r, 0D r, 0B r).
    std::array<quint32, 256> forward{};
    std::array<quint32, 256> inverse{};
    std::array<uchar, 30> roundConstants{};
    std::array<uchar, 256> antilog{};
    std::array<uchar, 256> log{};

    uchar multiply(uchar x, uchar y) const
    {
        if (x == 0 || y == 0)
            return 0;
        return antilog[(log[x] + log[y]) % 255];
    }
};

uchar xtime(uchar x) { return uchar((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

uchar rotateByte(uchar x, int n) { return uchar((x << n) | (x >> (8 - n))); }

quint32 pack(uchar b0, uchar b1, uchar b2, uchar b3)
{
    return quint32(b0) | (quint32(b1) << 8) | (quint32(b2) << 16) | (quint32(b3) << 24);
}

Tables buildTables()
{
    Tables t;
    t.antilog[0] = 1;
    for (int i = 1; i < 256; ++i) {
        t.antilog[i] = uchar(t.antilog[i - 1] ^ xtime(t.antilog[i - 1]));
        t.log[t.antilog[i]] = uchar(i);
    }
    t.log[1] = 0;
    t.sbox[0] = 0x63;
    t.inverseSbox[0x63] = 0;
    for (int x = 1; x < 256; ++x) {
        const uchar y = t.antilog[255 - t.log[x]];
        const uchar s = uchar(y ^ rotateByte(y, 1) ^ rotateByte(y, 2) ^ rotateByte(y, 3) ^ rotateByte(y, 4) ^ 0x63);
        t.sbox[x] = s;
        t.inverseSbox[s] = uchar(x);
    }
    t.roundConstants[0] = 1;
    for (std::size_t k = 1; k < t.roundConstants.size(); ++k)
        t.roundConstants[k] = xtime(t.roundConstants[k - 1]);
    for (int x = 0; x < 256; ++x) {
        const uchar s = t.sbox[x];
        t.forward[x] = pack(t.multiply(2, s), s, s, t.multiply(3, s));
        const uchar r = t.inverseSbox[x];
        t.inverse[x] = pack(t.multiply(0x0E, r), t.multiply(0x09, r), t.multiply(0x0D, r), t.multiply(0x0B, r));
    }
    return t;
}

const Tables &tables()
{
    static const Tables built = buildTables();
    return built;
}

quint32 rotateLeft(quint32 x, int n) { return (x << n) | (x >> (32 - n)); }

quint32 subWord(const Tables &t, quint32 w)
{
    return pack(t.sbox[w & 0xFF], t.sbox[(w >> 8) & 0xFF], t.sbox[(w >> 16) & 0xFF], t.sbox[w >> 24]);
}

quint32 invMixColumn(const Tables &t, quint32 w)
{
    const uchar b[4] = {uchar(w), uchar(w >> 8), uchar(w >> 16), uchar(w >> 24)};
    static constexpr uchar Coefficients[4] = {0x0E, 0x0B, 0x0D, 0x09};
    uchar out[4];
    for (int r = 0; r < 4; ++r) {
        uchar sum = 0;
        for (int i = 0; i < 4; ++i)
            sum ^= t.multiply(Coefficients[(i - r + 4) % 4], b[i]);
        out[r] = sum;
    }
    return pack(out[0], out[1], out[2], out[3]);
}

quint32 load(const uchar *p) { return pack(p[0], p[1], p[2], p[3]); }

void store(uchar *p, quint32 w)
{
    p[0] = uchar(w);
    p[1] = uchar(w >> 8);
    p[2] = uchar(w >> 16);
    p[3] = uchar(w >> 24);
}

// One cipher pass over the columns: the table rounds, then the S-box round.
void runRounds(uchar *block, int nb, int nr, const quint32 *keys, const std::array<std::array<int, 3>, 8> &sources,
               const std::array<quint32, 256> &table, const std::array<uchar, 256> &box)
{
    quint32 x[8];
    quint32 y[8];
    for (int c = 0; c < nb; ++c)
        x[c] = load(block + 4 * c) ^ keys[c];
    int k = nb;
    for (int round = 1; round < nr; ++round) {
        for (int c = 0; c < nb; ++c) {
            const auto &s = sources[c];
            y[c] = keys[k++] ^ table[x[c] & 0xFF] ^ rotateLeft(table[(x[s[0]] >> 8) & 0xFF], 8)
                   ^ rotateLeft(table[(x[s[1]] >> 16) & 0xFF], 16) ^ rotateLeft(table[x[s[2]] >> 24], 24);
        }
        std::copy(y, y + nb, x);
    }
    for (int c = 0; c < nb; ++c) {
        const auto &s = sources[c];
        y[c] = keys[k++] ^ pack(box[x[c] & 0xFF], box[(x[s[0]] >> 8) & 0xFF], box[(x[s[1]] >> 16) & 0xFF],
                                box[x[s[2]] >> 24]);
    }
    for (int c = 0; c < nb; ++c)
        store(block + 4 * c, y[c]);
}

constexpr int ClassColumns = 8;
constexpr int ClassKeyBytes = 32;
constexpr qsizetype LengthField = 4;

Cipher keyedForTheClass(const QByteArray &key)
{
    QByteArray bytes = key.left(ClassKeyBytes);
    bytes.append(ClassKeyBytes - bytes.size(), '\0');
    Cipher cipher;
    cipher.expandKey(ClassColumns, ClassColumns, reinterpret_cast<const uchar *>(bytes.constData()));
    return cipher;
}

} // namespace
} // namespace rijndael_block

namespace rb = rijndael_block;

void Cipher::expandKey(int nb, int nk, const uchar *key)
{
    const rb::Tables &t = rb::tables();
    m_nb = nb;
    m_nr = std::max(nb, nk) + 6;
    const int c1 = 1;
    const int c2 = nb >= 8 ? 3 : 2;
    const int c3 = nb >= 8 ? 4 : 3;
    for (int j = 0; j < nb; ++j) {
        m_encipherSources[j] = {(j + c1) % nb, (j + c2) % nb, (j + c3) % nb};
        m_decipherSources[j] = {(nb + j - c1) % nb, (nb + j - c2) % nb, (nb + j - c3) % nb};
    }
    const int n = nb * (m_nr + 1);
    quint32 *w = m_encipherKeys.data();
    for (int i = 0; i < nk; ++i)
        w[i] = rb::load(key + 4 * i);
    int k = 0;
    for (int j = nk; j < n; j += nk, ++k) {
        w[j] = w[j - nk] ^ rb::subWord(t, rb::rotateLeft(w[j - 1], 24)) ^ t.roundConstants[k];
        if (nk <= 6) {
            for (int i = 1; i < nk && j + i < n; ++i)
                w[j + i] = w[j + i - nk] ^ w[j + i - 1];
        } else {
            for (int i = 1; i < 4 && j + i < n; ++i)
                w[j + i] = w[j + i - nk] ^ w[j + i - 1];
            if (j + 4 < n)
                w[j + 4] = w[j + 4 - nk] ^ rb::subWord(t, w[j + 3]);
            for (int i = 5; i < nk && j + i < n; ++i)
                w[j + i] = w[j + i - nk] ^ w[j + i - 1];
        }
    }
    quint32 *d = m_decipherKeys.data();
    for (int j = 0; j < nb; ++j) {
        d[n - nb + j] = w[j];
        d[j] = w[n - nb + j];
    }
    for (int i = nb; i < n - nb; i += nb) {
        for (int j = 0; j < nb; ++j)
            d[n - nb - i + j] = rb::invMixColumn(t, w[i + j]);
    }
}

void Cipher::encipherBlock(uchar *block) const
{
    const rb::Tables &t = rb::tables();
    rb::runRounds(block, m_nb, m_nr, m_encipherKeys.data(), m_encipherSources, t.forward, t.sbox);
}

void Cipher::decipherBlock(uchar *block) const
{
    const rb::Tables &t = rb::tables();
    rb::runRounds(block, m_nb, m_nr, m_decipherKeys.data(), m_decipherSources, t.inverse, t.inverseSbox);
}

QByteArray encipherBytes(const QByteArray &message, const QByteArray &key)
{
    const Cipher cipher = rb::keyedForTheClass(key);
    const qsizetype blockBytes = cipher.blockBytes();
    const qsizetype total = (message.size() + rb::LengthField + blockBytes - 1) / blockBytes * blockBytes;
    QByteArray out(total, '\0');
    auto *bytes = reinterpret_cast<uchar *>(out.data());
    rb::store(bytes, quint32(message.size()));
    std::memcpy(bytes + rb::LengthField, message.constData(), size_t(message.size()));
    for (qsizetype at = 0; at < total; at += blockBytes)
        cipher.encipherBlock(bytes + at);
    return out;
}

QByteArray decipherBytes(const QByteArray &cipherBytes, const QByteArray &key)
{
    const Cipher cipher = rb::keyedForTheClass(key);
    const qsizetype blockBytes = cipher.blockBytes();
    const qsizetype total = cipherBytes.size();
    if (total % blockBytes != 0 || total == 0)
        return {};
    QByteArray out = cipherBytes;
    auto *bytes = reinterpret_cast<uchar *>(out.data());
    for (qsizetype at = 0; at < total; at += blockBytes)
        cipher.decipherBlock(bytes + at);
    const qint64 length = qint32(rb::load(bytes));
    if (length <= 0 || length > total - rb::LengthField)
        return {};
    return out.mid(rb::LengthField, qsizetype(length));
}

} // namespace wd::ciphers::rijndael
