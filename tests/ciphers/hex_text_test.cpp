/*
 * Fixes the hex form of byte strings in both directions, including how odd-length and invalid
 * digits are read. All 256 byte values must survive toHex followed by fromHex.
 */
#include "ciphers/hex_text.h"

#include "cipher_test_support.h"

#include <gtest/gtest.h>

namespace {

using wd::ciphers::fromHex;
using wd::ciphers::toHex;

TEST(HexText, TwoUpperCaseDigitsPerByte)
{
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // string.
    EXPECT_EQ(toHex(QByteArray("\x00\x0f\xa0\xff", 4)), QStringLiteral("000FA0FF"));
    EXPECT_EQ(toHex(QByteArray()), QString());
    const QByteArray all = wd::test::ciphers::allByteValues();
    EXPECT_EQ(fromHex(toHex(all)), all);
}

TEST(HexText, ReadsPairsFromTheStartAsTheRunTimeDoes)
{
    const struct {
        const char *hex;
        QByteArray bytes;
    } cases[] = {
        {"000FA0FF", QByteArray("\x00\x0f\xa0\xff", 4)},
        {"0fa", QByteArray("\x0f\x0a", 2)},  // an odd last digit alone
        {"aB", QByteArray("\xab", 1)},       // either case
        {"4G", QByteArray("\x04", 1)},       // the valid leading digit
        {"G4", QByteArray("\x00", 1)},       // none: 0
        {"zz7", QByteArray("\x00\x07", 2)},
        {"", QByteArray()},
    };
    // Bad input is expected to yield bytes, never an error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(fromHex(QString::fromLatin1(c.hex)), c.bytes);
    }
}

} // namespace
