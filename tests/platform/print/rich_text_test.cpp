#include "platform/print/rich_text.h"
#include "platform/print/rich_text_box.h"

#include <gtest/gtest.h>

namespace rich_text_test {

using namespace wd;
using print::RichCharFormat;
using print::readRichText;

TEST(RichTextReaderTest, PlainTextOfTheRtf)
{
    struct Case {
        const char *what;
        QString rtf;
        QString text;
    };
    for (const Case &c : {
             Case{"paragraph ends are CR LF, the ANSI page by \\'hh",
                  QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 Ol\\'e1 mundo\\par Adeus\\par\n}"),
                  QStringLiteral("Olá mundo\r\nAdeus\r\n")},
             Case{"a line break inside a paragraph", QStringLiteral("{\\rtf1 a\\line b}"), QStringLiteral("a\r\nb")},
             Case{"source line ends are not text", QStringLiteral("{\\rtf1 a\r\nb\nc}"), QStringLiteral("abc")},
             Case{"a backslash and a line end is a paragraph", QStringLiteral("{\\rtf1 a\\\nb}"),
                  QStringLiteral("a\r\nb")},
             Case{"ignorable and non-text destinations",
                  QStringLiteral("{\\rtf1{\\*\\generator Riched20 10.0;}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
                                 "x{\\pict\\wmetafile8 0102ff}\\tab y{\\*\\desconhecido z}}"),
                  QStringLiteral("x\ty")},
             Case{"a field keeps its result, not its instruction",
                  QStringLiteral("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt ligação}}}"),
                  QStringLiteral("ligação")},
             Case{"escaped characters and symbols",
                  QStringLiteral("{\\rtf1 \\{a\\} \\\\ b\\~c\\-d\\_e \\emdash\\endash\\bullet\\lquote\\rquote}"),
                  QStringLiteral("{a} \\ b") + QChar(0xA0) + QStringLiteral("cd-e ") + QChar(0x2014) + QChar(0x2013)
                      + QChar(0x2022) + QChar(0x2018) + QChar(0x2019)},
             Case{"\\u with its fallback character", QStringLiteral("{\\rtf1\\uc1 \\u8364?5 \\u-3913?}"),
                  QStringLiteral("€5 ") + QChar(0xF0B7)},
             Case{"\\uc0 has no fallback", QStringLiteral("{\\rtf1\\uc0\\u233 t}"), QStringLiteral("ét")},
             Case{"binary data is passed over", QStringLiteral("{\\rtf1 x\\bin3 {}}y}"), QStringLiteral("xy")},
             Case{"text after the document's group is not read", QStringLiteral("{\\rtf1 a}}}b"), QStringLiteral("a")},
             Case{"an unclosed document reads to its end", QStringLiteral("{\\rtf1 abc"), QStringLiteral("abc")},
             Case{"a bad hexadecimal character is dropped", QStringLiteral("{\\rtf1 \\'zz ok}"), QStringLiteral(" ok")},
             Case{"a huge parameter is clamped", QStringLiteral("{\\rtf1\\fs99999999999999999999 x\\bin-5 y}"),
                  QStringLiteral("xy")},
             Case{"a lone backslash at the end", QStringLiteral("{\\rtf1 a\\"), QStringLiteral("a")},
             Case{"not RTF: plain text, line ends as CR LF", QStringLiteral("linha 1\nlinha 2\rlinha 3\r\n"),
                  QStringLiteral("linha 1\r\nlinha 2\r\nlinha 3\r\n")},
             Case{"empty", QString(), QString()},
         }) {
        const print::RichText read = readRichText(c.rtf);
        EXPECT_EQ(read.text, c.text) << c.what;
        EXPECT_EQ(read.formatOf.size(), size_t(read.text.size())) << c.what;
    }
}

TEST(RichTextReaderTest, EveryCharacterHasItsFormat)
{
    const print::RichText read = readRichText(QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman{\\*\\panose 0202}Times New "
        "Roman;}{\\f2 Verdana \\'e7;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\f0\\fs20 A{\\b B}\\i C\\i0\\ul D\\ulnone\\strike E\\strike0\\cf1 F\\cf2\\f1\\fs28 G\\plain H\\f2 I}"));
    ASSERT_EQ(read.text, QStringLiteral("ABCDEFGHI"));
    RichCharFormat arial10;
    arial10.fontName = QStringLiteral("Arial");
    arial10.fontSize = 10;
    auto with = [&](auto change) {
        RichCharFormat f = arial10;
        change(f);
        return f;
    };
    const std::vector<RichCharFormat> expected = {
        arial10,
        with([](RichCharFormat &f) { f.bold = true; }),
        with([](RichCharFormat &f) { f.italic = true; }),
        with([](RichCharFormat &f) { f.underline = true; }),
        with([](RichCharFormat &f) { f.strikethru = true; }),
        with([](RichCharFormat &f) { f.color = 0x0000FF; }),
        with([](RichCharFormat &f) {
            f.color = 0xFF0000;
            f.fontName = QStringLiteral("Times New Roman");
            f.fontSize = 14;
        }),
        // \plain: the default font at RTF's 12 points, no styles, the automatic colour.
        with([](RichCharFormat &f) { f.fontSize = 12; }),
        with([](RichCharFormat &f) {
            f.fontSize = 12;
            f.fontName = QStringLiteral("Verdana ç");
        }),
    };
    for (qsizetype i = 0; i < read.text.size(); ++i) {
        const RichCharFormat &f = read.formatAt(i);
        const RichCharFormat &e = expected[size_t(i)];
        EXPECT_EQ(f.fontName, e.fontName) << i;
        EXPECT_EQ(f.fontSize, e.fontSize) << i;
        EXPECT_EQ(f.bold, e.bold) << i;
        EXPECT_EQ(f.italic, e.italic) << i;
        EXPECT_EQ(f.underline, e.underline) << i;
        EXPECT_EQ(f.strikethru, e.strikethru) << i;
        EXPECT_EQ(f.color, e.color) << i;
    }
    // A group's formatting ends with it; repeated formats are kept once.
    EXPECT_EQ(read.formats.size(), expected.size());
}

