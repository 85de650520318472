/*
 * Checks DES from the bare block function up to whole frames. Known answers fix the block first,
 * then the class that takes a key text is held to the same values, and its key rules are tried
 * with pairs of texts. The last two tests exchange frames with the openssl program, one in each
 * direction, so a mistake made alike in enciphering and deciphering would still show. Those two
 * need openssl to run on the machine.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_des.h"
#include "ciphers/hex_text.h"
#include "ciphers/openssl_legacy.h"
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

namespace {

using wd::clsCrypDES;
using wd::test::ciphers::runOpenssl;

using wd::test::ciphers::bytes;

// A key text whose ANSI bytes are the given ones.
QString keyText(const char *hex) { return wd::ansi::toUnicode(bytes(hex)); }

// One block under one key, each field being 16 hexadecimal digits for 8 bytes.
struct KnownAnswer {
    const char *key;
    const char *plain;
    const char *cipher;
};

// Published DES values (FIPS 46 examples and the NBS known-answer tests).
const KnownAnswer kKnownAnswers[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
};

TEST(CrypDES, KnownAnswersOfTheBlockBothWays)
{
    wd::ciphers::openssl::EvpCbc des("DES-CBC", QStringLiteral("DES"));
    for (const KnownAnswer &k : kKnownAnswers) {
        SCOPED_TRACE(k.key);
        des.setKey(bytes(k.key));
        QByteArray block = bytes(k.plain);
        des.start(true); // one block from a zero chaining value is the block function alone
        des.run(reinterpret_cast<uchar *>(block.data()), block.size());
        EXPECT_EQ(block, bytes(k.cipher));
        // A new start turns the direction round and returns the chaining value to zero; block
        // still holds the enciphered bytes, so this run must give back the plain ones.
        des.start(false);
        des.run(reinterpret_cast<uchar *>(block.data()), block.size());
        EXPECT_EQ(block, bytes(k.plain));
    }
}

TEST(CrypDES, TheClassKeysTheBlockWithItsKeyText)
{
    // One enciphered block has no stored length: DecryptByte leaves it
    // deciphered, which is the block function's inverse under the text's bytes.
    clsCrypDES des;
    for (const KnownAnswer &k : kKnownAnswers) {
        SCOPED_TRACE(k.key);
        QByteArray block = bytes(k.cipher);
        EXPECT_FALSE(des.DecryptByte(block, keyText(k.key)));
        EXPECT_EQ(block, bytes(k.plain));
    }
}

// DES leaves the lowest bit of a key byte out of use, so A (hexadecimal 41) and @ (40) count as
// the same, and likewise through the rest of the second pair.
TEST(CrypDES, KeyTextsThatGiveTheSameKey)
{
    const struct {
        QString a;
        QString b;
    } same[] = {
        {QStringLiteral("12345678"), QStringLiteral("12345678 e o resto")}, // the first 8 characters
        {QStringLiteral("ABCDEFGH"), QStringLiteral("@CBEDGFI")},           // only the lowest bits differ
        {QStringLiteral("abc"), QStringLiteral("abc") + QString(5, QChar(0))}, // zero-filled
        {QString(), QString(1, QChar(0))},                                   // the all-zero key
    };
    for (const auto &c : same) {
        SCOPED_TRACE(c.b.toStdString());
        clsCrypDES writer;
        clsCrypDES reader;
        // The reader first holds another key, so the check below passes only if setting c.b really
        // replaces it.
        reader.setKey(QStringLiteral("outra"));
        writer.setKey(c.a);
        const QString hex = writer.EncryptString(QStringLiteral("mesma chave"), QString(), true);
        reader.setKey(c.b);
        EXPECT_EQ(reader.DecryptString(hex, QString(), true), QStringLiteral("mesma chave"));
    }
    clsCrypDES des;
    // The missing eighth character becomes a zero byte, which differs from the character 8
    // (hexadecimal 38) above the lowest bit, so the two keys are different.
    const QString hex = des.EncryptString(QStringLiteral("texto"), QStringLiteral("1234567"), true);
    EXPECT_NE(des.DecryptString(hex, QStringLiteral("12345678"), true), QStringLiteral("texto"));
}

TEST(CrypDES, TheAllZeroKeyIsWeak)
{
    // All its round keys are equal: enciphering twice gives the block back,
    // and the library takes it as it is.
    wd::ciphers::openssl::EvpCbc des("DES-CBC", QStringLiteral("DES"));
    des.setKey(QByteArray(8, '\0'));
    QByteArray block = bytes("0123456789ABCDEF");
    for (int i = 0; i < 2; ++i) {
        // Starting inside the loop matters: a chaining value carried over would be the first
        // pass's own result, and combined with that same block it would cancel to zeros.
        des.start(true);
        des.run(reinterpret_cast<uchar *>(block.data()), 8);
    }
    EXPECT_EQ(block, bytes("0123456789ABCDEF"));
}

TEST(CrypDES, ReadsAFrameMadeElsewhere)
{
    // 8 zero bytes, L = 3, "abc", one zero byte, DES-CBC from a zero value.
    clsCrypDES des;
    EXPECT_EQ(des.DecryptString(QStringLiteral("3D7595A98BFF809D3190394D66CC7BF2"), QStringLiteral("12345678"), true),
              QStringLiteral("abc"));

    bool ok = false;
    // 8 + 4 + 10 + 2 = 24 bytes, three whole blocks as -nopad requires; the length 10 is stored
    // lowest byte first.
    const QByteArray frame = bytes("1122334455667700") + bytes("0A000000") + "Ola mundo!" + QByteArray(2, '\0');
    // The -K digits are the ANSI bytes of the key text used below.
    const QByteArray sealed = runOpenssl({QStringLiteral("enc"), QStringLiteral("-des-cbc"), QStringLiteral("-K"),
                                          QStringLiteral("6368617665313233"), QStringLiteral("-iv"),
                                          QStringLiteral("0000000000000000"), QStringLiteral("-nopad")},
                                         frame, &ok);
    ASSERT_TRUE(ok);
    QByteArray data = sealed;
    EXPECT_TRUE(des.DecryptByte(data, QStringLiteral("chave123")));
    EXPECT_EQ(data, QByteArray("Ola mundo!"));
}

TEST(CrypDES, ItsFramesAreReadElsewhere)
{
    clsCrypDES des;
    const QString text = QStringLiteral("Coração, 18 letras");
    // The leading 8 bytes are random, so the top-bit checks are repeated; a single round could
    // pass by luck.
    for (int round = 0; round < 3; ++round) {
        QByteArray data = wd::ansi::fromUnicode(text);
        des.EncryptByte(data, QStringLiteral("segredo!"));
        bool ok = false;
        const QByteArray frame = runOpenssl({QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-des-cbc"),
                                             QStringLiteral("-K"), QString::fromLatin1(QByteArray("segredo!").toHex()),
                                             QStringLiteral("-iv"), QStringLiteral("0000000000000000"),
                                             QStringLiteral("-nopad")},
                                            data, &ok);
        ASSERT_TRUE(ok);
        // 8 + 4 + 18 = 30 bytes, filled with zeros to 32.
        ASSERT_EQ(frame.size(), 32);
        EXPECT_EQ(uchar(frame.at(3)) & 0x80, 0) << "random numbers up to 2147483647";
        EXPECT_EQ(uchar(frame.at(7)) & 0x80, 0);
        EXPECT_EQ(frame.mid(8, 4), bytes("12000000"));
        EXPECT_EQ(frame.mid(12, 18), wd::ansi::fromUnicode(text));
        EXPECT_EQ(frame.mid(30), QByteArray(2, '\0'));
    }
}

} // namespace
