/*
 * Runs Serpent first by itself, through libgcrypt against a published vector, then through
 * clsCrypSerpent with text in and hex or raw characters out. The tests pin what the class adds to
 * the cipher: the order of its output groups, the zero filling of key and text, the percentages it
 * signals, the completion of a short last block and the refusal of a nested call. The key travels
 * with each call, so one object serves a whole test, and progressOf collects the signals caused by
 * one piece of work.
 */
#include "cipher_test_support.h"

#include "ciphers/crypt_serpent.h"
#include "ciphers/gcrypt_cipher.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

#include <gcrypt.h>

#include <gtest/gtest.h>

namespace {

using wd::clsCrypSerpent;
using wd::test::ciphers::bytes;

// The slot is called directly while work() runs. It holds a reference to the local list, so the
// connection must end before the return; otherwise a later signal of the same object would write
// to a list that is gone.
QList<int> progressOf(clsCrypSerpent &serpent, const std::function<void()> &work)
{
    QList<int> values;
    const auto connection =
        QObject::connect(&serpent, &clsCrypSerpent::Progress, [&](int percent) { values.append(percent); });
    work();
    QObject::disconnect(connection);
    return values;
}

TEST(Serpent, TheLibraryHasThePublishedCipher)
{
    // NESSIE's first Serpent-256 vector: key 80 00 … 00, the zero block.
    wd::ciphers::gcrypt::Cipher serpent(GCRY_CIPHER_SERPENT256, GCRY_CIPHER_MODE_ECB, QStringLiteral("Serpent"));
    serpent.setKey(bytes("8000000000000000000000000000000000000000000000000000000000000000"));
    QByteArray block(16, '\0');
    serpent.encrypt(reinterpret_cast<uchar *>(block.data()), 16);
    EXPECT_EQ(block, bytes("A223AA1288463C0E2BE38EBD825616C0"));
}

TEST(Serpent, TheClassValues)
{
    // Empty text still makes one block: it gives the same hex as 16 zero characters, and the empty
    // key counts as zero bytes.
    clsCrypSerpent serpent;
    // The standard zero key and block, 49672BA8 98D98DF9 50191804 45491089,
    // with its four groups in reverse order.
    EXPECT_EQ(serpent.EncryptString(QString(), QString(), true), QStringLiteral("454910895019180498D98DF949672BA8"));
    EXPECT_EQ(serpent.EncryptString(QString(16, QChar(0)), QString(), true),
              QStringLiteral("454910895019180498D98DF949672BA8"));
    // Exactly 16 and 32 characters, so neither block nor key needs filling; the pair after it is
    // short on both sides.
    EXPECT_EQ(serpent.EncryptString(QStringLiteral("Serpent test 16c"),
                                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), true),
              QStringLiteral("E7404F7B64EC536F1E6F7A5636A65814"));
    EXPECT_EQ(serpent.EncryptString(QStringLiteral("hello"), QStringLiteral("abc"), true),
              QStringLiteral("79CD84C7FCFFBC8E665E158B3E432E6C"));
}

TEST(Serpent, TheZeroFillStays)
{
    clsCrypSerpent serpent;
    // One block is 32 hex digits; a 17th character opens a second block, hence 64.
    EXPECT_EQ(serpent.EncryptString(QString(16, u's'), QStringLiteral("k"), true).size(), 32);
    EXPECT_EQ(serpent.EncryptString(QString(17, u's'), QStringLiteral("k"), true).size(), 64);
    // 13 characters, one byte each in the code page, so 3 zeros fill the block. No length is
    // stored to cut them off again, and they come back as characters.
    const QString text = QStringLiteral("Ação de teste");
    const QString hex = serpent.EncryptString(text, QStringLiteral("k"), true);
    EXPECT_EQ(serpent.DecryptString(hex, QStringLiteral("k"), true), text + QString(3, QChar(0)));
    const QString raw = serpent.EncryptString(text, QStringLiteral("k"), false);
    EXPECT_EQ(serpent.DecryptString(raw, QStringLiteral("k"), false), text + QString(3, QChar(0)));
    EXPECT_EQ(serpent.DecryptString(QString(), QStringLiteral("k"), true), QString());
    // This text returns without added zeros, so its bytes fill whole blocks. The raw form also
    // needs the cipher bytes to survive the trip through characters.
    const QString all = wd::test::ciphers::allByteCharacters();
    EXPECT_EQ(serpent.DecryptString(serpent.EncryptString(all, QStringLiteral("k"), false), QStringLiteral("k"), false),
              all);
}

