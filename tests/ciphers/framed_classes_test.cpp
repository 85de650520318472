// The shared framing, text forms, key rules, progress and files, through each
// class of 8- and 16-byte blocks.
#include "cipher_test_support.h"

#include "ciphers/crypt_des.h"
#include "ciphers/crypt_gost.h"
#include "ciphers/crypt_skipjack.h"
#include "ciphers/crypt_tea.h"
#include "ciphers/crypt_twofish.h"
#include "ciphers/hex_text.h"
#include "platform/runtime/codepage.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using wd::ciphers::CipherObject;
using wd::test::ciphers::allByteCharacters;
using wd::test::ciphers::allByteValues;
using wd::test::ciphers::expectedProgress;
using wd::test::ciphers::ProgressLog;

// One row per cipher class: how to make it and where its behaviour departs from the others. The
// tests branch on these flags, not on the class, so a new class needs a row here and no new test.
struct FramedClass {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // Gives a new object per call, which lets a test hold a writer and a reader that share no key.
    std::function<std::unique_ptr<CipherObject>()> make;
    // The exact text lastError must give after deciphering under a wrong key.
    QString sizeCheckError;
    int blockSize;
    // Key set to "" while another key is in force gives the empty key (DES,
    // TEA, Twofish) rather than keeping the key.
    bool emptyKeyResets;
    // The key is set up again on every call given one (TEA, Twofish).
    bool keySetEveryCall;
    // DecryptFile writes what came out of a wrong key and answers true.
    bool wrongKeyFileWritten;
    // A new object has no key to encipher with (Twofish).
    bool needsKey;
};

// GoogleTest prints the parameter through this; without it a failure would show the raw bytes of
// the struct.
std::ostream &operator<<(std::ostream &out, const FramedClass &c) { return out << c.name; }

// The rows are filled by position: after the block size come emptyKeyResets, keySetEveryCall,
// wrongKeyFileWritten and needsKey. A field inserted among the flags would shift their values
// without an error from the compiler.
const FramedClass kClasses[] = {
    {"DES", [] { return std::make_unique<wd::clsCrypDES>(); },
     QStringLiteral("Incorrect size descriptor in DES decryption"), 8, true, false, false, false},
    {"Gost", [] { return std::make_unique<wd::clsCrypGost>(); },
     QStringLiteral("Incorrect size descriptor in Gost decryption"), 8, false, false, false, false},
    {"Skipjack", [] { return std::make_unique<wd::clsCrypSkipjack>(); },
     QStringLiteral("Incorrect size descriptor in Skipjack decryption"), 8, false, false, false, false},
    {"TEA", [] { return std::make_unique<wd::clsCrypTEA>(); },
     QStringLiteral("Incorrect size descriptor in TEA decryption"), 8, true, true, true, false},
    {"Twofish", [] { return std::make_unique<wd::clsCrypTwofish>(); },
     QStringLiteral("Incorrect size descriptor in Twofish decryption"), 16, true, true, true, true},
};

