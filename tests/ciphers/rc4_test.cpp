/*
 * Compares clsCrypRC4 with known results and with the openssl command, then fixes its behaviour as
 * an object. A key stays in the object after the call that set it, and an empty key text leaves it
 * in place, so many checks depend on the calls before them. Enciphering and deciphering are the
 * same operation, begun afresh at each call. The later tests cover progress events, the non-hex
 * form and the rules for files.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_rc4.h"
#include "ciphers/hex_text.h"
#include "platform/runtime/codepage.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using wd::clsCrypRC4;
using wd::test::ciphers::expectedProgress;
using wd::test::ciphers::ProgressLog;

TEST(CrypRC4, PublishedValues)
{
    const struct {
        const char *text;
        const char *key;
        const char *hex;
    } cases[] = {{"Plaintext", "Key", "BBF316E8D940AF0AD3"},
                 {"pedia", "Wiki", "1021BF0420"},
                 {"Attack at dawn", "Secret", "459448701A190F4FA514250A38D4"}};
    // One object serves all the cases, so each key must fully replace the one before.
    clsCrypRC4 rc4;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rc4.EncryptString(QString::fromLatin1(c.text), QString::fromLatin1(c.key), true),
                  QString::fromLatin1(c.hex));
        EXPECT_EQ(rc4.DecryptString(QString::fromLatin1(c.hex), QString::fromLatin1(c.key), true),
                  QString::fromLatin1(c.text));
    }
}

TEST(CrypRC4, AgreesWithTheCommandLineOnASixteenByteKey)
{
    // The command line pads shorter keys to 16 bytes; at 16 they agree.
    const QString key = QStringLiteral("dezasseis bytes!");
    const QString text = QStringLiteral("Ação à distância, com € e ç");
    bool ok = false;
    // With -K the command takes the key bytes as given, in hex, and derives nothing from a
    // password. Key and text go through the same code page conversion that the class is expected
    // to apply.
    const QByteArray sealed = wd::test::ciphers::runOpenssl(
        {QStringLiteral("enc"), QStringLiteral("-rc4"), QStringLiteral("-K"),
         QString::fromLatin1(wd::ansi::fromUnicode(key).toHex())},
        wd::ansi::fromUnicode(text), &ok);
    // Stops here if the command could not run, since sealed would then mean nothing.
    ASSERT_TRUE(ok);
    EXPECT_EQ(clsCrypRC4().EncryptString(text, key, true), wd::ciphers::toHex(sealed));
}

TEST(CrypRC4, TheKeystreamRestartsAtEveryCall)
{
    clsCrypRC4 rc4;
    QByteArray data("dados de teste com algum comprimento");
    // Kept apart because EncryptByte changes its argument in place.
    const QByteArray original = data;
    rc4.EncryptByte(data, QStringLiteral("k"));
    EXPECT_EQ(data.size(), original.size());
    EXPECT_NE(data, original);
    const QByteArray once = data;
    // No key is passed, so "k" from the call above still applies.
    rc4.EncryptByte(data);
    EXPECT_EQ(data, original) << "twice restores";
    rc4.EncryptByte(data);
    EXPECT_EQ(data, once) << "the same keystream again";
    EXPECT_TRUE(rc4.DecryptByte(data));
    EXPECT_EQ(data, original);
    EXPECT_EQ(rc4.EncryptString(QStringLiteral("igual"), QString(), true),
              rc4.EncryptString(QStringLiteral("igual"), QString(), true));
}

TEST(CrypRC4, KeySetUpsAndEquivalentKeys)
{
    clsCrypRC4 rc4;
    // The same text twice costs one schedule; a change of case alone makes it a new key.
    rc4.setKey(QStringLiteral("Chave"));
    rc4.setKey(QStringLiteral("Chave"));
    EXPECT_EQ(rc4.keySchedules(), 1);
    rc4.setKey(QStringLiteral("chave"));
    EXPECT_EQ(rc4.keySchedules(), 2);
    const QString underKey = rc4.EncryptString(QStringLiteral("mantida"), QString(), true);
    rc4.setKey(QString());
    EXPECT_EQ(rc4.keySchedules(), 2) << "an empty text is ignored";
    EXPECT_EQ(rc4.EncryptString(QStringLiteral("mantida"), QString(), true), underKey);

    const QString first256 = QString(200, u'a') + QString(56, u'b');
    // The last key byte moves one entry of the state: a long text shows it.
    const QString longText(300, u't');
    // The 200 and 56 characters make 256, so "x" and "yz" lie past the last one that counts and
    // the results agree.
    const QString hex = rc4.EncryptString(longText, first256 + QStringLiteral("x"), true);
    EXPECT_EQ(rc4.EncryptString(longText, first256 + QStringLiteral("yz"), true), hex);
    // With 255 characters the key wraps one step early: the last step of the schedule takes the
    // first 'a' where it took a 'b' before.
    EXPECT_NE(rc4.EncryptString(longText, first256.left(255), true), hex);
}

TEST(CrypRC4, ANewObjectWithoutKeyLeavesTheData)
{
    clsCrypRC4 rc4;
    QByteArray data("inalterado");
    rc4.EncryptByte(data);
    EXPECT_EQ(data, "inalterado");
    // The hex step still runs without a key: 616263 is "abc" itself.
    EXPECT_EQ(rc4.EncryptString(QStringLiteral("abc"), QString(), true), QStringLiteral("616263"));
}

TEST(CrypRC4, EmptyTextsAndProgressPerByte)
{
    clsCrypRC4 rc4;
    ProgressLog log(rc4);
    QByteArray empty;
    rc4.EncryptByte(empty, QStringLiteral("k"));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(log.take(), QList<int>{100});
    EXPECT_EQ(rc4.EncryptString(QString(), QString(), true), QString());
    EXPECT_EQ(log.take(), QList<int>{100});
    // A new object is needed because rc4 already has a key, which would hide whether this call
    // sets one. Deciphering an empty text returns before the key and raises no event, while
    // enciphering one raises 100.
    clsCrypRC4 fresh;
    ProgressLog freshLog(fresh);
    EXPECT_EQ(fresh.DecryptString(QString(), QStringLiteral("k"), true), QString());
    EXPECT_TRUE(freshLog.take().isEmpty());
    EXPECT_EQ(fresh.keySchedules(), 0) << "no key set";

    // The sizes lie on both sides of 100 bytes, where one byte stops being worth a whole percent.
    for (int n : {1, 14, 99, 100, 101, 3000}) {
        SCOPED_TRACE(n);
        QByteArray data(n, 'x');
        rc4.EncryptByte(data);
        EXPECT_EQ(log.take(), expectedProgress(n, 1, true));
        rc4.DecryptByte(data);
        EXPECT_EQ(log.take(), expectedProgress(n, 1, true));
    }
    QByteArray four(4, 'x');
    rc4.EncryptByte(four);
    // Offsets 0 to 3 give the first four values; 100 comes from the close of the call.
    EXPECT_EQ(log.take(), (QList<int>{0, 25, 50, 75, 100}));
}

TEST(CrypRC4, EveryByteValueGoesThroughTheNonHexForms)
{
    clsCrypRC4 rc4;
    const QString text = wd::test::ciphers::allByteCharacters();
    const QString sealed = rc4.EncryptString(text, QStringLiteral("todos"), false);
    EXPECT_EQ(sealed.size(), 256);
    EXPECT_EQ(rc4.DecryptString(sealed, QString(), false), text);
}

class CrypRC4Files : public wd::test::TempDirTest {
protected:
    // A file that cannot be opened reads as empty, so a comparison for equality with real content
    // fails.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(CrypRC4Files, TheFileRules)
{
    clsCrypRC4 rc4;
    const QByteArray content = wd::test::ciphers::allByteValues();
    const QString plain = writeTempFile(QStringLiteral("plain.bin"), content);
    const QString sealed = tempFile(QStringLiteral("sealed.bin"));
    const QString key = QStringLiteral("ficheiro");
    EXPECT_FALSE(rc4.EncryptFile(tempFile(QStringLiteral("none")), sealed, true, key));
    // Without leave to overwrite, this succeeds only if the failed call above left no file at
    // sealed.
    ASSERT_TRUE(rc4.EncryptFile(plain, sealed, false, key));
    EXPECT_EQ(QFileInfo(sealed).size(), content.size()) << "as long as the plain file";
    EXPECT_FALSE(rc4.EncryptFile(plain, sealed, false, key));
    const QString other = tempFile(QStringLiteral("other.bin"));
    // The cipher text carries nothing to check a key against, so a wrong one still returns true
    // and writes a file.
    EXPECT_TRUE(clsCrypRC4().DecryptFile(sealed, other, false, QStringLiteral("errada"))) << "never noticed";
    EXPECT_NE(read(other), content);
    // Input and output are the same path, so the source must be read before the output replaces
    // it.
    EXPECT_TRUE(rc4.DecryptFile(sealed, sealed, true, key));
    EXPECT_EQ(read(sealed), content);
    const QString empty = writeTempFile(QStringLiteral("empty.bin"), QByteArray());
    // An empty source is refused and must leave no output file behind, even with overwriting
    // allowed.
    EXPECT_FALSE(rc4.EncryptFile(empty, tempFile(QStringLiteral("e")), true, key));
    EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("e"))));
}

} // namespace
