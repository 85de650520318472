#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace wd::ciphers::rijndael {

// Rijndael as its authors define it, for blocks and keys of 4, 6 or 8
// 32-bit columns, table-driven, with the equivalent inverse cipher. A column
// is held as a word with row 0 in its low byte. With 4-column blocks it is
// AES; the cipher class uses 8 and 8 (14 rounds, rows shifted by 1, 3 and 4).
class Cipher {
public:
    // Nb and Nk of 4, 6 or 8; `key` holds 4 × Nk bytes.
    void expandKey(int nb, int nk, const uchar *key);

    int blockBytes() const { return 4 * m_nb; }
    void encipherBlock(uchar *block) const;
    void decipherBlock(uchar *block) const;

private:
    static constexpr int MaxColumns = 8;
    static constexpr int MaxWords = MaxColumns * 15;

    int m_nb = 0;
    int m_nr = 0;
    // For each column, the columns that rows 1 to 3 come from.
    std::array<std::array<int, 3>, MaxColumns> m_encipherSources{};
    std::array<std::array<int, 3>, MaxColumns> m_decipherSources{};
    std::array<quint32, MaxWords> m_encipherKeys{};
    std::array<quint32, MaxWords> m_decipherKeys{};
};

// The class's framing around 256-bit blocks and key, in ECB: the byte length
// (32-bit little-endian), the message, zero fill to whole blocks. The key is
// its first 32 bytes, zero-filled.
QByteArray encipherBytes(const QByteArray &message, const QByteArray &key);
// Empty when the length is not whole blocks or the length field does not fit.
QByteArray decipherBytes(const QByteArray &cipher, const QByteArray &key);

} // namespace wd::ciphers::rijndael
