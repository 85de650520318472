#include "core/ciphers/encripta.h"

#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace {

using wd::clsEncripta;

const QString kKey = QStringLiteral("AbcdEfghIjkl");

TEST(Encripta, BlankTextsAndUnknownTypesGiveTheEmptyText)
{
    clsEncripta front;
    const struct {
        int tipo;
        QString text;
    } cases[] = {{0, QString()}, {0, QStringLiteral("   ")}, {9, QStringLiteral("abc")},
                 {-1, QStringLiteral("abc")}, {3, QStringLiteral("  ")}};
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
    EXPECT_EQ(clear.size(), hex.size() / 2);
    EXPECT_NE(clear, QStringLiteral("segredo"));
}

TEST(Encripta, CiphersNotInTheProgramAreRefused)
{
    clsEncripta front;
    for (int tipo = 1; tipo <= 8; ++tipo) {
        SCOPED_TRACE(tipo);
        try {
            front.Encripta(tipo, kKey, QStringLiteral("abc"));
            ADD_FAILURE() << "no error";
        } catch (const wd::RtError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("não está disponível")));
            EXPECT_FALSE(e.description().contains(kKey));
        }
        EXPECT_THROW(front.Desencripta(tipo, kKey, QStringLiteral("00")), wd::RtError);
    }
}

TEST(Encripta, AnEmptyKeyIsRefused)
{
    clsEncripta front;
    EXPECT_THROW(front.Encripta(0, QString(), QStringLiteral("abc")), wd::RtError);
    EXPECT_THROW(front.Desencripta(0, QString(), QStringLiteral("0011")), wd::RtError);
}

} // namespace
