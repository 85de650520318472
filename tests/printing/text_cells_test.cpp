#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/device/side_file.h"
#include "support/print_record.h"

#include <gtest/gtest.h>

namespace text_cells_test {

using namespace wd;
using printing::cPrinter;

class TextCellsTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        test::PrintingTest::SetUp();
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Textos"), 1, screen), 0);
    }
    print::PreviewDocument &doc() { return p.VSPrinter()->document(); }
    const print::Item &last() { return doc().page(doc().currentPage()).items.back(); }
    // A monospaced font, so widths are whole multiples of one character's.
    double mono()
    {
        p.PFont(QStringLiteral("Liberation Mono"), 10.0);
        return p.WidthOfString(QStringLiteral("M"));
    }
    cPrinter p;
};

TEST_F(TextCellsTest, BoxesWhereTheCallerSaid)
{
    struct Case {
        const char *what;
        std::function<void(cPrinter &)> print;
        double left, right, bottom; // device mm; NaN: not checked
    };
    const double any = std::nan("");
    const double printable = (11906 - 368.55 - 396.9) / 56.7;
    const QString text = QStringLiteral("Texto de exemplo");
    const double width = [&] { return double(p.WidthOfString(text)); }();
    for (const Case &c : {
             Case{"L at 10,30", [&](cPrinter &d) { d.L(text, 30, 10); }, 10, 10 + width, 30},
             Case{"L Wid 0 as omitted", [&](cPrinter &d) { d.L(text, 30, 10, 0.0); }, 10, 10 + width, 30},
             Case{"L Wid -3 as omitted", [&](cPrinter &d) { d.L(text, 30, 10, -3.0); }, 10, 10 + width, 30},
             Case{"r 100 Wid 30", [&](cPrinter &d) { d.r(text, 40, 100, 30.0); }, 69, 99, 40},
             Case{"r 100", [&](cPrinter &d) { d.r(text, 40, 100); }, 99 - width, 99, 40},
             Case{"c 20 60", [&](cPrinter &d) { d.c(text, 50, 20.0, 60.0); }, 20, 60, 50},
             Case{"c no bounds", [&](cPrinter &d) { d.c(text, 50); }, printable / 2 - width / 2, printable / 2 + width / 2, 50},
             Case{"c from 20", [&](cPrinter &d) { d.c(text, 50, 20.0); }, any, any, 50},
         }) {
        c.print(p);
        const QRectF box = test::deviceBox(last());
        if (!std::isnan(c.left)) {
            EXPECT_NEAR(box.left(), c.left, 0.01) << c.what;
        }
        if (!std::isnan(c.right)) {
            EXPECT_NEAR(box.right(), c.right, 0.01) << c.what;
        }
        EXPECT_NEAR(box.bottom(), c.bottom, 0.01) << c.what;
    }
    // c with only its left bound centres between it and the printable width's end.
    const QRectF fromTwenty = test::deviceBox(last());
    EXPECT_NEAR(fromTwenty.center().x(), 20 + (printable - 20) / 2, 0.01);
}

TEST_F(TextCellsTest, CellsOfOneRowShareTheirBottomWhateverTheirSize)
{
    p.PFont(QStringLiteral("Arial"), 14.0);
    p.L(QStringLiteral("Grande"), 60, 10);
    const QRectF big = test::deviceRun(last());
    p.PFont(QStringLiteral("Arial"), 6.0);
    p.r(QStringLiteral("pequeno"), 60, 150);
    const QRectF small = test::deviceRun(last());
    EXPECT_NEAR(big.bottom(), 60, 0.01);
    EXPECT_NEAR(small.bottom(), 60, 0.01);
    EXPECT_GT(big.height(), small.height());
    // Margins and alignment as they were.
    EXPECT_EQ(doc().textAlign(), 0);
    EXPECT_EQ(doc().marginLeft(), 369); // init's 6.5 mm, whole twips at the page's start
}

