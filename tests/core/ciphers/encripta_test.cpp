/*
 * Checks the cipher front end, which picks a cipher by a type number from 0 to 8 and turns a text
 * into hexadecimal and back under a key. Several tests read a result through a second instance,
 * which shows that decrypting needs only the type, the key and the digits. The test for a missing
 * OpenSSL provider runs its body in a child process, which answers through its exit code and
 * printed lines.
 */
#include "core/ciphers/encripta.h"

#include "platform/runtime/rt_error.h"
#include "support/test_child.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using wd::clsEncripta;

const QString kKey = QStringLiteral("AbcdEfghIjkl");

TEST(Encripta, BlankTextsAndUnknownTypesGiveTheEmptyText)
{
    clsEncripta front;
    // A valid type with a null or blank text and an unknown type with a real text end the same
    // way, in both directions: an empty text and no error.
    const struct {
        int tipo;
        QString text;
    } cases[] = {{0, QString()}, {0, QStringLiteral("   ")}, {9, QStringLiteral("abc")},
                 {-1, QStringLiteral("abc")}, {3, QStringLiteral("  ")},
                 {1, QString()}, {6, QStringLiteral(" ")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(front.Encripta(c.tipo, kKey, c.text), QString());
        EXPECT_EQ(front.Desencripta(c.tipo, kKey, c.text), QString());
    }
}

TEST(Encripta, BlowfishRoundTripInHexadecimal)
{
    clsEncripta front;
    const QString first = front.Encripta(0, kKey, QStringLiteral("abc"));
    const QString second = front.Encripta(0, kKey, QStringLiteral("abc"));
    // The three letters fill 16 bytes, two digits each. Equal texts give different digits, so
    // encrypted values cannot be compared to find equal originals.
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, second);
    EXPECT_EQ(front.Desencripta(0, kKey, first), QStringLiteral("abc"));
    EXPECT_EQ(clsEncripta().Desencripta(0, kKey, second), QStringLiteral("abc")) << "another front reads it";
    EXPECT_EQ(front.Encripta(0, kKey, QStringLiteral("palavra-passe-13")).size(), 64);
}

TEST(Encripta, AnotherKeyRaisesNoError)
{
    clsEncripta front;
    const QString hex = front.Encripta(0, kKey, QStringLiteral("segredo"));
    QString clear;
    EXPECT_NO_THROW(clear = front.Desencripta(0, QStringLiteral("OutraChave"), hex));
    // A wrong key is not detected: the result has one character for each encrypted byte, so a
    // caller has to judge the text itself.
    EXPECT_EQ(clear.size(), hex.size() / 2);
    EXPECT_NE(clear, QStringLiteral("segredo"));
}

TEST(Encripta, EveryTypeRoundTrips)
{
    // The text has 40 characters, so for type 5 eight zero characters follow it to reach 48. The
    // accents and the euro sign must come back too.
    const QString text = QStringLiteral("Técnico às 9h: reparação concluída, €120");
    clsEncripta front;
    for (int tipo = 0; tipo <= 8; ++tipo) {
        SCOPED_TRACE(tipo);
        const QString hex = front.Encripta(tipo, kKey, text);
        EXPECT_FALSE(hex.isEmpty());
        // Serpent keeps no length: its zero fill comes back with the text.
        const QString expected = tipo == 5 ? text + QString(48 - text.size(), QChar(0)) : text;
        EXPECT_EQ(front.Desencripta(tipo, kKey, hex), expected);
        EXPECT_EQ(clsEncripta().Desencripta(tipo, kKey, hex), expected) << "another front reads it";
        QString other;
        EXPECT_NO_THROW(other = front.Desencripta(tipo, QStringLiteral("OutraChave12"), hex));
        EXPECT_NE(other, expected);
    }
    // Two digits stand for a byte: 3 bytes give 6 digits, 16 give 32 and 32 give 64.
    EXPECT_EQ(front.Encripta(3, kKey, QStringLiteral("abc")).size(), 6) << "RC4 keeps the length";
    EXPECT_EQ(front.Encripta(1, kKey, QStringLiteral("abc")).size(), 32) << "the framing of 8-byte blocks";
    EXPECT_EQ(front.Encripta(4, kKey, QStringLiteral("abc")).size(), 64) << "one block of 32 bytes";
}

// A program whose OpenSSL has no legacy provider: Blowfish, GOST and Skipjack
// work, DES and RC4 say what is missing at their first call, not before.
WD_TEST_CHILD(EncriptaWithoutLegacyProvider)
{
    clsEncripta front;
    std::printf("made\n");
    const QString text = QStringLiteral("abc");
    // The parent sees no assertion made here, so the exit code tells what failed: 1 for a round
    // trip that lost its text, 2 for DES or RC4 finishing without an error.
    for (int tipo : {0, 2, 6}) {
        if (front.Desencripta(tipo, kKey, front.Encripta(tipo, kKey, text)) != text)
            return 1;
    }
    for (int tipo : {1, 3}) {
        try {
            front.Encripta(tipo, kKey, text);
            return 2;
        } catch (const wd::RtError &e) {
            std::printf("%s\n", e.description().toUtf8().constData());
        }
    }
    std::fflush(stdout);
    return 0;
}

TEST(Encripta, WithoutTheLegacyProviderOnlyDesAndRc4Fail)
{
    // The variable goes to a separate process because OpenSSL keeps a provider once it is loaded,
    // and the other tests here need DES and RC4.
    wd::test::TestChild child(QStringLiteral("EncriptaWithoutLegacyProvider"),
                              {{QStringLiteral("OPENSSL_MODULES"), QStringLiteral("/nonexistent/ossl-modules")}});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.output().toStdString();
    const QString output = QString::fromUtf8(child.output());
    EXPECT_TRUE(output.contains(QStringLiteral(
        "A cifra DES não está disponível: falta o fornecedor legacy do OpenSSL.")));
    EXPECT_TRUE(output.contains(QStringLiteral(
        "A cifra RC4 não está disponível: falta o fornecedor legacy do OpenSSL.")));
}

TEST(Encripta, AnEmptyKeyIsRefused)
{
    clsEncripta front;
    // An empty key raises an error, where a blank text or an unknown type only gives an empty
    // result.
    EXPECT_THROW(front.Encripta(0, QString(), QStringLiteral("abc")), wd::RtError);
    EXPECT_THROW(front.Desencripta(0, QString(), QStringLiteral("0011")), wd::RtError);
}

} // namespace