TEST(RichTextReaderTest, AParagraphsAlignmentIsTheOneAtItsEndAndCoversItsLineBreak)
{
    const print::RichText read = readRichText(
        QStringLiteral("{\\rtf1\\pard\\qc Centro\\par\\pard Esquerda\\par\\qr Direita\\par\\qj Justo\\par\\qc Fim}"));
    ASSERT_EQ(read.text, QStringLiteral("Centro\r\nEsquerda\r\nDireita\r\nJusto\r\nFim"));
    const QList<QPair<QString, int>> paragraphs = {{QStringLiteral("Centro\r\n"), 2},
                                                   {QStringLiteral("Esquerda\r\n"), 0},
                                                   {QStringLiteral("Direita\r\n"), 1},
                                                   {QStringLiteral("Justo\r\n"), 0},
                                                   {QStringLiteral("Fim"), 2}};
    qsizetype at = 0;
    for (const auto &[text, alignment] : paragraphs) {
        for (qsizetype i = 0; i < text.size(); ++i)
            EXPECT_EQ(read.formatAt(at + i).alignment, alignment) << text.toStdString() << " " << i;
        at += text.size();
    }
}

TEST(RichTextReaderTest, WithoutAFontTableTheNameIsBlank)
{
    const print::RichText read = readRichText(QStringLiteral("{\\rtf1\\f3 x}"));
    EXPECT_EQ(read.formatAt(0).fontName, QString());
    EXPECT_EQ(read.formatAt(0).fontSize, 12.0);
    // Plain text has the box's default format: no name, size 0.
    const print::RichText plain = readRichText(QStringLiteral("texto"));
    EXPECT_EQ(plain.formatAt(4), RichCharFormat{});
    EXPECT_EQ(plain.formatAt(5), RichCharFormat{}) << "past the end: the default";
}

TEST(RichTextReaderTest, ALongTextIsReadInOnePass)
{
    QString rtf = QStringLiteral("{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}}");
    for (int i = 0; i < 20000; ++i)
        rtf += i % 2 ? QStringLiteral("{\\b negrito} ") : QStringLiteral("normal ");
    rtf += u'}';
    const print::RichText read = readRichText(rtf);
    EXPECT_EQ(read.text.size(), 10000 * 7 + 10000 * 8);
    EXPECT_EQ(read.formats.size(), 2u);
}

TEST(RichTextBoxTest, TheCaretReportsTheFormatOfTheCharacterBeforeIt)
{
    print::RichTextBox box;
    box.setTextRTF(QStringLiteral("{\\rtf1 a{\\b b}c}"));
    EXPECT_EQ(box.Text(), QStringLiteral("abc"));
    const QList<QPair<int, bool>> carets = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto &[caret, bold] : carets) {
        box.setSelStart(caret);
        box.setSelLength(0);
        EXPECT_EQ(box.SelFormat().bold, bold) << caret;
    }
    // A selection reports its first character's.
    box.setSelStart(1);
    box.setSelLength(2);
    EXPECT_TRUE(box.SelFormat().bold);
    box.setSelStart(99);
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_EQ(box.TextRTF(), QStringLiteral("{\\rtf1 a{\\b b}c}"));
    box.setText(QStringLiteral("{\\rtf1 literal"));
    EXPECT_EQ(box.Text(), QStringLiteral("{\\rtf1 literal")) << "setText takes the text as it is";
    EXPECT_EQ(box.TextRTF(), QString());
}

} // namespace rich_text_test
