/*
 * Checks the Skipjack table and block cipher against published values, then how clsCrypSkipjack
 * turns a key text into key bytes. The block code works in place on 8 bytes; the class adds key
 * texts, hex and a stored length.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_skipjack.h"
#include "ciphers/skipjack_block.h"
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using wd::clsCrypSkipjack;
using SkipjackBlock = wd::ciphers::skipjack::Block;

using wd::test::ciphers::bytes;

TEST(Skipjack, TheFTableIsThePublishedOne)
{
    const auto &f = wd::ciphers::skipjack::kFTable;
    EXPECT_EQ(f[0], 0xA3);
    EXPECT_EQ(f[1], 0xD7);
    EXPECT_EQ(f[254], 0x2A);
    EXPECT_EQ(f[255], 0x46);
    // 256 different values in 256 entries: a wrong entry that repeats another would shrink the
    // set.
    EXPECT_EQ(std::set<int>(f.begin(), f.end()).size(), 256u);
}

TEST(Skipjack, PublishedKnownAnswerBothWays)
{
    // NIST's published example: an 80-bit key is a key text of 10 bytes.
    SkipjackBlock block;
    block.setKey(bytes("00998877665544332211"));
    QByteArray data = bytes("33221100DDCCBBAA");
    block.encrypt(reinterpret_cast<uchar *>(data.data()));
    EXPECT_EQ(data, bytes("2587CAE27A12D300"));
    block.decrypt(reinterpret_cast<uchar *>(data.data()));
    EXPECT_EQ(data, bytes("33221100DDCCBBAA"));

    // Through the class: one block has no stored length and stays deciphered.
    clsCrypSkipjack skipjack;
    QByteArray sealed = bytes("2587CAE27A12D300");
    // False comes back although the array has been deciphered, so the result does not mean that
    // nothing changed.
    EXPECT_FALSE(skipjack.DecryptByte(sealed, wd::ansi::toUnicode(bytes("00998877665544332211"))));
    EXPECT_EQ(sealed, bytes("33221100DDCCBBAA"));
}

TEST(Skipjack, KeyTextsRepeatedTo128Bytes)
{
    const QString ten = QStringLiteral("0123456789");
    const QString long128 = QString(128, u'k');
    // Two texts are the same key when their repetitions agree over 128 bytes. "0123456789" and
    // "01234567890" part at the 12th byte, '1' against '0'; the last pair differs after byte 128,
    // which no longer counts.
    const struct {
        QString a;
        QString b;
        bool same;
    } cases[] = {
        {QStringLiteral("abcde"), QStringLiteral("abcdeabcde"), true},
        {QStringLiteral("a"), QStringLiteral("aaaaaaaaaa"), true},
        {QStringLiteral("ab"), QStringLiteral("ababababab"), true},
        {ten + QStringLiteral("A"), ten + QStringLiteral("B"), false},
        {ten, ten + ten, true},
        {ten, ten + QStringLiteral("0"), false},
        {long128 + QStringLiteral("x"), long128 + QStringLiteral("y"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.b.toStdString());
        const QString hex = clsCrypSkipjack().EncryptString(QStringLiteral("Skipjack"), c.a, true);
        const QString back = clsCrypSkipjack().DecryptString(hex, c.b, true);
        EXPECT_EQ(back == QStringLiteral("Skipjack"), c.same);
    }
}

} // namespace