TEST_F(TextCellsTest, CutToTheWidthWithOrWithoutDots)
{
    const double m = mono();
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOP");
    struct Case {
        double chars;
        bool dots;
        const char *printed;
    };
    for (const Case &c : {Case{10, true, "ABCDEFG..."}, Case{10, false, "ABCDEFGHIJ"}, Case{10.5, true, "ABCDEFG..."},
                          Case{16, true, "ABCDEFGHIJKLMNOP"}, Case{2, true, "A..."}, Case{0.5, false, "A"}}) {
        p.L(text, 30, 10, c.chars * m, {}, false, c.dots);
        EXPECT_EQ(last().callText, QString::fromLatin1(c.printed)) << c.chars;
        EXPECT_NEAR(test::deviceBox(last()).width(), c.chars * m, 0.01);
    }
    // r and c always cut with dots.
    p.r(text, 40, 100, 10 * m);
    EXPECT_EQ(last().callText, QStringLiteral("ABCDEFG..."));
    p.c(text, 40, 20.0, 20.0 + 10 * m);
    EXPECT_EQ(last().callText, QStringLiteral("ABCDEFG..."));
}

TEST_F(TextCellsTest, AWidthAndAHeightFitTheTextIntoTheBoxWithDots)
{
    mono();
    const double lineMm = p.HeightOfString(QStringLiteral("X"));
    ASSERT_LT(2 * lineMm, 9.0);
    ASSERT_GT(3 * lineMm, 9.0);
    // Two lines' room: the longest beginning (cut anywhere) that with "..." fits.
    const QString text = QStringLiteral("uma frase comprida que nao cabe em duas linhas de trinta milimetros");
    p.L(text, 80, 10, 30.0, 9.0);
    std::vector<const print::Item *> lines;
    for (const print::Item *line : test::texts(doc().page(1))) {
        if (line->callText.startsWith(QStringLiteral("uma frase")))
            lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u);
    const QString printed = lines.front()->callText;
    ASSERT_TRUE(printed.endsWith(QStringLiteral("..."))) << printed.toStdString();
    EXPECT_TRUE(text.startsWith(printed.chopped(3)));
    EXPECT_GT(printed.size(), 20);
    EXPECT_NEAR(test::deviceBox(*lines.front()).height(), 9.0, 0.01);
    EXPECT_NEAR(test::deviceBox(*lines.front()).bottom(), 80, 0.01);
}

TEST_F(TextCellsTest, TheCellRecordHoldsTheWholeText)
{
    const double m = mono();
    p.L(QStringLiteral("Um texto muito longo para a caixa"), 30, 10, 5 * m);
    p.r(QStringLiteral("123.45"), 30, 150);
    p.c(QStringLiteral("centro"), 30);
    const auto &cells = p.sideFile()->cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].value.toString(), QStringLiteral("Um texto muito longo para a caixa"));
    EXPECT_FLOAT_EQ(cells[0].posX, 10);
    EXPECT_FLOAT_EQ(cells[0].posY, 30);
    EXPECT_EQ(cells[0].alignment, 0);
    EXPECT_EQ(cells[1].alignment, 2);
    EXPECT_FLOAT_EQ(cells[1].posX, 150);
    EXPECT_EQ(cells[2].alignment, 1);
    // c without bounds records half the printable width in whole mm.
    EXPECT_FLOAT_EQ(cells[2].posX, 98);
    EXPECT_EQ(cells[0].fontName, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(cells[0].fontSize, 10);
    EXPECT_EQ(cells[0].kind, 1);
    EXPECT_EQ(cells[0].page, 1);
}

TEST_F(TextCellsTest, FitStringToCompByWordsAndByCharacters)
{
    const double m = mono();
    QString rest;
    // Room for "alfa beta" (9) and a little more.
    EXPECT_EQ(p.FitStringToComp(QStringLiteral("alfa beta gama"), float(11 * m), rest, true, false),
              QStringLiteral("alfa beta"));
    EXPECT_EQ(rest, QStringLiteral("gama"));
    EXPECT_EQ(p.FitStringToComp(QStringLiteral("alfa beta gama"), float(11 * m), rest, false, false),
              QStringLiteral("alfa beta g"));
    EXPECT_EQ(rest, QStringLiteral("ama"));
    // A first word wider than the room: its characters while narrower than it.
    EXPECT_EQ(p.FitStringToComp(QStringLiteral("supercalifragilistico curto"), float(6.5 * m), rest, true, false),
              QStringLiteral("superc"));
    EXPECT_EQ(rest, QStringLiteral("alifragilistico curto"));
    // A text that fits comes back whole and not justified.
    EXPECT_EQ(p.FitStringToComp(QStringLiteral("a b"), float(11 * m), rest, true, true), QStringLiteral("a b"));
    EXPECT_EQ(rest, QString());
}

