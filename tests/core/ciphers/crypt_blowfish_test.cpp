/*
 * Exercises clsCrypBlowfish through its three ways in: texts, byte arrays and files. Texts pass
 * through the ANSI page and come out as hexadecimal or as one character per byte; byte arrays are
 * changed in place. The object remembers its key between calls, so an empty key argument means the
 * current one, and several tests depend on that. A wrong key gives unusable data for texts but a
 * false result for files.
 */
#include "core/ciphers/crypt_blowfish.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using wd::clsCrypBlowfish;

// Lower-case digits fail, and an empty text passes, so callers check the length separately.
bool isUpperHex(const QString &text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

TEST(CrypBlowfish, HexTextLengthFollowsTheFraming)
{
    // Two digits per byte of the framed size: 5 characters + 12 = 17, rounded up to 24 bytes,
    // gives 48 digits.
    const struct {
        int characters;
        int digits;
    } cases[] = {{0, 32}, {3, 32}, {4, 32}, {5, 48}, {12, 48}, {13, 64}, {20, 64}, {21, 80}};
    clsCrypBlowfish cipher;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.characters);
        const QString text(c.characters, u'p');
        const QString hex = cipher.EncryptString(text, QStringLiteral("ChaveDeTeste"), true);
        EXPECT_EQ(hex.size(), c.digits);
        EXPECT_TRUE(isUpperHex(hex));
        EXPECT_EQ(cipher.DecryptString(hex, QStringLiteral("ChaveDeTeste"), true), text);
    }
}

TEST(CrypBlowfish, TextsRoundTripInTheAnsiPage)
{
    // The accents and the euro sign must take one byte each, or the one-character-per-byte form
    // below would not match; quotes and braces check that nothing is escaped.
    const QString texts[] = {QStringLiteral("abc"), QStringLiteral("Palavra-passe com espaços"),
                             QStringLiteral("Ação, coração e €uro"), QStringLiteral("aspas ' e \" ; }"),
                             QString(300, u'z')};
    clsCrypBlowfish cipher;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString hex = cipher.EncryptString(text, QStringLiteral("k3y"), true);
        EXPECT_EQ(cipher.DecryptString(hex, QStringLiteral("k3y"), true), text);
        // Without the hexadecimal form: one character per byte.
        const QString raw = cipher.EncryptString(text, QString(), false);
        // The empty key keeps "k3y" from the call above. The random prefix makes the contents
        // differ, so only the sizes can be compared.
        EXPECT_EQ(raw.size() * 2, hex.size());
        EXPECT_EQ(cipher.DecryptString(raw, QString(), false), text);
    }
}

TEST(CrypBlowfish, EncipheringTwiceGivesTwoTextsThatBothDecipher)
{
    clsCrypBlowfish cipher;
    const QString a = cipher.EncryptString(QStringLiteral("abc"), QStringLiteral("k"), true);
    const QString b = cipher.EncryptString(QStringLiteral("abc"), QStringLiteral("k"), true);
    EXPECT_NE(a, b);
    EXPECT_EQ(cipher.DecryptString(a, QStringLiteral("k"), true), QStringLiteral("abc"));
    EXPECT_EQ(cipher.DecryptString(b, QStringLiteral("k"), true), QStringLiteral("abc"));
}

TEST(CrypBlowfish, AnotherKeyDeciphersWithoutErrorToTheWholeArray)
{
    clsCrypBlowfish right, wrong;
    const QString hex = right.EncryptString(QStringLiteral("segredo"), QStringLiteral("certa"), true);
    QString clear;
    EXPECT_NO_THROW(clear = wrong.DecryptString(hex, QStringLiteral("errada"), true));
    // "segredo" is framed to 24 bytes (7 + 12 = 19, rounded up). All 24 come back as characters,
    // since no fitting length is found to cut them to.
    EXPECT_EQ(clear.size(), hex.size() / 2);
    EXPECT_NE(clear, QStringLiteral("segredo"));
}

TEST(CrypBlowfish, ShortHexDeciphersItsWholeBlocksOnly)
{
    clsCrypBlowfish cipher;
    const QString hex = cipher.EncryptString(QStringLiteral("abcdefgh"), QStringLiteral("k"), true);
    // 20 of the 48 digits are 10 bytes: one whole block and a tail of two, which must stay as it
    // was.
    const QString cut = hex.left(20);
    QByteArray bytes = QByteArray::fromHex(cut.toLatin1());
    const QByteArray tail = bytes.mid(8);
    // No key is passed; "k" is still set from EncryptString.
    cipher.DecryptByte(bytes);
    ASSERT_EQ(bytes.size(), 10);
    EXPECT_EQ(bytes.mid(8), tail);
    EXPECT_EQ(cipher.DecryptString(cut, QString(), true).size(), 10);
}

TEST(CrypBlowfish, ARepeatedOrEmptyKeySkipsTheSchedule)
{
    clsCrypBlowfish cipher;
    QByteArray data = "dados";
    cipher.EncryptByte(data, QStringLiteral("primeira"));
    // Counts the key schedules run so far. Each one enciphers hundreds of blocks to fill the
    // tables, so repeating a key must not cost another.
    EXPECT_EQ(cipher.keySchedules(), 1);
    cipher.setKey(QStringLiteral("primeira"));
    QByteArray again = data;
    cipher.DecryptByte(again, QString());
    EXPECT_EQ(cipher.keySchedules(), 1);
    EXPECT_EQ(again, "dados") << "the empty key argument kept the current key";
    cipher.setKey(QStringLiteral("segunda"));
    EXPECT_EQ(cipher.keySchedules(), 2);
}