// An empty text passes, so callers check the length separately.
bool isUpperHex(const QString &text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

class FramedClasses : public ::testing::TestWithParam<FramedClass> {
protected:
    std::unique_ptr<CipherObject> make() const { return GetParam().make(); }
    int blockSize() const { return GetParam().blockSize; }
};

// A frame is 8 random bytes, 4 of length and the data, filled up to a whole block. 5 bytes make
// 17, which becomes 24 with blocks of 8 and 32 with blocks of 16; the sizes are picked on both
// sides of such steps.
TEST_P(FramedClasses, FramedSizesAndTheWayBack)
{
    struct Size {
        int plain;
        int framed;
    };
    const QList<Size> eight = {{0, 16}, {4, 16}, {5, 24}, {12, 24}, {13, 32}, {20, 32}, {1000, 1016}};
    const QList<Size> sixteen = {{0, 16}, {4, 16}, {5, 32}, {20, 32}, {21, 48}, {36, 48}, {1000, 1024}};
    auto cipher = make();
    for (const auto &c : blockSize() == 8 ? eight : sixteen) {
        SCOPED_TRACE(c.plain);
        QByteArray data(c.plain, 'q');
        cipher->EncryptByte(data, QStringLiteral("chave"));
        EXPECT_EQ(data.size(), c.framed);
        // No key is given here: the one set by EncryptByte is still in force.
        EXPECT_TRUE(cipher->DecryptByte(data));
        EXPECT_EQ(data, QByteArray(c.plain, 'q'));
        EXPECT_EQ(cipher->lastError(), QString());
    }
}

// The random start of the frame makes the two results differ although text and key are the same.
// The second is read by a new object, so a frame must need nothing from its writer except the key.
TEST_P(FramedClasses, EncipheringTwiceDiffersAndBothDecipher)
{
    auto cipher = make();
    const QString a = cipher->EncryptString(QStringLiteral("abc"), QStringLiteral("k"), true);
    const QString b = cipher->EncryptString(QStringLiteral("abc"), QStringLiteral("k"), true);
    EXPECT_NE(a, b);
    EXPECT_EQ(cipher->DecryptString(a, QStringLiteral("k"), true), QStringLiteral("abc"));
    EXPECT_EQ(make()->DecryptString(b, QStringLiteral("k"), true), QStringLiteral("abc"));
}

TEST_P(FramedClasses, HexFormHasTwoUpperCaseDigitsPerByte)
{
    auto cipher = make();
    for (int n : {0, 3, 5, 13, 40}) {
        SCOPED_TRACE(n);
        // This letter is outside ASCII but takes one byte in the ANSI page, so n characters are n
        // bytes to frame; in UTF-8 the size check below would fail.
        const QString text(n, u'é');
        const QString hex = cipher->EncryptString(text, QStringLiteral("k"), true);
        EXPECT_EQ(hex.size(), 2 * wd::ciphers::framedLength(n, blockSize()));
        EXPECT_TRUE(isUpperHex(hex));
        // The empty key keeps "k" in force. This form has one character per enciphered byte, hence
        // half the length of the hexadecimal one: 24 against 48 for n = 5 and blocks of 8.
        const QString raw = cipher->EncryptString(text, QString(), false);
        EXPECT_EQ(raw.size() * 2, hex.size());
        EXPECT_EQ(cipher->DecryptString(raw, QString(), false), text);
        EXPECT_EQ(cipher->DecryptString(hex.toLower(), QString(), true), text) << "lower-case digits read";
    }
}

TEST_P(FramedClasses, OddHexReadsItsLastDigitAlone)
{
    // "ABC" is the bytes AB and 0C: no whole block, so they come back as they are.
    auto cipher = make();
    EXPECT_EQ(cipher->DecryptString(QStringLiteral("ABC"), QStringLiteral("k"), true),
              wd::ansi::toUnicode(QByteArray("\xAB\x0C", 2)));
}

TEST_P(FramedClasses, EmptyTextsAndArrays)
{
    auto cipher = make();
    // The key is given in this first call because a class with needsKey cannot encipher before it
    // has one; the calls below rely on it.
    const QString hex = cipher->EncryptString(QString(), QStringLiteral("k"), true);
    EXPECT_EQ(hex.size(), 32) << "one frame of 16 bytes";
    EXPECT_EQ(cipher->DecryptString(hex, QString(), true), QString());
    EXPECT_EQ(cipher->DecryptString(QString(), QString(), true), QString());
    EXPECT_EQ(cipher->DecryptString(QString(), QString(), false), QString());
    QByteArray empty;
    // The array is replaced in place: 12 bytes of random numbers and length, filled up to 16 with
    // either block size.
    cipher->EncryptByte(empty);
    EXPECT_EQ(empty.size(), 16);
    EXPECT_TRUE(cipher->DecryptByte(empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_P(FramedClasses, AnEmptyKeyUsesTheKeyInForce)
{
    // A new object: the all-zero key material, the same in every object.
    if (!GetParam().needsKey) {
        // Writer and reader are separate new objects, so this holds only if they begin with the
        // same key material.
        const QString underNone = make()->EncryptString(QStringLiteral("zero"), QString(), true);
        EXPECT_EQ(make()->DecryptString(underNone, QString(), true), QStringLiteral("zero"));
    }

    auto cipher = make();
    // The result is dropped; the call is there to put "chave" in force for the next one.
    cipher->EncryptString(QStringLiteral("x"), QStringLiteral("chave"), true);
    const QString underKey = cipher->EncryptString(QStringLiteral("segue"), QString(), true);
    EXPECT_EQ(make()->DecryptString(underKey, QStringLiteral("chave"), true), QStringLiteral("segue"));

    // Key set to "" directly.
    cipher->setKey(QString());
    const QString afterEmpty = cipher->EncryptString(QStringLiteral("depois"), QString(), true);
    // The reader is brought to the key expected after the empty one was set: the empty key itself
    // where that resets, otherwise the earlier "chave".
    auto reader = make();
    if (GetParam().emptyKeyResets)
        reader->setKey(QString()); // the key of no characters
    else
        reader->setKey(QStringLiteral("chave"));
    EXPECT_EQ(reader->DecryptString(afterEmpty, QString(), true), QStringLiteral("depois"));
}

// Three calls name the same key. Classes that remember it count 1 set-up, the others 3. The later
// checks build on that number, so the order of the calls is part of the test.
TEST_P(FramedClasses, TheKeyIsSetUpOncePerText)
{
    auto cipher = make();
    QByteArray data("dados");
    cipher->EncryptByte(data, QStringLiteral("Primeira"));
    cipher->setKey(QStringLiteral("Primeira"));
    cipher->DecryptByte(data, QStringLiteral("Primeira"));
    const int again = GetParam().keySetEveryCall ? 3 : 1;
    EXPECT_EQ(cipher->keySchedules(), again);
    EXPECT_EQ(data, "dados");
    cipher->DecryptByte(data);
    EXPECT_EQ(cipher->keySchedules(), again) << "an empty Key argument sets nothing";
    cipher->setKey(QStringLiteral("primeira"));
    EXPECT_EQ(cipher->keySchedules(), again + 1) << "another letter case is another key";
    cipher->setKey(QString());
    // Compared with again, one set-up came from "primeira"; the empty key adds a second only where
    // it resets.
    EXPECT_EQ(cipher->keySchedules(), again + (GetParam().emptyKeyResets ? 2 : 1));
}

TEST_P(FramedClasses, AWrongKeyGivesTheWholeBufferQuietly)
{
    auto right = make();
    auto wrong = make();
    // 16 characters make a frame of 28 bytes, filled to 32, with both block sizes. The wrong key
    // therefore yields 32 characters, as the stored length cannot be used to cut the text.
    const QString hex = right->EncryptString(QStringLiteral("segredo guardado"), QStringLiteral("certa"), true);
    // Connected before the call, since the log holds only what is raised after it is made. The 32
    // bytes should give 0, 25, 50, 75 with blocks of 8 and 0, 50 with blocks of 16.
    ProgressLog log(*wrong);
    QString clear;
    EXPECT_NO_THROW(clear = wrong->DecryptString(hex, QStringLiteral("errada"), true));
    EXPECT_EQ(clear.size(), hex.size() / 2);
    EXPECT_NE(clear, QStringLiteral("segredo guardado"));
    EXPECT_EQ(log.take(), expectedProgress(hex.size() / 2, blockSize(), false)) << "no closing 100";
    EXPECT_EQ(wrong->lastError(), GetParam().sizeCheckError);
    // The next good call clears it.
    EXPECT_EQ(wrong->DecryptString(hex, QStringLiteral("certa"), true), QStringLiteral("segredo guardado"));
    EXPECT_EQ(wrong->lastError(), QString());
}

TEST_P(FramedClasses, IncompleteBlocksAndShortArraysEndQuietly)
{
    const int b = blockSize();
    auto cipher = make();
    QByteArray data(40, 'p');
    cipher->EncryptByte(data, QStringLiteral("k")); // three blocks at least
    // Deciphered by itself as the reference: the same two blocks must come out alike when a
    // partial block follows them.
    QByteArray wholeBlocks = data.left(2 * b);
    cipher->DecryptByte(wholeBlocks);

    QByteArray cut = data.left(2 * b + 5);
    ProgressLog log(*cipher);
    EXPECT_FALSE(cipher->DecryptByte(cut));
    // Stops the test here on a wrong size, as the comparisons below cut the array by position.
    ASSERT_EQ(cut.size(), 2 * b + 5);
    EXPECT_EQ(cut.left(2 * b), wholeBlocks) << "whole blocks deciphered";
    EXPECT_EQ(cut.mid(2 * b), data.mid(2 * b, 5)) << "the tail left as it is";
    // The total includes the tail, but a unit is counted only if it fits whole: 21 bytes with
    // blocks of 8 give 0 and 38, and 37 bytes with blocks of 16 give 0 and 43.
    EXPECT_EQ(log.take(), expectedProgress(2 * b + 5, b, false));
    EXPECT_EQ(cipher->lastError(), QString()) << "no size check";

    // A block of 8 is shorter than the 12 bytes before the data, so it cannot be a frame. A block
    // of 16 could be one, which is why this case is left out there.
    if (b == 8) {
        QByteArray oneBlock = data.left(8);
        EXPECT_FALSE(cipher->DecryptByte(oneBlock));
        EXPECT_EQ(oneBlock, wholeBlocks.left(8));
        EXPECT_EQ(log.take(), QList<int>{0});
    }

    // Less than one block: nothing is deciphered and no progress is raised, not even 0.
    QByteArray fewBytes = data.left(5);
    EXPECT_FALSE(cipher->DecryptByte(fewBytes));
    EXPECT_EQ(fewBytes, data.left(5));
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_P(FramedClasses, ProgressOncePerPercentThenHundred)
{
    auto cipher = make();
    ProgressLog log(*cipher);
    for (int plain : {0, 4, 12, 100, 5000}) {
        SCOPED_TRACE(plain);
        QByteArray data(plain, 'p');
        cipher->EncryptByte(data, QStringLiteral("k"));
        const QList<int> enciphering = log.take();
        // data.size() is already the framed size here, and that is the total the percentages refer
        // to. 4 bytes become 16 and give 0, 50, 100 with blocks of 8, but 0, 100 with blocks of
        // 16.
        EXPECT_EQ(enciphering, expectedProgress(data.size(), blockSize(), true));
        cipher->DecryptByte(data);
        // Deciphering runs over the same framed bytes and ends well, so its events must match,
        // closing 100 included.
        EXPECT_EQ(log.take(), enciphering);
    }
}

TEST_P(FramedClasses, EveryByteValueGoesThroughTheNonHexForms)
{
    auto cipher = make();
    const QString text = allByteCharacters();
    const QString sealed = cipher->EncryptString(text, QStringLiteral("todos"), false);
    EXPECT_EQ(cipher->DecryptString(sealed, QString(), false), text);
    QByteArray bytes = allByteValues();
    cipher->EncryptByte(bytes);
    // Enciphered bytes can take any value, so the non-hexadecimal form works only if the ANSI page
    // turns them into text and back without loss.
    EXPECT_EQ(wd::ansi::fromUnicode(wd::ansi::toUnicode(bytes)), bytes);
    cipher->DecryptByte(bytes);
    EXPECT_EQ(bytes, allByteValues());
}

INSTANTIATE_TEST_SUITE_P(Classes, FramedClasses, ::testing::ValuesIn(kClasses),
                         [](const auto &info) { return std::string(info.param.name); });

// TEST_P needs a fixture that is both a test and a holder of the parameter. TempDirTest supplies
// the first, so the parameter interface is added beside it rather than through TestWithParam.
class FramedClassFiles : public wd::test::TempDirTest, public ::testing::WithParamInterface<FramedClass> {
protected:
    // A file that cannot be opened reads as empty, so the tests below ask separately whether a
    // file exists.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(FramedClassFiles, TheFileRules)
{
    auto cipher = GetParam().make();
    // 1024 bytes, which make a frame of 1036 filled to 1040 with both block sizes.
    const QByteArray content = allByteValues().repeated(4);
    const QString plain = writeTempFile(QStringLiteral("plain.bin"), content);
    const QString sealed = tempFile(QStringLiteral("sealed.bin"));
    const QString back = tempFile(QStringLiteral("back.bin"));
    const QString key = QStringLiteral("ficheiro");

    EXPECT_FALSE(cipher->EncryptFile(tempFile(QStringLiteral("none")), sealed, true, key)) << "missing input";
    EXPECT_FALSE(QFileInfo::exists(sealed));

    ASSERT_TRUE(cipher->EncryptFile(plain, sealed, false, key));
    EXPECT_EQ(QFileInfo(sealed).size(), wd::ciphers::framedLength(content.size(), GetParam().blockSize));
    ASSERT_TRUE(cipher->DecryptFile(sealed, back, false, key));
    EXPECT_EQ(read(back), content);

    // Longer than the 1040 and 1024 bytes written over it later, so remains of the old content
    // would show in the last comparison.
    const QString old = writeTempFile(QStringLiteral("old.bin"), QByteArray(5000, 'x'));
    EXPECT_FALSE(cipher->EncryptFile(plain, old, false, key));
    EXPECT_EQ(read(old), QByteArray(5000, 'x')) << "left alone without Overwrite";
    EXPECT_FALSE(cipher->DecryptFile(sealed, old, false, key));
    EXPECT_TRUE(cipher->EncryptFile(plain, old, 2, key)) << "any non-zero Overwrite";
    // Input and output are one file, so the input has to be read completely before the output is
    // opened for writing.
    EXPECT_TRUE(cipher->DecryptFile(old, old, true, key)) << "the same path";
    EXPECT_EQ(read(old), content);

    // Files differ from arrays here: EncryptByte turns an empty array into a frame, while an empty
    // file is refused both ways and no output is created.
    const QString empty = writeTempFile(QStringLiteral("empty.bin"), QByteArray());
    EXPECT_FALSE(cipher->EncryptFile(empty, tempFile(QStringLiteral("e1")), true, key));
    EXPECT_FALSE(cipher->DecryptFile(empty, tempFile(QStringLiteral("e2")), true, key));
    EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("e1"))));
    EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("e2"))));

    const QString target = writeTempFile(QStringLiteral("target.bin"), "antigo");
    if (GetParam().wrongKeyFileWritten) {
        // A new object is used so that no earlier key is in force. The output keeps the whole 1040
        // bytes, since no valid length was found to cut it by.
        EXPECT_TRUE(GetParam().make()->DecryptFile(sealed, target, true, QStringLiteral("errada")))
            << "what came out is written";
        EXPECT_EQ(QFileInfo(target).size(), QFileInfo(sealed).size());
    } else {
        EXPECT_FALSE(GetParam().make()->DecryptFile(sealed, target, true, QStringLiteral("errada")))
            << "the frame not found";
        // The old content must survive although Overwrite is set, so the frame has to be checked
        // before the target is touched.
        EXPECT_EQ(read(target), "antigo");
        // The 1024 bytes are whole blocks, so the size of the file alone does not give it away.
        EXPECT_FALSE(cipher->DecryptFile(plain, target, true, key)) << "a file never enciphered";
        EXPECT_EQ(read(target), "antigo");
    }
    // A missing folder makes the call answer false; the caller has to create it first.
    EXPECT_FALSE(cipher->EncryptFile(plain, tempFile(QStringLiteral("no/such/folder/out")), true, key));
}

INSTANTIATE_TEST_SUITE_P(Classes, FramedClassFiles, ::testing::ValuesIn(kClasses),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
