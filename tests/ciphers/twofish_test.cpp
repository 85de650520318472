/*
 * Tests Twofish on two levels: the project's own block code, and clsCrypTwofish, which hands some
 * key sizes to libgcrypt and keeps the others. Published answers are run through both, so the two
 * paths are held to the same cipher. The remaining tests cover how a text becomes a key of 8, 16,
 * 24 or 32 bytes, how a key once set stays in force, what happens when none was set, and how a
 * frame with a wrong length is handled.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_twofish.h"
#include "ciphers/hex_text.h"
#include "ciphers/twofish_block.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace {

using wd::clsCrypTwofish;
using wd::test::ciphers::bytes;
using wd::test::ciphers::ProgressLog;
using TwofishBlock = wd::ciphers::twofish::Block;

// All three fields are hex text. The length of the key field picks the key size: 32, 48 or 64
// digits for 16, 24 or 32 bytes.
struct TwofishAnswer {
    const char *key;
    const char *plain;
    const char *cipher;
};

// The published known answers (the zero key of 128 bits, and the 192- and
// 256-bit keys of the algorithm's paper), on the zero block.
const TwofishAnswer kTwofishAnswers[] = {
    {"00000000000000000000000000000000", "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
    {"0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
     "CFD1D2E5A9BE9CDF501F13B892BD2248"},
    {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF", "00000000000000000000000000000000",
     "37527BE0052334B89F0CFCCAE87CFA20"},
};

// The class with its block chain reachable, so one block goes through the
// path the class uses for the key's size (libgcrypt or our own).
class OpenTwofish : public clsCrypTwofish {
public:
    // The block is taken by value and changed in place, so the caller's array stays as it was.
    // start() comes before each run, so that a block does not depend on the one enciphered before
    // it; true selects encryption, false decryption.
    QByteArray encryptOne(QByteArray block)
    {
        chain().start(true);
        chain().run(reinterpret_cast<uchar *>(block.data()), block.size());
        return block;
    }
    QByteArray decryptOne(QByteArray block)
    {
        chain().start(false);
        chain().run(reinterpret_cast<uchar *>(block.data()), block.size());
        return block;
    }
};

// The class takes its key as text, so raw key bytes go through the code page, and the class must
// get the same bytes back from the characters.
QString keyText(const QByteArray &keyBytes) { return wd::ansi::toUnicode(keyBytes); }

TEST(Twofish, TheQTablesArePermutations)
{
    // A q table must hold each byte value once; a repeated entry would leave fewer than 256 values
    // in the set.
    for (const auto &q : wd::ciphers::twofish::kQ)
        EXPECT_EQ(std::set<int>(q.begin(), q.end()).size(), 256u);
    EXPECT_EQ(wd::ciphers::twofish::kQ[0][0], 0xA9);
    EXPECT_EQ(wd::ciphers::twofish::kQ[1][0], 0x75);
}

TEST(Twofish, OurScheduleGivesThePublishedAnswersForEveryStandardSize)
{
    for (const TwofishAnswer &a : kTwofishAnswers) {
        SCOPED_TRACE(a.key);
        TwofishBlock block;
        // expandKey on the block itself also covers 128 and 256 bits, which the class would give
        // to libgcrypt.
        block.expandKey(bytes(a.key));
        QByteArray data = bytes(a.plain);
        block.encrypt(reinterpret_cast<uchar *>(data.data()));
        EXPECT_EQ(data, bytes(a.cipher));
        block.decrypt(reinterpret_cast<uchar *>(data.data()));
        EXPECT_EQ(data, bytes(a.plain));
    }
}

TEST(Twofish, TheClassGivesThePublishedAnswers)
{
    // 128 and 256 bits through libgcrypt, 192 through our own code.
    for (const TwofishAnswer &a : kTwofishAnswers) {
        SCOPED_TRACE(a.key);
        // A new object for each answer, so no key is left from the row before.
        OpenTwofish twofish;
        twofish.setKey(keyText(bytes(a.key)));
        EXPECT_EQ(twofish.encryptOne(bytes(a.plain)), bytes(a.cipher));
        EXPECT_EQ(twofish.decryptOne(bytes(a.cipher)), bytes(a.plain));
    }
}

TEST(Twofish, TheFortyNinthValuesOfThePublishedIteratedTable)
{
    // Each step enciphers the last cipher text under a key made of the last
    // plain text followed by the start of the last key.
    const struct {
        // The sizes cover both paths of the class. With 16 bytes the next key is just the last
        // plain text; with 24 it is that text and 8 bytes of the old key, with 32 that text and 16
        // bytes.
        int keyBytes;
        const char *forty_ninth;
    } tables[] = {{16, "5D9D4EEFFA9151575524F115815A12E0"},
                  {24, "E75449212BEEF9F4A390BD860A640941"},
                  {32, "37FE26FF1CF66175F5DDF4C33B97A205"}};
    for (const auto &t : tables) {
        SCOPED_TRACE(t.keyBytes);
        QByteArray key(t.keyBytes, '\0');
        QByteArray plain(16, '\0');
        QByteArray cipher;
        OpenTwofish twofish;
        for (int i = 1; i <= 49; ++i) {
            // The same object takes 49 keys in turn, so anything left over from an earlier key
            // would spoil the final value.
            twofish.setKey(keyText(key));
            cipher = twofish.encryptOne(plain);
            ASSERT_EQ(twofish.decryptOne(cipher), plain);
            // The key needs the plain text that was just enciphered, so it is renewed before plain
            // is overwritten.
            key = (plain + key).left(t.keyBytes);
            plain = cipher;
        }
        EXPECT_EQ(cipher.toHex().toUpper(), QByteArray(t.forty_ninth));
    }
}

TEST(Twofish, ASixtyFourBitKeyIsNotTheZeroFilledLongerKey)
{
    const QByteArray eight("8 bytes!");
    TwofishBlock short64;
    short64.expandKey(eight);
    TwofishBlock padded;
    padded.expandKey(eight + QByteArray(8, '\0'));
    // The key length takes part in the schedule itself, so a short key may not be widened with
    // zeros before expandKey.
    EXPECT_NE(short64.subkeys(), padded.subkeys());
    QByteArray data = bytes("00112233445566778899AABBCCDDEEFF");
    QByteArray other = data;
    short64.encrypt(reinterpret_cast<uchar *>(data.data()));
    padded.encrypt(reinterpret_cast<uchar *>(other.data()));
    EXPECT_NE(data, other);
    short64.decrypt(reinterpret_cast<uchar *>(data.data()));
    EXPECT_EQ(data, bytes("00112233445566778899AABBCCDDEEFF"));

    // Expands another key first, to show that the second expansion leaves nothing of it behind.
    TwofishBlock again;
    again.expandKey(QByteArray("outra ch"));
    again.expandKey(eight);
    EXPECT_EQ(again.subkeys(), short64.subkeys()) << "a key set again is the same key";
}

TEST(Twofish, KeySizes)
{
    const struct {
        // minKeyLength counts bits and is a lower bound: 6 characters with 128 give 16 bytes, but
        // 20 characters with 128 still give 24. Otherwise the size is the next of 8, 16, 24 or 32
        // that holds the text, and 40 characters are cut to 32.
        int characters;
        int minKeyLength;
        int keyBytes;
    } cases[] = {{0, 0, 8},    {1, 0, 8},   {4, 0, 8},    {5, 0, 8},   {8, 0, 8},   {9, 0, 16},
                 {16, 0, 16},  {17, 0, 24}, {24, 0, 24},  {25, 0, 32}, {40, 0, 32}, {6, 128, 16},
                 {6, 256, 32}, {20, 128, 24}, {3, 40, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.characters << " / " << c.minKeyLength);
        const QByteArray text(c.characters, 'k');
        const QByteArray key = clsCrypTwofish::keyBytes(text, c.minKeyLength);
        EXPECT_EQ(key.size(), c.keyBytes);
        EXPECT_EQ(key.left(c.characters), text.left(key.size()));
        // The rest of the key is zeros; for a text longer than the key both sides are empty.
        EXPECT_EQ(key.mid(c.characters), QByteArray(qMax(0, c.keyBytes - c.characters), '\0'));
    }
    // 1 to 4 characters: their 4 bytes, zero-filled to a 64-bit key.
    const QString hex = clsCrypTwofish().EncryptString(QStringLiteral("curta"), QStringLiteral("ab"), true);
    EXPECT_EQ(clsCrypTwofish().DecryptString(hex, QStringLiteral("ab") + QString(6, QChar(0)), true),
              QStringLiteral("curta"));
}

TEST(Twofish, ReadsFramesMadeElsewhere)
{
    // Frames with a zero header, enciphered by an independent implementation.
    const struct {
        // The two "chave" rows differ in the minimum alone: 5 characters give an 8-byte key or,
        // with 128 bits, a 16-byte one, and so another frame. The last key has 36 characters, of
        // which 32 count.
        QString key;
        int minKeyLength;
        QString text;
        const char *hex;
    } cases[] = {
        {QStringLiteral("0123456789ABCDEF"), 0, QStringLiteral("abc"), "D6DFB3A4DD4AA98CBAC834B8BC9BA36E"},
        {QStringLiteral("0123456789ABCDEF"), 0, QStringLiteral("abcdefghijklmnopqrst"),
         "33275E1EA6446C553A749159438D803DD4306374A4A613FEE3062648EAB5464F"},
        {QStringLiteral("chave"), 0, QStringLiteral("abc"), "F7DB0FA22CB3D86F144F1F0D3E749EC6"},
        {QStringLiteral("chave"), 128, QStringLiteral("abc"), "B8FE66C1B8460298ABC862DB8E26FF3C"},
        {QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0, QStringLiteral("abc"),
         "1050A8D9C1D8C166C0A358EDD0EDFE9C"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        clsCrypTwofish twofish;
        // The key is set beforehand, and the empty key text in the next call leaves it in force.
        twofish.setKey(c.key, c.minKeyLength);
        EXPECT_EQ(twofish.DecryptString(QString::fromLatin1(c.hex), QString(), true), c.text);
    }
}

TEST(Twofish, WithoutAnyKey)
{
    clsCrypTwofish twofish;
    ProgressLog log(twofish);
    QByteArray data("intacto");
    // Without a key, encryption raises an error while decryption passes its input through, so that
    // plain data can still be read.
    EXPECT_THROW(twofish.EncryptByte(data), wd::RtError);
    EXPECT_EQ(data, "intacto") << "raised before the array is touched";
    EXPECT_THROW(twofish.EncryptString(QStringLiteral("abc"), QString(), true), wd::RtError);
    EXPECT_FALSE(twofish.DecryptByte(data));
    EXPECT_EQ(data, "intacto");
    // The hex is still decoded, 61 62 63 64 to "abcd", but nothing is deciphered.
    EXPECT_EQ(twofish.DecryptString(QStringLiteral("61626364"), QString(), true), QStringLiteral("abcd"));
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(twofish.lastError(), QString());
}

// Adds a temporary folder for the file tests.
class TwofishFiles : public wd::test::TempDirTest {};

TEST_F(TwofishFiles, WithoutAnyKeyDecryptFileCopies)
{
    const QString in = writeTempFile(QStringLiteral("in.bin"), "conteúdo");
    const QString copy = tempFile(QStringLiteral("copy.bin"));
    const QString kept = writeTempFile(QStringLiteral("kept.bin"), "antigo");
    clsCrypTwofish twofish;
    // True here, whereas DecryptByte without a key returns false.
    EXPECT_TRUE(twofish.DecryptFile(in, copy, false));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "conteúdo");
    // The existing target must keep its content when encryption cannot start.
    EXPECT_FALSE(twofish.EncryptFile(in, kept, true));
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "antigo");
}

TEST(Twofish, TheKeyInForceAndProgress)
{
    clsCrypTwofish twofish;
    ProgressLog log(twofish);
    QByteArray data(4, 'x');
    // 24 characters make a 192-bit key, the size that runs through the project's own code. It
    // stays in force for the calls that name no key.
    twofish.EncryptByte(data, QStringLiteral("chave longa de 24 letras"));
    EXPECT_EQ(log.take(), (QList<int>{0, 100})); // 16 bytes
    data = QByteArray(20, 'x');
    twofish.EncryptByte(data); // 32 bytes, the same key
    EXPECT_EQ(log.take(), (QList<int>{0, 50, 100}));
    twofish.DecryptByte(data, QStringLiteral("chave longa de 24 letras"));
    EXPECT_EQ(data, QByteArray(20, 'x'));
    EXPECT_EQ(log.take(), (QList<int>{0, 50, 100}));
    data = QByteArray(36, 'x');
    twofish.EncryptByte(data); // 48 bytes
    // 36 characters and 12 bytes of header and length make 48. 32/48 gives 66, as the fraction is
    // dropped.
    EXPECT_EQ(log.take(), (QList<int>{0, 33, 66, 100}));

    // A length field changed: every byte back, no 100, no error.
    QByteArray frame(5, 'y');
    twofish.EncryptByte(frame);
    log.take();
    QByteArray changed = frame;
    // The chain is out of reach on a plain clsCrypTwofish, so a second object with the same key
    // opens and reseals the first block.
    OpenTwofish open;
    open.setKey(QStringLiteral("chave longa de 24 letras"));
    // The length starts at byte 8, behind the header. 69 cannot fit, since a 32-byte frame has
    // room for 20 bytes of text.
    QByteArray first = open.decryptOne(frame.left(16));
    first[8] = char(first.at(8) ^ 0x40); // L from 5 to 69
    changed.replace(0, 16, open.encryptOne(first));
    EXPECT_FALSE(twofish.DecryptByte(changed));
    EXPECT_EQ(changed.size(), 32);
    EXPECT_EQ(log.take(), (QList<int>{0, 50}));
    EXPECT_EQ(twofish.lastError(), QStringLiteral("Incorrect size descriptor in Twofish decryption"));
}

} // namespace