TEST_F(TextCellsTest, JustifiedLinesGrowByBlanksUntilOneMoreWouldReachTheWidth)
{
    const double m = mono();
    QString rest;
    const QString line = p.FitStringToComp(QStringLiteral("aa bb cc dd ee"), float(11 * m), rest, true, true);
    EXPECT_EQ(rest, QStringLiteral("ee"));
    // "aa bb cc dd" is 11 characters: nothing to add.
    EXPECT_EQ(line, QStringLiteral("aa bb cc dd"));
    const QString wider = p.FitStringToComp(QStringLiteral("aa bb cc dd ee"), float(13.5 * m), rest, true, true);
    // Padded one blank a gap, from the left, while one more blank stays short of the width.
    EXPECT_EQ(rest, QStringLiteral("ee"));
    EXPECT_EQ(wider, QStringLiteral("aa  bb  cc dd"));
    EXPECT_LT(p.WidthOfString(wider), 13.5 * m);
    EXPECT_GE(p.WidthOfString(wider + QLatin1Char(' ')), 13.5 * m);
    // A word cut at characters keeps the line narrower than the width, and
    // without blanks justifying leaves it as it is.
    EXPECT_EQ(p.FitStringToComp(QStringLiteral("abcdefghijkl"), float(5.5 * m), rest, true, true),
              QStringLiteral("abcde"));
    EXPECT_EQ(rest, QStringLiteral("fghijkl"));
}

TEST_F(TextCellsTest, FitMemoToHoleCutsJustBeforeALineBreak)
{
    const double m = mono();
    const double lineMm = p.HeightOfString(QStringLiteral("X"));
    QString rest;
    const qint16 height = qint16(std::ceil(lineMm));
    const qint16 width = qint16(std::ceil(8 * m));
    const QString fitted = p.FitMemoToHole(QStringLiteral("abcdef\r\nsegunda linha"), height, width, rest, false, false, 0);
    EXPECT_EQ(fitted, QStringLiteral("abcdef"));
    EXPECT_EQ(rest, QStringLiteral("segunda linha"));
    // By words, the rest begins with a blank.
    const QString words = p.FitMemoToHole(QStringLiteral("um dois tres quatro cinco seis"), height, width, rest, true,
                                          true, 0);
    EXPECT_EQ(words, QStringLiteral("um dois"));
    EXPECT_EQ(rest, QStringLiteral(" tres quatro cinco seis"));
    // Margins and position as they were.
    EXPECT_EQ(doc().marginLeft(), 369); // init's 6.5 mm, whole twips at the page's start
    EXPECT_NEAR(doc().marginBottom(), 0, 0.001);
    // A line distance stays set.
    p.FitMemoToHole(QStringLiteral("x"), height, width, rest, false, false, 2.5f);
    EXPECT_EQ(doc().lineSpacing().text(), QStringLiteral("2.5mm"));
}

TEST_F(TextCellsTest, PFontSetsOnlyWhatItIsGivenAndSizeZeroIsEight)
{
    p.PFont(QStringLiteral("Arial"), 12.0, true, true, true);
    p.PFont({}, 0.0);
    const print::FontSpec &f = doc().font();
    EXPECT_EQ(f.name, QStringLiteral("Arial"));
    EXPECT_EQ(f.size, 8);
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.italic);
    EXPECT_TRUE(f.underline);
    p.PColor(0x0000FF);
    p.L(QStringLiteral("vermelho"), 30, 10);
    EXPECT_EQ(last().color, 0x0000FF);
    EXPECT_EQ(last().font->name, QStringLiteral("Arial"));
}

TEST_F(TextCellsTest, ANullTextIsRecordedButPrintsNothing)
{
    const size_t before = doc().page(1).items.size();
    p.L(Variant::null(), 30, 10);
    EXPECT_EQ(doc().page(1).items.size(), before);
    ASSERT_EQ(p.sideFile()->cells().size(), 1u);
    EXPECT_TRUE(p.sideFile()->cells()[0].value.isNull());
}

} // namespace text_cells_test
