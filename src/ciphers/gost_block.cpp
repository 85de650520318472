#include "ciphers/gost_block.h"

namespace wd::ciphers::gost {

// RFC 8891, section 4.1: π'0 first.
const std::array<std::array<uchar, 16>, 8> kRows = {{
    {12, 4, 6, 2, 10, 5, 11, 9, 14, 8, 13, 7, 0, 3, 15, 1},
    {6, 8, 2, 3, 9, 10, 5, 12, 1, 14, 4, 7, 11, 13, 0, 15},
    {11, 3, 5, 8, 2, 15, 10, 13, 14, 1, 7, 4, 12, 9, 6, 0},
    {12, 8, 2, 1, 13, 4, 15, 6, 7, 0, 10, 5, 3, 14, 9, 11},
    {7, 15, 5, 10, 8, 1, 6, 13, 0, 9, 3, 14, 11, 4, 2, 12},
    {5, 13, 15, 6, 9, 2, 12, 10, 11, 7, 8, 1, 4, 3, 14, 0},
    {8, 14, 2, 5, 6, 9, 1, 12, 15, 4, 11, 0, 13, 10, 3, 7},
    {1, 7, 14, 13, 0, 5, 8, 3, 4, 15, 10, 6, 9, 12, 11, 2},
}};

namespace gost_block {
namespace {

quint32 rotateLeft11(quint32 x) { return (x << 11) | (x >> 21); }

// Rows `low` and `low + 1` over the two nibbles of a byte.
uchar substituteByte(int low, int p) { return uchar(kRows[low][p & 0x0F] | (kRows[low + 1][p >> 4] << 4)); }

Block::Tables buildTables()
{
    Block::Tables tables{};
    for (int p = 0; p < 256; ++p) {
        // The most significant byte of the sum goes through S0 and S1 and
        // lands in the least significant byte of the result; the least
        // significant through S6 and S7 into the most significant.
        tables[3][p] = rotateLeft11(quint32(substituteByte(0, p)));
        tables[2][p] = rotateLeft11(quint32(substituteByte(2, p)) << 8);
        tables[1][p] = rotateLeft11(quint32(substituteByte(4, p)) << 16);
        tables[0][p] = rotateLeft11(quint32(substituteByte(6, p)) << 24);
    }
    return tables;
}

const Block::Tables &tables()
{
    static const Block::Tables built = buildTables();
    return built;
}

} // namespace
} // namespace gost_block

Block::Block() : m_tables(gost_block::tables()) {}

void Block::setKey(const QByteArray &key)
{
    const qsizetype n = key.size();
    if (n == 0)
        return;
    for (int j = 0; j < 8; ++j) {
        quint32 word = 0;
        for (int b = 3; b >= 0; --b)
            word = (word << 8) | uchar(key.at((4 * j + b) % n));
        m_subkeys[j] = word;
    }
}

} // namespace wd::ciphers::gost
