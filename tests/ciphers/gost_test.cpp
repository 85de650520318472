/*
 * Checks the cipher three ways: the rows against worked examples of the standard, the block code
 * against the separate arithmetic of PlainGost, and whole texts through clsCrypGost. PlainGost
 * reads the same kRows as the code under test, so their agreement says nothing about the rows; the
 * first test and the pinned values cover those. The last tests fix how a key text becomes subkeys,
 * and that an empty text needs none.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_gost.h"
#include "ciphers/gost_block.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <set>

namespace {

using wd::clsCrypGost;
using GostBlock = wd::ciphers::gost::Block;
using wd::ciphers::gost::kRows;

// The t substitution of RFC 8891: nibble i, from the least significant,
// through row i.
quint32 substituteAsTheStandard(quint32 a)
{
    // Each nibble goes back to the place it came from. In 0xfdb97531 the lowest nibble, 1, goes
    // through row 0 and gives the 4 that ends 0x2a196f34.
    quint32 out = 0;
    for (int i = 0; i < 8; ++i)
        out |= quint32(kRows[i][(a >> (4 * i)) & 0xF]) << (4 * i);
    return out;
}

TEST(Gost, TheRowsAreThoseOfTheStandard)
{
    // RFC 8891's examples of t.
    EXPECT_EQ(substituteAsTheStandard(0xfdb97531), 0x2a196f34u);
    EXPECT_EQ(substituteAsTheStandard(0x2a196f34), 0xebd9f03au);
    EXPECT_EQ(substituteAsTheStandard(0xebd9f03a), 0xb039bb3du);
    EXPECT_EQ(substituteAsTheStandard(0xb039bb3d), 0x68695433u);
    // A set keeps one of each value, so a row with a repeated entry comes out smaller than 16.
    for (const auto &row : kRows)
        EXPECT_EQ(std::set<int>(row.begin(), row.end()).size(), 16u) << "a permutation of 0 to 15";
}

// The class's cipher written out plainly from its description: the eight
// subkeys, and a round function that substitutes nibble by nibble.
struct PlainGost {
    // Zeroed because the constructor adds the key bytes in one by one.
    std::array<quint32, 8> k{};

    // The key must not be empty, since its size is the divisor of the index.
    explicit PlainGost(const QByteArray &key)
    {
        for (int j = 0; j < 8; ++j) {
            // The index wraps round a short key: with 5 bytes, k[1] takes bytes 4, 0, 1 and 2. It
            // stops at 31, so later bytes have no effect. The uchar cast keeps bytes from 0x80 up
            // from being added as negative numbers.
            for (int b = 0; b < 4; ++b)
                k[j] += quint32(uchar(key.at((4 * j + b) % key.size()))) << (8 * b);
        }
    }

    static quint32 round(quint32 x, quint32 key)
    {
        // The sum wraps modulo 2^32, as unsigned arithmetic does.
        const quint32 s = x + key;
        const quint32 s0 = s & 0xFF, s1 = (s >> 8) & 0xFF, s2 = (s >> 16) & 0xFF, s3 = s >> 24;
        auto sub = [](int row, quint32 byte) { return kRows[row][byte & 0xF] + 16u * kRows[row + 1][byte >> 4]; };
        // The bytes change places here, unlike in substituteAsTheStandard. For s = 0x12345678,
        // 0x12 goes through rows 0 and 1 into the lowest byte of y, and 0x78 through rows 6 and 7
        // into the highest.
        const quint32 y = sub(0, s3) + 256u * sub(2, s2) + 65536u * sub(4, s1) + 16777216u * sub(6, s0);
        return (y << 11) | (y >> 21);
    }

    // Rounds count from 1. Rounds 1 to 24 take k[0] to k[7] three times, and rounds 25 to 32 take
    // k[7] down to k[0].
    quint32 subkeyOfRound(int i) const { return i <= 24 ? k[(i - 1) % 8] : k[32 - i]; }

    void encipher(quint32 &l, quint32 &r) const
    {
        // The halves are never swapped; odd rounds change r and even rounds change l instead.
        for (int i = 1; i <= 32; ++i) {
            if (i % 2 == 1)
                r ^= round(l, subkeyOfRound(i));
            else
                l ^= round(r, subkeyOfRound(i));
        }
    }

    void decipher(quint32 &l, quint32 &r) const
    {
        for (int i = 1; i <= 32; ++i) {
            // Round i undoes round 33 - i of encipher, so l changes first here. Round 1 takes
            // k[0], as round 32 did; round 9 takes k[7], as round 24 did.
            const quint32 key = i <= 8 ? k[i - 1] : k[7 - (i - 9) % 8];
            if (i % 2 == 1)
                l ^= round(r, key);
            else
                r ^= round(l, key);
        }
    }
};

TEST(Gost, TheBlockFunctionAgreesWithAPlainComputation)
{
    auto *random = QRandomGenerator::global();
    for (int n = 0; n < 200; ++n) {
        // Lengths run from 1 to 40, so keys that wrap and keys with bytes past the 32nd both turn
        // up.
        QByteArray key(1 + int(random->bounded(40)), '\0');
        for (char &c : key)
            c = char(random->bounded(256));
        GostBlock block;
        block.setKey(key);
        const PlainGost plain(key);
        EXPECT_EQ(block.subkeys(), plain.k);
        const quint32 left = random->generate();
        const quint32 right = random->generate();
        // Both ciphers start from the same halves, and each must also find its own way back to
        // them.
        quint32 l = left, r = right, pl = left, pr = right;
        block.encipherBlock(l, r);
        plain.encipher(pl, pr);
        ASSERT_EQ(l, pl);
        ASSERT_EQ(r, pr);
        block.decipherBlock(l, r);
        plain.decipher(pl, pr);
        EXPECT_EQ(l, left);
        EXPECT_EQ(r, right);
        EXPECT_EQ(pl, left);
        EXPECT_EQ(pr, right);
    }
    // A sum of 2^32 − 1 looks up four bytes of 255 like any others.
    GostBlock block;
    EXPECT_EQ(block.roundFunction(0xFFFFFFF0u, 0x0Fu), PlainGost::round(0xFFFFFFF0u, 0x0Fu));
}

TEST(Gost, PinnedValues)
{
    // Change detectors, with the rows above: one block, and a frame of 8 zero
    // bytes, L = 3, "abc" and a zero byte under the key "12345678".
    GostBlock block;
    block.setKey("0123456789ABCDEFGHIJKLMNOPQRSTUV");
    uchar data[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    block.encrypt(data);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data), 8).toHex().toUpper(), QByteArray("37367002DFC7F810"));
    clsCrypGost gost;
    // The 16 bytes are 8 zero bytes, 4 of length, 3 of text and 1 zero byte, which makes two
    // blocks.
    EXPECT_EQ(gost.DecryptString(QStringLiteral("48A49E99702CD45C0808451647E2194C"), QStringLiteral("12345678"), true),
              QStringLiteral("abc"));
}

TEST(Gost, SubkeysFromTheKeyText)
{
    GostBlock one;
    one.setKey("x");
    for (quint32 k : one.subkeys())
        EXPECT_EQ(k, 0x78787878u);
    GostBlock eight;
    eight.setKey("abcdefgh");
    const auto &k = eight.subkeys();
    EXPECT_EQ(k[0], 0x64636261u) << "least significant byte first";
    EXPECT_EQ(k[1], 0x68676665u);
    // Eight key bytes fill two subkeys and then repeat, so even subkeys equal k[0] and odd ones
    // k[1].
    for (int j = 2; j < 8; ++j)
        EXPECT_EQ(k[j], k[j % 2]);
    GostBlock longer;
    longer.setKey(QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUV") + "and more");
    GostBlock exact;
    exact.setKey("0123456789ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(longer.subkeys(), exact.subkeys());
    GostBlock none;
    for (quint32 z : none.subkeys())
        EXPECT_EQ(z, 0u);
}

TEST(Gost, KeyTextsThatGiveTheSameKey)
{
    const QString thirtyTwo = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUV");
    const struct {
        QString a;
        QString b;
    } same[] = {{QStringLiteral("x"), QStringLiteral("xxxx")},
                {QStringLiteral("x"), QString(40, u'x')},
                {QStringLiteral("abcdefgh"), QStringLiteral("abcdefghabcdefgh")},
                {thirtyTwo, thirtyTwo + QStringLiteral("ignorado")}};
    for (const auto &c : same) {
        SCOPED_TRACE(c.b.toStdString());
        // A new object on each side keeps the first key from being carried over to the second
        // call.
        const QString hex = clsCrypGost().EncryptString(QStringLiteral("a mesma"), c.a, true);
        EXPECT_EQ(clsCrypGost().DecryptString(hex, c.b, true), QStringLiteral("a mesma"));
    }
}

TEST(Gost, AnEmptyTextDeciphersAtOnce)
{
    clsCrypGost gost;
    wd::test::ciphers::ProgressLog log(gost);
    EXPECT_EQ(gost.DecryptString(QString(), QStringLiteral("chave"), true), QString());
    EXPECT_EQ(gost.keySchedules(), 0) << "no key set";
    EXPECT_TRUE(log.take().isEmpty());
}

} // namespace