TEST(CrypBlowfish, ANewKeyStartsFromTheInitialTables)
{
    // The schedule mixes the key into the tables it finds. If the second setKey did not go back to
    // the initial ones, its result would depend on "antiga" and the fresh object could not read
    // it.
    clsCrypBlowfish rekeyed, fresh;
    rekeyed.setKey(QStringLiteral("antiga"));
    rekeyed.setKey(QStringLiteral("nova"));
    const QString hex = rekeyed.EncryptString(QStringLiteral("abc"), QString(), true);
    EXPECT_EQ(fresh.DecryptString(hex, QStringLiteral("nova"), true), QStringLiteral("abc"));
}

TEST(CrypBlowfish, ByteArraysRoundTripWithProgress)
{
    clsCrypBlowfish cipher;
    QSignalSpy spy(&cipher, &clsCrypBlowfish::Progress);
    QByteArray data;
    // 7 is odd, so i * 7 runs through all 256 byte values before it repeats.
    for (int i = 0; i < 4096; ++i)
        data.append(char(i * 7));
    const QByteArray original = data;
    cipher.EncryptByte(data, QStringLiteral("k"));
    // 4096 + 12 = 4108, rounded up to 4112.
    EXPECT_EQ(data.size(), 4112);
    ASSERT_GE(spy.count(), 2);
    EXPECT_EQ(spy.first().at(0).toInt(), 0);
    EXPECT_EQ(spy.last().at(0).toInt(), 100);
    // The percentages 0 to 100 allow at most 101 signals, although there are 514 blocks.
    EXPECT_LE(spy.count(), 101);
    cipher.DecryptByte(data);
    EXPECT_EQ(data, original);
}

class CrypBlowfishFiles : public wd::test::TempDirTest {};

TEST_F(CrypBlowfishFiles, EncipherAndDecipherFiles)
{
    QByteArray content;
    for (int i = 0; i < 1000; ++i)
        content.append(char(i % 256));
    const QString plain = writeTempFile(QStringLiteral("plain.bin"), content);
    const QString sealed = tempFile(QStringLiteral("sealed.bin"));
    const QString back = tempFile(QStringLiteral("back.bin"));
    clsCrypBlowfish cipher;
    // The third argument allows overwriting. It can be false here because neither target exists
    // yet.
    ASSERT_TRUE(cipher.EncryptFile(plain, sealed, false, QStringLiteral("ficheiro")));
    ASSERT_TRUE(cipher.DecryptFile(sealed, back, false, QStringLiteral("ficheiro")));
    QFile in(back);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), content);
}

TEST_F(CrypBlowfishFiles, ExistingTargetNeedsOverwriteAndIsReplacedWhole)
{
    const QString plain = writeTempFile(QStringLiteral("plain.txt"), "abc");
    const QString target = writeTempFile(QStringLiteral("target.bin"), QByteArray(5000, 'x'));
    clsCrypBlowfish cipher;
    EXPECT_FALSE(cipher.EncryptFile(plain, target, false, QStringLiteral("k")));
    EXPECT_EQ(QFileInfo(target).size(), 5000) << "left as it was";
    EXPECT_TRUE(cipher.EncryptFile(plain, target, true, QStringLiteral("k")));
    // "abc" takes 16 bytes in its framing. The old 5000-byte content must be cut off, not just
    // written over at the start.
    EXPECT_EQ(QFileInfo(target).size(), 16);
    // Source and target are the same path, so the whole input has to be read before the target is
    // opened for writing.
    EXPECT_TRUE(cipher.DecryptFile(target, target, true, QStringLiteral("k")));
    EXPECT_EQ(QFileInfo(target).size(), 3);
}

TEST_F(CrypBlowfishFiles, MissingInputOrUnwritableTargetGivesFalse)
{
    clsCrypBlowfish cipher;
    EXPECT_FALSE(cipher.EncryptFile(tempFile(QStringLiteral("none")), tempFile(QStringLiteral("out")), true,
                                    QStringLiteral("k")));
    // A missing input must be noticed before the target is created, or an empty file would be left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("out"))));
    const QString plain = writeTempFile(QStringLiteral("plain.txt"), "abc");
    // Missing folders are not created; the call just reports false.
    EXPECT_FALSE(cipher.EncryptFile(plain, tempFile(QStringLiteral("no/such/folder/out")), true,
                                    QStringLiteral("k")));
}

} // namespace

namespace {

TEST_F(CrypBlowfishFiles, DecipheringWithTheWrongKeyWritesNothingAndSaysSo)
{
    const QString plain = writeTempFile(QStringLiteral("plain.txt"), "conteúdo do ficheiro");
    const QString sealed = tempFile(QStringLiteral("sealed.bin"));
    const QString target = writeTempFile(QStringLiteral("target.txt"), "antigo");
    wd::clsCrypBlowfish cipher;
    ASSERT_TRUE(cipher.EncryptFile(plain, sealed, false, QStringLiteral("certa")));
    wd::clsCrypBlowfish other;
    // Unlike DecryptString, the file call reports a framing that does not fit. Overwriting is
    // allowed, so the old "antigo" survives only because the result is checked before the target
    // is touched.
    EXPECT_FALSE(other.DecryptFile(sealed, target, true, QStringLiteral("errada")));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "antigo");
    // The right key does not help with a plain file: what comes out holds no length that fits, so
    // it is refused like a wrong key.
    EXPECT_FALSE(cipher.DecryptFile(plain, tempFile(QStringLiteral("x")), true, QStringLiteral("certa")))
        << "a file that was never enciphered";
}

} // namespace
