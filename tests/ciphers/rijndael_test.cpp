/*
 * Tests the block cipher alone, through encipherOne and decipherOne, and then texts and files
 * through clsCrypRijndael. Sizes are given in columns of 4 bytes: 8 and 8 mean a 256-bit block and
 * key, and blocks of 4 columns are compared with OpenSSL's AES. The class works on 32-byte blocks
 * holding a 4-byte length, the UTF-16 text and a zero fill. Some tests build such frames by hand
 * and encipher them directly, to reach lengths that EncryptString would not produce.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_rijndael.h"
#include "ciphers/rijndael_block.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace {

using wd::clsCrypRijndael;
using wd::test::ciphers::bytes;
using RijndaelCipher = wd::ciphers::rijndael::Cipher;

// The block is taken by value, so the caller's copy stays as it was. Only pointers reach the
// cipher, so the key must hold at least 4 * nk bytes and the block 4 * nb.
QByteArray encipherOne(int nb, int nk, const QByteArray &key, QByteArray block)
{
    RijndaelCipher cipher;
    cipher.expandKey(nb, nk, reinterpret_cast<const uchar *>(key.constData()));
    cipher.encipherBlock(reinterpret_cast<uchar *>(block.data()));
    return block;
}

QByteArray decipherOne(int nb, int nk, const QByteArray &key, QByteArray block)
{
    RijndaelCipher cipher;
    // The key has to be expanded before a block is processed, with the same nb and nk as for
    // enciphering.
    cipher.expandKey(nb, nk, reinterpret_cast<const uchar *>(key.constData()));
    cipher.decipherBlock(reinterpret_cast<uchar *>(block.data()));
    return block;
}

// Serves as the result of the first case below, as the plain text of the second, and again in the
// test of texts.
const char kZeroBlockUnderZeroKey[] = "C6227E7740B7E53B5CB77865278EAB0726F62366D9AABAD908936123A1FC8AF3";

TEST(Rijndael, PublishedValuesFor256BitBlocksAndKeys)
{
    const struct {
        const char *key;
        const char *plain;
        const char *cipher;
    } cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "0000000000000000000000000000000000000000000000000000000000000000", kZeroBlockUnderZeroKey},
        {"0000000000000000000000000000000000000000000000000000000000000000", kZeroBlockUnderZeroKey,
         "9843E807319C32AD1EA3935EF56A2BA96E4BF19C30E47D88A2B97CBBF2E159E7"},
        {"2B7E151628AED2A6ABF7158809CF4F3C762E7160F38B4DA56A784D9045190CFE",
         "3243F6A8885A308D313198A2E03707344A4093822299F31D0082EFA98EC4E6C8",
         "A49406115DFB30A40418AAFA4869B7C6A886FF31602A7DD19C889DC64F7E4E7A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cipher);
        EXPECT_EQ(encipherOne(8, 8, bytes(c.key), bytes(c.plain)), bytes(c.cipher));
        // Deciphering is checked against the listed plain text and not against the output of
        // encipherOne, so each direction can fail by itself.
        EXPECT_EQ(decipherOne(8, 8, bytes(c.key), bytes(c.cipher)), bytes(c.plain));
    }
}

TEST(Rijndael, FourColumnBlocksAreAesAsOpenSslHasIt)
{
    auto *random = QRandomGenerator::global();
    // Each nk goes with the OpenSSL cipher of 32 * nk key bits: 6 columns are 192 bits. ECB
    // handles a single block without chaining, so no initialisation vector is passed.
    const struct {
        int nk;
        const EVP_CIPHER *(*cipher)();
    } sizes[] = {{4, EVP_aes_128_ecb}, {6, EVP_aes_192_ecb}, {8, EVP_aes_256_ecb}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.nk);
        for (int n = 0; n < 50; ++n) {
            QByteArray key(4 * s.nk, '\0');
            QByteArray block(16, '\0');
            for (char &c : key)
                c = char(random->bounded(256));
            for (char &c : block)
                c = char(random->bounded(256));
            // Room for two blocks, as OpenSSL may ask for up to a block more than the input; it is
            // cut to the bytes written afterwards.
            QByteArray expected(32, '\0');
            int written = 0;
            EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
            ASSERT_EQ(EVP_EncryptInit_ex(context, s.cipher(), nullptr,
                                         reinterpret_cast<const uchar *>(key.constData()), nullptr),
                      1);
            // With padding off, a full block in gives a full block out, and no final call is
            // needed.
            EVP_CIPHER_CTX_set_padding(context, 0);
            EVP_EncryptUpdate(context, reinterpret_cast<uchar *>(expected.data()), &written,
                              reinterpret_cast<const uchar *>(block.constData()), 16);
            EVP_CIPHER_CTX_free(context);
            expected.truncate(written);
            ASSERT_EQ(encipherOne(4, s.nk, key, block), expected);
            EXPECT_EQ(decipherOne(4, s.nk, key, expected), block);
        }
    }
}

TEST(Rijndael, TextsThroughTheClass)
{
    clsCrypRijndael rijndael;
    EXPECT_EQ(rijndael.EncryptString(QString(), QString(), true), QString::fromLatin1(kZeroBlockUnderZeroKey))
        << "the frame of an empty text is the zero block";
    EXPECT_EQ(rijndael.EncryptString(QStringLiteral("A"), QString(), true),
              QStringLiteral("CDAC34F93435F49E688179A666D65D549453101F4C70465AA271C5A2960113A3"));
    // The block limit: 4 + 2 × 14 bytes are exactly 32, or 64 hex digits, while a 15th character
    // makes 34 bytes and so a second block.
    EXPECT_EQ(rijndael.EncryptString(QString(14, u'x'), QStringLiteral("k"), true).size(), 64);
    EXPECT_EQ(rijndael.EncryptString(QString(15, u'x'), QStringLiteral("k"), true).size(), 128);

    const QString text = QStringLiteral("Texto com acentuação: ã, é, ç, € e ±");
    const QString key = QStringLiteral("chave de dezasseis letras");
    const QString hex = rijndael.EncryptString(text, key, true);
    EXPECT_EQ(rijndael.EncryptString(text, key, true), hex) << "no random part";
    EXPECT_EQ(rijndael.DecryptString(hex, key, true), text);
    EXPECT_EQ(rijndael.DecryptString(hex.toLower(), key, true), text);
    EXPECT_EQ(rijndael.EncryptString(text, key.left(16) + QStringLiteral("outra coisa"), true), hex)
        << "the key is its first 16 characters";
    // Dropping the 16th character changes the result, so the key is not cut any shorter than 16.
    EXPECT_NE(rijndael.EncryptString(text, key.left(15), true), hex);
    const QString raw = rijndael.EncryptString(text, key, false);
    // The raw form has one character per byte where hex has two.
    EXPECT_EQ(raw.size(), hex.size() / 2);
    EXPECT_EQ(rijndael.DecryptString(raw, key, false), text) << "the character form is read too";
    EXPECT_EQ(rijndael.DecryptString(QString(), key, true), QString());
}

TEST(Rijndael, EqualBlocksGiveEqualCipherBlocks)
{
    // 14 characters fill the first block behind the length; two equal blocks follow.
    const QString block(16, u'b');
    const QString hex = clsCrypRijndael().EncryptString(QString(14, u'a') + block + block, QStringLiteral("k"), true);
    // The 46 characters take 92 bytes and the length 4, which makes 96 bytes or three blocks.
    ASSERT_EQ(hex.size(), 192);
    // Each block is 64 digits, so these are the second and the third. Both hold 16 times 'b', and
    // no chaining tells them apart.
    EXPECT_EQ(hex.mid(64, 64), hex.mid(128, 64));
}

TEST(Rijndael, MalformedAndForeignCipherTexts)
{
    clsCrypRijndael rijndael;
    const QString hex = rijndael.EncryptString(QStringLiteral("abc"), QStringLiteral("k"), true);
    // Two kinds of failure are kept apart: text that is not proper hex throws, while proper hex of
    // a wrong size, such as the 31 bytes below, gives an empty text.
    EXPECT_THROW(rijndael.DecryptString(hex.left(63), QStringLiteral("k"), true), wd::RtError) << "odd";
    QString notHex = hex;
    notHex[10] = u'G';
    EXPECT_THROW(rijndael.DecryptString(notHex, QStringLiteral("k"), true), wd::RtError);
    EXPECT_EQ(rijndael.DecryptString(hex.left(62), QStringLiteral("k"), true), QString()) << "not whole blocks";
    // A wrong key scrambles the length field too. Only a value from 0 to 28 fits a single block,
    // so nearly every other key ends in an empty text.
    EXPECT_EQ(rijndael.DecryptString(hex, QStringLiteral("outra"), true), QString()) << "a wrong key, as a rule";

    // A length field larger than the data behind it.
    QByteArray frame(32, '\0');
    // Behind the 4 length bytes a block has 28 left, so 29 is the smallest length that does not
    // fit.
    frame[0] = char(29);
    const QByteArray sealed = encipherOne(8, 8, QByteArray(32, '\0'), frame);
    EXPECT_EQ(rijndael.DecryptString(QString::fromLatin1(sealed.toHex()), QString(), true), QString());
    // The largest length that fits: 28 bytes are 14 characters, and zero characters count as text
    // and are not trimmed.
    frame[0] = char(28);
    const QByteArray fits = encipherOne(8, 8, QByteArray(32, '\0'), frame);
    EXPECT_EQ(rijndael.DecryptString(QString::fromLatin1(fits.toHex()), QString(), true), QString(14, QChar(0)));
    // An odd length: the unpaired last byte is dropped.
    frame[0] = char(3);
    // The text starts at byte 4, low byte first. A length of 3 covers bytes 4 to 6: all of 'a' and
    // only the low half of 'b'.
    frame[4] = 'a';
    frame[6] = 'b';
    const QByteArray odd = encipherOne(8, 8, QByteArray(32, '\0'), frame);
    EXPECT_EQ(rijndael.DecryptString(QString::fromLatin1(odd.toHex()), QString(), true), QStringLiteral("a"));
}

class RijndaelFiles : public wd::test::TempDirTest {
protected:
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(RijndaelFiles, FilesAsTexts)
{
    clsCrypRijndael rijndael;
    const QString key = QStringLiteral("ficheiro");
    const QString empty = writeTempFile(QStringLiteral("empty.bin"), QByteArray());
    const QString sealedEmpty = tempFile(QStringLiteral("empty.sealed"));
    ASSERT_TRUE(rijndael.EncryptFile(empty, sealedEmpty, false, key));
    // An empty file is sealed as the length field alone, filled up to 32 bytes.
    EXPECT_EQ(QFileInfo(sealedEmpty).size(), 32) << "one block";
    const QString backEmpty = tempFile(QStringLiteral("empty.back"));
    ASSERT_TRUE(rijndael.DecryptFile(sealedEmpty, backEmpty, false, key));
    // Deciphering to nothing must still create the file.
    EXPECT_TRUE(QFileInfo::exists(backEmpty));
    EXPECT_EQ(QFileInfo(backEmpty).size(), 0);

    const QByteArray all = wd::test::ciphers::allByteValues();
    const QString plain = writeTempFile(QStringLiteral("all.bin"), all);
    const QString sealed = tempFile(QStringLiteral("all.sealed"));
    ASSERT_TRUE(rijndael.EncryptFile(plain, sealed, false, key));
    // The 256 characters take 512 bytes and the length 4; 516 bytes round up to 17 blocks of 32,
    // which is 544.
    EXPECT_EQ(QFileInfo(sealed).size(), 544) << "the UTF-16 form of 256 characters and its length";
    const QString back = tempFile(QStringLiteral("all.back"));
    ASSERT_TRUE(rijndael.DecryptFile(sealed, back, false, key));
    EXPECT_EQ(read(back), all);

    EXPECT_FALSE(rijndael.EncryptFile(tempFile(QStringLiteral("none")), tempFile(QStringLiteral("x")), true, key));
    EXPECT_FALSE(rijndael.EncryptFile(plain, sealed, false, key)) << "OutFile exists";
    // Enciphering in place destroys the plain file, so this comes after the checks that need it,
    // and the next call has to restore it.
    EXPECT_TRUE(rijndael.EncryptFile(plain, plain, true, key)) << "the same path";
    EXPECT_TRUE(rijndael.DecryptFile(plain, plain, true, key));
    EXPECT_EQ(read(plain), all);
    const QString wrong = tempFile(QStringLiteral("wrong.back"));
    // The return value tells that a file was written, not that the key was right.
    EXPECT_TRUE(rijndael.DecryptFile(sealed, wrong, false, QStringLiteral("errada"))) << "what came out";
    EXPECT_TRUE(QFileInfo::exists(wrong));
}

TEST(Rijndael, EveryByteValueGoesThroughTheNonHexForms)
{
    clsCrypRijndael rijndael;
    const QString text = wd::test::ciphers::allByteCharacters();
    const QString sealed = rijndael.EncryptString(text, QStringLiteral("todos"), false);
    // Both the text and the sealed characters must survive the code page conversion in each
    // direction; a single byte value lost there would spoil the block that holds it.
    EXPECT_EQ(rijndael.DecryptString(sealed, QStringLiteral("todos"), false), text);
}

} // namespace
