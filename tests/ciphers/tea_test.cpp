/*
 * Checks the TEA block cipher against its published zero-key value, then clsCrypTEA on whole
 * frames: reading foreign ones, cutting or filling the key, and the progress it signals.
 * ProgressLog gathers the percentages, and take() hands them over and starts afresh.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_tea.h"
#include "ciphers/tea_block.h"
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

namespace {

using wd::clsCrypTEA;
using wd::test::ciphers::bytes;
using wd::test::ciphers::ProgressLog;
using TeaBlock = wd::ciphers::tea::Block;

TEST(Tea, PublishedZeroKeyValueBothWays)
{
    TeaBlock block;
    block.setKey(QByteArray(16, '\0'));
    QByteArray data(8, '\0');
    block.encrypt(reinterpret_cast<uchar *>(data.data()));
    EXPECT_EQ(data, bytes("41EA3A0A94BAA940"));
    block.decrypt(reinterpret_cast<uchar *>(data.data()));
    EXPECT_EQ(data, QByteArray(8, '\0'));
}

TEST(Tea, ReadsFramesMadeElsewhere)
{
    // Frames with a zero header, enciphered by an independent implementation.
    const struct {
        // A frame is the 8-byte header, 4 more bytes and the text, rounded up to 8-byte blocks: 3
        // characters make 15, so 16 bytes; 5 make 17, so 24. With the empty key the first block is
        // the zero-key value of the test above.
        const char *key;
        QString text;
        const char *hex;
    } cases[] = {
        {"0123456789ABCDEF", QStringLiteral("abc"), "83D8D75E5DCADC74E41903D2E90534C4"},
        {"0123456789ABCDEF", QStringLiteral("abcde"), "83D8D75E5DCADC74FC4D879462EFB82FBF09FAC68B62D63D"},
        {"", QString(), "41EA3A0A94BAA940B9354A861EA75492"},
        {"chave", QStringLiteral("Olá"), "CE28633766A58E2E7EE037CED1BF581A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        clsCrypTEA tea;
        ProgressLog log(tea);
        EXPECT_EQ(tea.DecryptString(QString::fromLatin1(c.hex), QString::fromLatin1(c.key), true), c.text);
        EXPECT_EQ(log.take().last(), 100);
    }
}

TEST(Tea, TheKeyIsItsFirstSixteenBytesZeroFilled)
{
    const struct {
        QString a;
        QString b;
    } same[] = {{QStringLiteral("0123456789ABCDEFGHIJ"), QStringLiteral("0123456789ABCDEF")},
                {QStringLiteral("abc"), QStringLiteral("abc") + QString(13, QChar(0))}};
    for (const auto &c : same) {
        SCOPED_TRACE(c.b.toStdString());
        const QString hex = clsCrypTEA().EncryptString(QStringLiteral("chave igual"), c.a, true);
        EXPECT_EQ(clsCrypTEA().DecryptString(hex, c.b, true), QStringLiteral("chave igual"));
    }
    // A change inside the first sixteen bytes must matter.
    const QString hex = clsCrypTEA().EncryptString(QStringLiteral("texto"), QStringLiteral("abc"), true);
    EXPECT_NE(clsCrypTEA().DecryptString(hex, QStringLiteral("abd"), true), QStringLiteral("texto"));
}

TEST(Tea, ProgressAndAnIncompleteArray)
{
    clsCrypTEA tea;
    ProgressLog log(tea);
    QByteArray data(4, 'x');
    tea.EncryptByte(data, QStringLiteral("k")); // 16 bytes
    // The offset over the size, 0/16 and 8/16, then a closing 100.
    EXPECT_EQ(log.take(), (QList<int>{0, 50, 100}));
    QByteArray longer(12, 'x');
    tea.EncryptByte(longer); // 24 bytes
    // 16/24 gives 66: the fraction is dropped, not rounded.
    EXPECT_EQ(log.take(), (QList<int>{0, 33, 66, 100}));
    // Two whole blocks and 4 bytes over: 0/20 and 8/20 are signalled, the odd bytes add no figure
    // and the length stays 20.
    QByteArray twenty = longer.left(20);
    EXPECT_NO_THROW(tea.DecryptByte(twenty));
    EXPECT_EQ(twenty.size(), 20);
    EXPECT_EQ(log.take(), (QList<int>{0, 40})) << "no closing 100";
}

} // namespace
