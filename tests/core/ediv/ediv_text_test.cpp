/*
 * Pins two ways of cutting a text at a separator, the removal of line breaks, and an exchange sort
 * on lists of variants. The splitters fill a list owned by the caller, so the table tests hand
 * them one with old entries, and anything left over makes the comparison fail.
 */
#include "core/ediv/ediv.h"

#include <gtest/gtest.h>

namespace {

using wd::Variant;

// The items are read as UTF-8 because some hold accented letters.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

TEST(StripString, PiecesAreTrimmedAndEmptyPiecesKept)
{
    // Blanks are trimmed from the separator as well as from the pieces: " , " cuts at every comma,
    // and one made only of blanks cuts nowhere. Tabs are not trimmed, so "dois \t" keeps its tab.
    // Matching respects case and goes from left to right without overlap, so "aaa" cut at "aa"
    // leaves an empty piece and "a".
    const struct {
        const char *text;
        const char *separator;
        QStringList pieces;
    } cases[] = {
        {"a; b ;;c;", ";", list({"a", "b", "", "c", ""})},
        {"", ";", list({""})},
        {"  x  ", ";", list({"x"})},
        {"a,b", ";", list({"a,b"})},
        {"a , b,c", " , ", list({"a", "b", "c"})},
        {"um\r\n dois \t\r\ntres", "\r\n", list({"um", "dois \t", "tres"})},
        {"A;a", "a", list({"A;", ""})},
        {"x]; y];z", "];", list({"x", "y", "z"})},
        {"aaa", "aa", list({"", "a"})},
        {"§1§2", "§", list({"", "1", "2"})},
        {"a;b", "  ", list({"a;b"})},
    };
    wd::EDiv ediv;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QStringList pieces{QStringLiteral("old")};
        EXPECT_TRUE(ediv.StripString(QString::fromUtf8(c.text), QString::fromUtf8(c.separator), pieces));
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(FastStripString, RunsOfSeparatorsCountAsOne)
{
    // Separators at the start vanish, and so does a single one at the end, but two at the end
    // leave an empty last piece. A text that is empty or holds only separators returns false, with
    // one empty piece in the list.
    const struct {
        const char *text;
        bool result;
        QStringList pieces;
    } cases[] = {
        {"a  b", true, list({"a", "b"})},
        {" a b", true, list({"a", "b"})},
        {"a  ", true, list({"a", ""})},
        {"a ", true, list({"a"})},
        {"  palavra ", true, list({"palavra"})},
        {" dois  espaços ", true, list({"dois", "espaços"})},
        {"semSeparador", true, list({"semSeparador"})},
        {"", false, list({""})},
        {"   ", false, list({""})},
    };
    wd::EDiv ediv;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QStringList pieces{QStringLiteral("old"), QStringLiteral("older")};
        EXPECT_EQ(ediv.FastStripString(QString::fromUtf8(c.text), QStringLiteral(" "), pieces), c.result);
        EXPECT_EQ(pieces, c.pieces);
    }
    QStringList pieces;
    EXPECT_TRUE(ediv.FastStripString(QStringLiteral(" x;;y"), QStringLiteral(";;"), pieces));
    EXPECT_EQ(pieces, list({" x", "y"})) << "pieces stay untrimmed";
}

TEST(StripVBCRLFString, LineBreaksBecomeSpaces)
{
    wd::EDiv ediv;
    // CR and LF each become a space, so one line break leaves two. Spaces at the ends are then
    // trimmed, but a tab stays.
    EXPECT_EQ(ediv.StripVBCRLFString(QStringLiteral("a\r\nb")), QStringLiteral("a  b"));
    EXPECT_EQ(ediv.StripVBCRLFString(QStringLiteral("\r\nlinha\n")), QStringLiteral("linha"));
    EXPECT_EQ(ediv.StripVBCRLFString(QStringLiteral(" \tx\r")), QStringLiteral("\tx"));
}

TEST(SortArray, ExchangeSortAscendingOnlyForOne)
{
    wd::EDiv ediv;
    QList<Variant> numbers{Variant(3), Variant(1), Variant(2)};
    ediv.SortArray(numbers, 1);
    EXPECT_EQ(numbers, (QList<Variant>{Variant(1), Variant(2), Variant(3)}));
    // Any order value other than 1 sorts descending: 0 turns the list round, and 2 leaves it that
    // way.
    ediv.SortArray(numbers, 0);
    EXPECT_EQ(numbers, (QList<Variant>{Variant(3), Variant(2), Variant(1)}));
    ediv.SortArray(numbers, 2);
    EXPECT_EQ(numbers, (QList<Variant>{Variant(3), Variant(2), Variant(1)}));

    QList<Variant> texts{Variant(QStringLiteral("b")), Variant(QStringLiteral("a")), Variant(QStringLiteral("B"))};
    // Capitals come before small letters, as the texts compare by character code.
    ediv.SortArray(texts, 1);
    EXPECT_EQ(texts, (QList<Variant>{Variant(QStringLiteral("B")), Variant(QStringLiteral("a")),
                                     Variant(QStringLiteral("b"))}));

    // Different number types compare by value: the Currency is 1, so it comes before 2 and 2.5.
    QList<Variant> mixed{Variant(2.5), Variant(wd::Currency::fromScaled(10000)), Variant(2)};
    ediv.SortArray(mixed, 1);
    EXPECT_EQ(mixed, (QList<Variant>{Variant(wd::Currency::fromScaled(10000)), Variant(2), Variant(2.5)}));

    QList<Variant> one{Variant(7)}, none;
    ediv.SortArray(one, 1);
    ediv.SortArray(none, 1);
    EXPECT_EQ(one, QList<Variant>{Variant(7)});
}

TEST(SortArray, LongArraysSortWithoutOverflow)
{
    wd::EDiv ediv;
    QList<Variant> many;
    // 33000 items go past 32767, the largest 16-bit index. They are added in order because an
    // exchange sort of so many shuffled items would need far more comparisons.
    for (int i = 0; i < 33000; ++i)
        many.append(Variant(i));
    ediv.SortArray(many, 1); // already in order: one pass
    EXPECT_EQ(many.first(), Variant(0));
    EXPECT_EQ(many.last(), Variant(32999));
}

} // namespace