TEST(Serpent, KeyTextsThatGiveTheSameKey)
{
    const QString thirtyTwo = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUV");
    // Three ways to one key: bytes after the 32nd are dropped, a trailing zero equals the filling,
    // and no text equals 32 zeros.
    const struct {
        QString a;
        QString b;
    } same[] = {{thirtyTwo, thirtyTwo + QStringLiteral("ignorado")},
                {QStringLiteral("abc"), QStringLiteral("abc") + QString(1, QChar(0))},
                {QString(), QString(32, QChar(0))}};
    clsCrypSerpent serpent;
    for (const auto &c : same) {
        SCOPED_TRACE(c.b.toStdString());
        EXPECT_EQ(serpent.EncryptString(QStringLiteral("o mesmo"), c.a, true),
                  serpent.EncryptString(QStringLiteral("o mesmo"), c.b, true));
    }
    // Without this check a class that ignored its key would pass the loop above.
    EXPECT_NE(serpent.EncryptString(QStringLiteral("o mesmo"), QStringLiteral("abc"), true),
              serpent.EncryptString(QStringLiteral("o mesmo"), QStringLiteral("abd"), true));
}

TEST(Serpent, ProgressAfterEveryBlock)
{
    clsCrypSerpent serpent;
    QString hex;
    // Three blocks stand at 0/3, 1/3 and 2/3. Encryption puts 100 in place of the last figure,
    // while decryption leaves it at 67.
    EXPECT_EQ(progressOf(serpent, [&] { hex = serpent.EncryptString(QString(48, u'p'), QStringLiteral("k"), true); }),
              (QList<int>{0, 33, 100}));
    EXPECT_EQ(progressOf(serpent, [&] { serpent.DecryptString(hex, QStringLiteral("k"), true); }),
              (QList<int>{0, 33, 67}));
    EXPECT_EQ(progressOf(serpent, [&] { hex = serpent.EncryptString(QStringLiteral("p"), QStringLiteral("k"), true); }),
              QList<int>{100});
    EXPECT_EQ(progressOf(serpent, [&] { serpent.DecryptString(hex, QStringLiteral("k"), true); }), QList<int>{0});
    EXPECT_TRUE(progressOf(serpent, [&] { serpent.DecryptString(QString(), QStringLiteral("k"), true); }).isEmpty());
    // 8 blocks: 12.5 rounds to 12, 37.5 to 38, 62.5 to 62, 87.5 to 88.
    EXPECT_EQ(progressOf(serpent, [&] { serpent.EncryptString(QString(128, u'p'), QStringLiteral("k"), true); }),
              (QList<int>{0, 12, 25, 38, 50, 62, 75, 100}));
    // A signal comes for each block even when its percentage repeats the one before.
    const QList<int> many =
        progressOf(serpent, [&] { serpent.EncryptString(QString(16 * 5000, u'p'), QStringLiteral("k"), true); });
    EXPECT_EQ(many.size(), 5000);
    EXPECT_EQ(many.last(), 100);
}

TEST(Serpent, AShortLastBlockIsCompletedFromTheBlockBefore)
{
    clsCrypSerpent serpent;
    // The key as the class builds it from "k", needed because decryptBlocks takes key bytes and
    // not a text.
    const QByteArray key = QByteArray("k").leftJustified(32, '\0');
    QByteArray cipher = wd::ansi::fromUnicode(serpent.EncryptString(QString(32, u'z'), QStringLiteral("k"), false));
    // Leaves one whole block and 4 bytes of the next.
    cipher.truncate(20);
    const QByteArray plain = wd::ansi::fromUnicode(serpent.DecryptString(wd::ansi::toUnicode(cipher),
                                                                         QStringLiteral("k"), false));
    ASSERT_EQ(plain.size(), 20);
    EXPECT_EQ(plain.left(16), QByteArray(16, 'z'));
    // The last block read: its own 4 bytes, then bytes 4 to 15 of the block before.
    QByteArray completed = cipher.mid(16, 4) + cipher.mid(4, 12);
    QByteArray groupsKey = key;
    clsCrypSerpent::decryptBlocks(completed, groupsKey);
    EXPECT_EQ(plain.mid(16), completed.left(4));
    // With no block before, zeros complete it.
    QByteArray alone = cipher.left(5);
    const QByteArray fromAlone =
        wd::ansi::fromUnicode(serpent.DecryptString(wd::ansi::toUnicode(alone), QStringLiteral("k"), false));
    QByteArray zeroCompleted = alone + QByteArray(11, '\0');
    clsCrypSerpent::decryptBlocks(zeroCompleted, groupsKey);
    EXPECT_EQ(fromAlone, zeroCompleted.left(5));
}

TEST(Serpent, ASecondOperationWhileOneRunsIsRefused)
{
    clsCrypSerpent serpent;
    int refused = 0;
    // The signal comes in the middle of the outer call, so this inner call meets a busy object.
    // The exception is caught inside the slot, since it must not travel through Qt's signal code
    // into the outer operation.
    QObject::connect(&serpent, &clsCrypSerpent::Progress, [&](int) {
        try {
            serpent.EncryptString(QStringLiteral("dentro"), QStringLiteral("k"), true);
        } catch (const wd::RtError &) {
            ++refused;
        }
    });
    const QString hex = serpent.EncryptString(QString(40, u'f'), QStringLiteral("k"), true);
    // 40 characters fill 48 bytes: 3 blocks, 3 signals, 3 refusals. The 96 hex digits show that
    // the outer run still reached its end.
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(hex.size(), 96);
}

} // namespace
