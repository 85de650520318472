/*
 * Checks a scrambler that replaces each character of the code page by another one through a fixed
 * mapping without a key, and the conversions to and from binary digits that it can be followed
 * through. The tests check known pairs, then all 256 codes at once, and finally the single steps.
 */
#include "core/ediv/ediv.h"

#include "platform/runtime/codepage.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QString ofCodes(std::initializer_list<int> codes)
{
    QString text;
    for (int c : codes)
        text += wd::ansi::chr(c);
    return text;
}

TEST(Scrambler, KnownCodes)
{
    wd::EDiv ediv;
    // Each pair swaps the two halves of the eight binary digits and then flips every digit. 65 is
    // 0100 0001, swapped 0001 0100, flipped 1110 1011, which is 235.
    const struct {
        int plain;
        int scrambled;
    } cases[] = {{32, 253}, {48, 252}, {65, 235}, {63, 12}, {97, 233}, {98, 217}, {99, 201}, {255, 0}, {0, 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(ediv.Encrypt(ofCodes({c.plain})), ofCodes({c.scrambled}));
        EXPECT_EQ(ediv.Decrypt(ofCodes({c.scrambled})), ofCodes({c.plain}));
    }
    EXPECT_EQ(ediv.Encrypt(QStringLiteral("abc")), QStringLiteral("éÙÉ"));
    EXPECT_EQ(ediv.Decrypt(QStringLiteral("éÙÉ")), QStringLiteral("abc"));
    EXPECT_EQ(ediv.Encrypt(QString()), QString());
}

TEST(Scrambler, AllCodesArePermutedAndComeBack)
{
    wd::EDiv ediv;
    QString all;
    for (int i = 0; i < 256; ++i)
        all += wd::ansi::chr(i);
    const QString scrambled = ediv.Encrypt(all);
    ASSERT_EQ(scrambled.size(), 256);
    QSet<int> codes;
    for (QChar c : scrambled)
        codes.insert(wd::ansi::asc(c));
    // 256 different results from 256 codes mean that no two share one, which decrypting relies on.
    EXPECT_EQ(codes.size(), 256);
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(ediv.Decrypt(scrambled), all);
}

TEST(Scrambler, ACharacterOutsideTheCodePageCountsAsQuestionMark)
{
    wd::EDiv ediv;
    // A question mark is code 63, which becomes 12, so the original letter cannot be recovered.
    EXPECT_EQ(ediv.Encrypt(QStringLiteral("ж")), ofCodes({12}));
}

TEST(Scrambler, BinaryDigitSteps)
{
    wd::EDiv ediv;
    EXPECT_EQ(ediv.DecToBin(65), QStringLiteral("01000001"));
    EXPECT_EQ(ediv.DecToBin(0), QStringLiteral("00000000"));
    // A negative number gives zeros, and 300 below gives nine digits, since eight is only the
    // least length.
    EXPECT_EQ(ediv.DecToBin(-5), QStringLiteral("00000000"));
    EXPECT_EQ(ediv.DecToBin(300), QStringLiteral("100101100"));
    EXPECT_EQ(ediv.InverteBin(QStringLiteral("01000001")), QStringLiteral("11101011"));
    EXPECT_EQ(ediv.BinToDec(QStringLiteral("11101011")), 235);
    // The x holds its place but adds nothing: 4 + 0 + 1.
    EXPECT_EQ(ediv.BinToDec(QStringLiteral("1x1")), 5);
    EXPECT_EQ(ediv.BinToDec(QString()), 0);
}

} // namespace
