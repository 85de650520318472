/*
 * Prints memo texts on the print device and reads the result back from three places: the items
 * drawn in the preview document, the cells recorded in the side file, and the document's own
 * settings. The member m works in two modes: given a height it holds the text to a box and cuts
 * it, without one it lets a paragraph run on, over pages if need be. Other tests place single
 * characters in evenly spaced holes, or print a memo line by line, each call handing back the
 * rest. Positions are compared in millimetres, while the document counts in twips, 56.7 to the
 * millimetre. The device must be initialised before anything is printed, and the shared separators
 * are put back after each test.
 */
#include "core/session/session_state.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/runtime/regional.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/device/side_file.h"
#include "support/print_record.h"

#include <gtest/gtest.h>

namespace memo_test {

using namespace wd;
using print::Item;
using printing::cPrinter;

// The device on A4 with its own preview window (left and top margins 6.5
// mm, right 7 mm): what its memo members print, read back in millimetres.
class MemoTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        test::PrintingTest::SetUp();
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Memorandos"), 1, screen), 0);
    }
    void TearDown() override
    {
        // The regional settings are shared by the whole program, and one test below switches the
        // separators; without the reset the next tests would run with them.
        RegionalSettings::current().reset();
        test::PrintingTest::TearDown();
    }
    // The live document of the device, not a copy: settings changed through it act on what p
    // prints next.
    print::PreviewDocument &doc() { return p.VSPrinter()->document(); }
    // Needs at least one recorded cell, as back() on an empty list is undefined.
    printing::SideFileCell lastCell() { return p.sideFile()->cells().back(); }
    size_t cellCount() { return p.sideFile()->cells().size(); }
    // The text lines drawn on a page from item `from` on.
    std::vector<const Item *> drawn(int page = 1, size_t from = 0)
    {
        // The pointers lead into the page's own item list, so they are to be fetched again once
        // more has been printed on that page.
        std::vector<const Item *> out;
        const auto &items = doc().page(page).items;
        // `from` counts items of every kind, not just text lines, so callers take it from
        // items.size() before they print.
        for (size_t i = from; i < items.size(); ++i)
            if (items[i].kind == print::ItemKind::Text)
                out.push_back(&items[i]);
        return out;
    }
    // Numbered words, "palavra0 palavra1 ...", so that a dropped or repeated one shows when the
    // lines are compared with the text.
    static QString words(int count)
    {
        QStringList w;
        for (int i = 0; i < count; ++i)
            w << QStringLiteral("palavra%1").arg(i);
        return w.join(u' ');
    }
    cPrinter p;
};

// --- m in box mode, as the layouts print their fields ---

TEST_F(MemoTest, BoxModeEndsInDotsAndRecordsTheWholeText)
{
    p.PFont(QStringLiteral("Times New Roman"), 10.0);
    const QString text = words(40);
    const int alignBefore = doc().textAlign();
    const size_t cells = cellCount();
    const qint32 y = p.m(text, 20, 10, 12.0, 50.0, 9, false, std::nullopt, true, true);
    const auto lines = drawn();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines.back()->text.endsWith(QStringLiteral("..."))) << lines.back()->text.toStdString();
    // The lines are joined again with blanks and lose the three dots. What remains must be the
    // beginning of the text, so no word is skipped or changed at a line's end.
    QString printed;
    for (const Item *line : lines) {
        const QRectF box = test::deviceBox(*line);
        EXPECT_NEAR(box.top(), 20, 0.01);
        EXPECT_NEAR(box.bottom(), 32, 0.01);
        EXPECT_NEAR(box.left(), 10, 0.01);
        EXPECT_LE(test::deviceRun(*line).right(), 60.01);
        EXPECT_LE(test::deviceRun(*line).bottom(), 32.01);
        EXPECT_EQ(line->align, 9);
        printed += (printed.isEmpty() ? QString() : QStringLiteral(" ")) + line->text;
    }
    printed.chop(3);
    EXPECT_TRUE(text.startsWith(printed.trimmed())) << printed.toStdString();
    // One cell, the memo's: the whole text, at the first line's bottom.
    ASSERT_EQ(cellCount(), cells + 1);
    EXPECT_EQ(lastCell().value.toString(), text);
    EXPECT_EQ(lastCell().kind, 0);
    EXPECT_EQ(lastCell().alignment, 3);
    EXPECT_FLOAT_EQ(lastCell().posX, 10.0f);
    EXPECT_NEAR(lastCell().posY, 20 + p.HeightOfString(QStringLiteral(" ")), 0.001);
    // m sets its own alignment while it prints and must put the document's back.
    EXPECT_EQ(doc().textAlign(), alignBefore);
    // The box mode leaves the current position where it was.
    EXPECT_EQ(y, 0);
}

// The layouts give a box 4 mm a line. A line's glyphs at 10 points take
// less than that, though the line with the font's leading takes more.
TEST_F(MemoTest, BoxModeHoldsOneTenPointLineIn4Millimetres)
{
    p.PFont(QStringLiteral("Times New Roman"), 10.0);
    // Guards the test itself: were the full line height 4 mm or less, the box would hold the line
    // without any special handling.
    ASSERT_GT(p.HeightOfString(QStringLiteral("ABCDEFGHIJ")), 4.0f);
    p.m(QStringLiteral("Entregar até sexta"), 40, 10, 4.0, 60.0, 9, false, std::nullopt, true, false);
    const auto lines = drawn();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->text, QStringLiteral("Entregar até sexta"));
    EXPECT_NEAR(test::deviceRun(*lines.front()).top(), 40, 0.01);
    EXPECT_LE(test::deviceRun(*lines.front()).bottom(), 44.01);
    // L's own box mode, the box's bottom at the line given.
    p.L(QStringLiteral("Outra"), 54, 10, 60.0, 4.0);
    // drawn() starts from the page's first item again, so it returns the memo's line and then this
    // one.
    const auto more = drawn();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more.back()->text, QStringLiteral("Outra"));
    EXPECT_LE(test::deviceRun(*more.back()).bottom(), 54.01);
}

TEST_F(MemoTest, BoxModeHoldsThreeTenPointLinesIn12Millimetres)
{
    p.PFont(QStringLiteral("Times New Roman"), 10.0);
    p.m(words(40), 20, 10, 12.0, 50.0, 9, false, std::nullopt, true, false);
    const auto lines = drawn();
    // At the full line height, over 4 mm, three lines would not fit in 12 mm, so the lines have to
    // move closer together.
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(test::deviceRun(*lines[i]).bottom(), 32.01) << i;
        if (i > 0) {
            // Moved closer, but not over each other: a line's glyphs begin no higher than the end
            // of those before it.
            EXPECT_GE(test::deviceRun(*lines[i]).top() + 0.01, test::deviceRun(*lines[i - 1]).bottom()) << i;
        }
    }
}

// A box with room for its lines at the full line height keeps that pitch:
// what the listings print does not move.
TEST_F(MemoTest, BoxModeWithRoomKeepsTheLinePitch)
{
    p.PFont(QStringLiteral("Times New Roman"), 10.0);
    const double pitch = p.HeightOfString(QStringLiteral("ABCDEFGHIJ"));
    // Half a millimetre more than three full lines leaves no room for a fourth, so exactly three
    // are expected, with their distance unchanged.
    p.m(words(40), 20, 10, 3 * pitch + 0.5, 50.0, 9, false, std::nullopt, true, false);
    const auto lines = drawn();
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR(test::deviceRun(*lines[i]).top() - test::deviceRun(*lines[i - 1]).top(), pitch, 0.01) << i;
}

TEST_F(MemoTest, BoxModeTurnedAQuarterRecordsTheCellAtXPlusHeight)
{
    for (int angle : {900, -900}) {
        // The angle is in tenths of a degree, so 900 is a quarter turn, tried in both directions.
        doc().setTextAngle(angle);
        p.m(QStringLiteral("vertical"), 30, 15, 8.0, 40.0, 0);
        // Column 15 plus height 8 gives 23, while the vertical position stays at the line given,
        // 30.
        EXPECT_FLOAT_EQ(lastCell().posX, 23.0f) << angle;
        EXPECT_FLOAT_EQ(lastCell().posY, 30.0f) << angle;
    }
}

TEST_F(MemoTest, TheCellCodeIsTheAlignmentsHorizontalPart)
{
    // From 0 to 8 the code is the remainder of a division by 3, so 0, 3 and 6 give 0. The
    // justified values 9 to 11 give 3, and values outside the range, such as 12 and -1, fall back
    // to 0.
    const QList<QPair<int, int>> codes = {{0, 0},  {3, 0},  {6, 0}, {1, 1}, {4, 1}, {7, 1}, {2, 2}, {5, 2},
                                          {8, 2},  {9, 3},  {10, 3}, {11, 3}, {12, 0}, {-1, 0}};
    for (const auto &[align, code] : codes) {
        p.m(QStringLiteral("x"), 40, 10, 4.0, 20.0, align);
        EXPECT_EQ(lastCell().alignment, code) << align;
        // Once more without a height, since both modes must record the same code.
        p.m(QStringLiteral("x"), 40, 10, std::nullopt, 20.0, align);
        EXPECT_EQ(lastCell().alignment, code) << align << " paragraph";
    }
}

TEST_F(MemoTest, AnEmptyTextIsRecordedAndHandedOn)
{
    const size_t cells = cellCount();
    // The first call is box mode and the second paragraph mode. Each has to record a cell although
    // there is nothing to draw.
    p.m(QString(), 40, 10, 4.0, 20.0, 0);
    p.m(QString(), 40, 10);
    ASSERT_EQ(cellCount(), cells + 2);
    EXPECT_EQ(lastCell().value.toString(), QString());
}

// --- m in paragraph mode ---

TEST_F(MemoTest, ParagraphModeRunsToTheRightMarginOrExactlyWidthWide)
{
    const QString text = words(60);
    p.m(text, 50, 20);
    // The left margin of 369 twips is 6.5 mm, and column 20 counts from it, giving 26.5. A4 is
    // 11906 twips wide, about 210 mm; less the right margin of 7 mm that leaves about 203.
    const double left = 369 / 56.7 + 20, right = 11906 / 56.7 - 7.0;
    auto lines = drawn();
    ASSERT_GE(lines.size(), 3u);
    // The first line's bottom is at Y, from the paper's top.
    EXPECT_NEAR(test::mm(lines.front()->run.bottom()), 50, 0.01);
    // The right end of the longest line, to show that the text uses the width it has. Checking
    // only that no line goes too far would also pass for lines broken much too early.
    double widest = 0;
    for (const Item *line : lines) {
        EXPECT_NEAR(test::mm(line->run.left()), left, 0.01);
        EXPECT_LE(test::mm(line->run.right()), right + 0.01);
        widest = std::max(widest, test::mm(line->run.right()));
    }
    EXPECT_GT(widest, right - 10);
    EXPECT_FLOAT_EQ(lastCell().posX, 20.0f);
    EXPECT_FLOAT_EQ(lastCell().posY, 50.0f);
    EXPECT_EQ(lastCell().kind, 0);
    // The margins are the caller's again (the left one as init's page start left it).
    EXPECT_EQ(doc().marginLeft(), 369);
    // 7 mm times 56.7 is 396.9: the margin m moves to shape the paragraph is back in place.
    EXPECT_NEAR(doc().marginRight(), 396.9, 0.01);

    // With Width: exactly that wide, whatever the margins.
    p.SetMargens(std::nullopt, 15.0, std::nullopt, 40.0);
    // Marks where the second memo's items begin, as both are on page 1.
    const size_t before = doc().page(1).items.size();
    // With the left margin now at 15 and column 10, the lines run from 25 to 25 + 60 = 85,
    // although the right margin of 40 mm would let them go further.
    p.m(text, 120, 10, std::nullopt, 60.0, 9);
    lines = drawn(1, before);
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(test::mm(lines[i]->run.left()), 25, 0.01);
        // The last line of a justified paragraph is not stretched, so it is left out.
        if (i + 1 < lines.size()) {
            EXPECT_NEAR(test::mm(lines[i]->run.right()), 85, 0.01) << "justified to the width";
        }
    }
    EXPECT_NEAR(doc().marginLeft(), 15 * 56.7, 0.01);
    EXPECT_NEAR(doc().marginRight(), 40 * 56.7, 0.01);
    // The alignment 9 held for that call only.
    EXPECT_EQ(doc().textAlign(), 0);
}

TEST_F(MemoTest, AParagraphCrossingAPageContinuesAtInicialLineAtTheMemosLeftEdge)
{
    const QString text = words(400);
    // The unset case needs a device on which InicialLine was never called, so each pass creates
    // its own.
    for (const std::optional<double> inicial : {std::optional<double>(), std::optional<double>(40.0)}) {
        cPrinter device;
        QString screen = QStringLiteral("S");
        ASSERT_EQ(device.init(nullptr, QStringLiteral("Memorando"), 1, screen), 0);
        if (inicial)
            device.InicialLine(*inicial);
        print::PreviewDocument &d = device.VSPrinter()->document();
        const qint32 y = device.m(text, 250, 30, std::nullopt, 100.0);
        ASSERT_GE(d.pageCount(), 2);
        const auto second = test::texts(d.page(2));
        ASSERT_FALSE(second.empty());
        // Unset: the body's top (the top margin), never the paper's edge.
        EXPECT_NEAR(test::mm(second.front()->run.top()), inicial.value_or(6.5), 0.01);
        for (const Item *line : second) {
            EXPECT_NEAR(test::mm(line->run.left()), 369 / 56.7 + 30, 0.01);
            EXPECT_LE(test::mm(line->run.right()), 369 / 56.7 + 30 + 100 + 0.01);
        }
        // The result is the Y on the last page.
        EXPECT_EQ(d.currentPage(), d.pageCount());
        const auto last = test::texts(d.page(d.pageCount()));
        // The line after the last one printed, rounded to whole millimetres, so a caller can go on
        // from there.
        EXPECT_EQ(y, qint32(std::lround(test::mm(last.back()->run.top() + d.linePitch()))));
        // Over: the next page starts at init's left margin.
        device.PNP();
        EXPECT_EQ(d.marginLeft(), 369);
    }
}

TEST_F(MemoTest, LineDistanceIsMillimetresWhateverTheDecimalSeparator)
{
    // With the comma in force, a number turned to text by the regional settings would read "2,5",
    // which is not the form expected of the spacing below.
    RegionalSettings::current().setDecimalSeparator(u',');
    RegionalSettings::current().setThousandsSeparator(u'.');
    // Top to top, the lines must lie 2.5 mm apart whatever the font's own height.
    p.m(words(30), 60, 10, std::nullopt, 80.0, 0, false, 2.5);
    EXPECT_EQ(doc().lineSpacing().text(), QStringLiteral("2.5mm"));
    const auto lines = drawn();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(test::mm(lines[1]->run.top() - lines[0]->run.top()), 2.5, 0.001);
    // Without it, the spacing in force stays; and it stays after the memo.
    doc().setLineSpacing(QStringLiteral("150"));
    // No line distance is passed here, so the 150 set just before must neither be replaced nor
    // reset.
    p.m(words(30), 120, 10, std::nullopt, 80.0);
    EXPECT_EQ(doc().lineSpacing().text(), QStringLiteral("150"));
}

TEST_F(MemoTest, TheFirstLineIndentGoesOnlyWhenAsked)
{
    // A value that is easy to recognise, to see which of the two calls clears it.
    doc().setIndentFirst(300);
    p.m(QStringLiteral("texto"), 60, 10, std::nullopt, 80.0);
    EXPECT_EQ(doc().indentFirst(), 300);
    // The last argument set to true removes the indent, and it stays removed after the call.
    p.m(QStringLiteral("texto"), 80, 10, std::nullopt, 80.0, 0, false, std::nullopt, true);
    EXPECT_EQ(doc().indentFirst(), 0);
}

TEST_F(MemoTest, TheResultCountsFromTheTopMarginWhenAsked)
{
    p.SetMargens(10.0);
    doc().setCurrentY(60 * 56.7);
    EXPECT_EQ(p.m(QStringLiteral("x"), 20, 10, 4.0, 20.0, 0, false, std::nullopt, false, true), 50);
    EXPECT_EQ(p.m(QStringLiteral("x"), 20, 10, 4.0, 20.0, 0, false, std::nullopt, false, false), 60);
}

// --- holes ---

class HolesTest : public MemoTest {
protected:
    void SetUp() override
    {
        MemoTest::SetUp();
        // gSepDecimal and gSepMilhares return references to the session's own separators, so the
        // old values are saved before the assignments below.
        m_decimal = gSepDecimal();
        m_milhares = gSepMilhares();
        gSepDecimal() = QStringLiteral(",");
        gSepMilhares() = QStringLiteral(".");
        // Items that the page already holds after init are not counted as characters.
        m_from = doc().page(1).items.size();
    }
    void TearDown() override
    {
        // The separators are the session's: the next tests read amounts with them.
        gSepDecimal() = m_decimal;
        // Restored before the base class takes down the rest.
        gSepMilhares() = m_milhares;
        MemoTest::TearDown();
    }
    // Each character printed since the test began, with its hole's centre (mm from the left margin).
    QList<QPair<QString, double>> holes()
    {
        // Each character is an item of its own. The centre of its glyph run is used, since
        // characters of different widths are centred in holes of equal width.
        QList<QPair<QString, double>> out;
        for (const Item *item : drawn(1, m_from))
            out.append({item->text, test::deviceRun(*item).center().x()});
        return out;
    }
    // Set again for each case in the table tests, as all of them print on the same page.
    size_t m_from = 0;
    QString m_decimal, m_milhares;
};

TEST_F(HolesTest, OneCharacterAHoleFromEitherEnd)
{
    struct Case {
        const char *what;
        QString text, sentido;
        // tira removes the decimal and thousands separators before the characters are placed.
        bool tira;
        float col, dist, width;
        QList<QPair<QString, double>> expected;
    };
    // From the right, column 100 and width 4 put the last character's centre at 100 - 2 = 98, and
    // the next ones 5 mm further left, at 93 and 88. From the left, column 20 gives 22 and then 28
    // with holes 6 mm apart. Blanks at the ends are trimmed, while one between characters takes a
    // hole and is printed. A blank text or an unknown direction prints nothing.
    const QList<Case> cases = {
        {"from the right, the last character in the hole ending at the column", QStringLiteral("123"),
         QStringLiteral("R"), false, 100, 5, 4, {{"3", 98}, {"2", 93}, {"1", 88}}},
        {"from the left, the first in the hole starting at it", QStringLiteral("AB"), QStringLiteral("L"), false, 20, 6,
         4, {{"A", 22}, {"B", 28}}},
        {"either case; inner blanks take a hole", QStringLiteral(" a b "), QStringLiteral("l"), false, 20, 5, 5,
         {{"a", 22.5}, {" ", 27.5}, {"b", 32.5}}},
        {"separators removed", QStringLiteral("1.2,3"), QStringLiteral("R"), true, 50, 4, 4,
         {{"3", 48}, {"2", 44}, {"1", 40}}},
        {"separators kept are characters", QStringLiteral("1,2"), QStringLiteral("R"), false, 50, 4, 4,
         {{"2", 48}, {",", 44}, {"1", 40}}},
        {"blank", QStringLiteral("   "), QStringLiteral("R"), false, 50, 4, 4, {}},
        {"another direction", QStringLiteral("abc"), QStringLiteral("X"), false, 50, 4, 4, {}},
    };
    for (const Case &c : cases) {
        m_from = doc().page(1).items.size();
        // A copy, because the call writes the direction back in upper case.
        QString sentido = c.sentido;
        p.PrintStringNosBuracos(c.text, 40, c.col, c.dist, c.width, sentido, c.tira);
        const auto got = holes();
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first) << c.what;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 0.01) << c.what << " " << i;
        }
        for (const Item *item : drawn(1, m_from))
            EXPECT_NEAR(test::deviceBox(*item).bottom(), 40, 0.01) << c.what;
        // A blank text is left out, as the direction is not expected to be written back for it.
        if (!c.text.trimmed().isEmpty()) {
            EXPECT_EQ(sentido, c.sentido.toUpper()) << c.what;
        }
    }
    // Each character is a cell of the side file, as c records it.
    EXPECT_EQ(lastCell().value.toString(), QStringLiteral("1"));
    // This "1" belongs to the "1,2" case: the blank text and the unknown direction after it print
    // nothing and record no cell.
    EXPECT_EQ(lastCell().alignment, 1);
}

TEST_F(HolesTest, AnAmountInGroupsOfHoles)
{
    struct Case {
        const char *what;
        QString amount;
        // digits is the size of a group and decimals the number of characters in the rightmost
        // one.
        qint16 digits, decimals;
        // tira also drops the minus, filtra leaves out an amount of zero, and parentesis marks a
        // negative amount with parentheses.
        bool tira, filtra, parentesis;
        QList<QPair<QString, double>> expected; // right to left
    };
    // Column 150, a hole 4 mm, groups 15 mm apart, 10 mm left of the decimals.
    const QList<Case> cases = {
        {"the example: decimals, then groups of three", QStringLiteral("1234567,89"), 3, 2, true, false, false,
         {{"9", 148}, {"8", 144}, {"7", 138}, {"6", 134}, {"5", 130}, {"4", 123}, {"3", 119}, {"2", 115}, {"1", 108}}},
        {"a zero left out", QStringLiteral("0,00"), 3, 2, true, true, false, {}},
        {"a zero printed", QStringLiteral("0,00"), 3, 2, true, false, false, {{"0", 148}, {"0", 144}, {"0", 138}}},
        {"a negative between parentheses", QStringLiteral("-12,50"), 3, 2, true, false, true,
         {{")", 150 - 0.5}, {"0", 148}, {"5", 144}, {"2", 138}, {"1", 134}, {"(", 130}}},
        {"a negative without them keeps no minus once removed", QStringLiteral("-7"), 3, 0, true, false, false,
         {{"7", 148}}},
        {"fewer characters than decimals: one ordinary group", QStringLiteral("5"), 3, 2, true, false, false,
         {{"5", 148}}},
        {"groups smaller than the decimals: every step the groups'", QStringLiteral("123456"), 2, 3, true, false,
         false, {{"6", 148}, {"5", 144}, {"4", 133}, {"3", 129}, {"2", 118}, {"1", 114}}},
        {"separators counted, then not printed", QStringLiteral("1.234,5"), 3, 0, false, false, false,
         {{"5", 148}, {"4", 144}, {"3", 133}, {"2", 129}, {"1", 118}}},
        {"a minus kept takes its own hole", QStringLiteral("-12"), 3, 0, false, false, false,
         {{"2", 148}, {"1", 144}, {"-", 140}}},
    };
    for (const Case &c : cases) {
        m_from = doc().page(1).items.size();
        p.PrintGruposNosBuracos(c.amount, c.digits, 40, 150, 4, 15, c.tira, c.decimals, 10, c.filtra, c.parentesis);
        auto got = holes();
        // ")" is a left-aligned cell: its box starts 0.5 mm left of the column.
        if (!got.isEmpty() && got.first().first == QStringLiteral(")")) {
            got.first().second = test::deviceBox(*drawn(1, m_from).front()).left();
        }
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first) << c.what << " " << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 0.01) << c.what << " " << i;
        }
    }
}

// --- one line of a memo at a time ---

TEST_F(MemoTest, PrintUmaLinhaMemoPrintsTheFirstLineAndReturnsTheRest)
{
    struct Case {
        const char *what;
        QString memo;
        double width;
        // rest is what the call returns, memoAfter what it leaves in the memo passed in.
        QString line, rest, memoAfter;
    };
    // Monospaced: 30 mm hold `fit` characters.
    p.PFont(QStringLiteral("Liberation Mono"), 10.0);
    // Cut down to whole characters: at about 2.1 mm each, 30 mm hold 14.
    const int fit = int(30 / p.WidthOfString(QStringLiteral("M")));
    // Three characters too many, so exactly "xxx" is left over.
    const QString longWord(fit + 3, u'x');
    // Eight characters before the long run, so the limit falls inside the run and the break has to
    // go back to the last blank.
    const QString spaced = QStringLiteral("aaa bbb ") + QString(fit, u'c');
    // Calls are meant to be chained: "abc\r\ndef" prints "abc" and returns "\ndef", which prints
    // "def" on the next call and returns nothing. The line feed is left at the front of the rest
    // and dropped by the call that receives it. A caller that loops until the rest is empty needs
    // a width of at least one character, because a narrower one returns the whole memo each time.
    const QList<Case> cases = {
        {"it fits: all of it, nothing left", QStringLiteral("curto"), 30, QStringLiteral("curto"), QString(),
         QStringLiteral("curto")},
        {"up to the break; the rest from the line feed", QStringLiteral("abc\r\ndef"), 30, QStringLiteral("abc"),
         QStringLiteral("\ndef"), QStringLiteral("abc\r\ndef")},
        {"the next call drops that line feed", QStringLiteral("\ndef"), 30, QStringLiteral("def"), QString(),
         QStringLiteral("def")},
        {"nothing after the pair", QStringLiteral("abc\r\n"), 30, QStringLiteral("abc"), QString(),
         QStringLiteral("abc\r\n")},
        {"a word longer than the line is cut at the limit", longWord, 30, QString(fit, u'x'), QStringLiteral("xxx"),
         longWord},
        {"cut after the last blank, which stays with the line", spaced, 30, QStringLiteral("aaa bbb "),
         QString(fit, u'c'), spaced},
        {"narrower than a character: an empty line, the memo back", QStringLiteral("abc"), 1, QString(),
         QStringLiteral("abc"), QStringLiteral("abc")},
        {"lone CR and LF go", QStringLiteral("ab\rc\nd"), 30, QStringLiteral("abcd"), QString(),
         QStringLiteral("abcd")},
    };
    for (const Case &c : cases) {
        const size_t from = doc().page(1).items.size();
        // Memo and width are copied, as the call can write to both.
        QString memo = c.memo;
        double width = c.width;
        // The column comes first here and then the line, the reverse of m and L: 12 is the box's
        // left edge and 30 its top.
        const QString rest = p.PrintUmaLinhaMemo(memo, 12, 30, width, 0);
        EXPECT_EQ(rest, c.rest) << c.what;
        EXPECT_EQ(memo, c.memoAfter) << c.what;
        const auto lines = drawn(1, from);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines.front()->text, c.line) << c.what;
        EXPECT_NEAR(test::deviceBox(*lines.front()).left(), 12, 0.01) << c.what;
        EXPECT_NEAR(test::deviceBox(*lines.front()).top(), 30, 0.01) << c.what;
        EXPECT_EQ(lastCell().value.toString(), c.line) << c.what;
    }
}

TEST_F(MemoTest, PrintUmaLinhaMemoInTheDevicesOwnFontAndWidth)
{
    // Times New Roman 8, whose line is not a whole number of millimetres.
    QString memo = QStringLiteral("Primeira linha do memorando");
    // Zero asks for the usable width. A4's 210 mm less the margins of 6.5 and 7 leave about 196.5,
    // of which the whole 196 are used.
    double width = 0;
    const size_t from = doc().page(1).items.size();
    EXPECT_EQ(p.PrintUmaLinhaMemo(memo, 10, 10, width, 0), QString());
    EXPECT_EQ(width, 196.0) << "0 is the usable width, written back";
    const auto lines = drawn(1, from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->text, memo);
    // A blank memo prints nothing.
    const size_t cells = cellCount();
    // Nothing but blanks and a line break: no line is drawn, no cell is recorded and the rest is
    // empty, so a caller's loop ends here.
    QString blank = QStringLiteral("  \r\n ");
    EXPECT_EQ(p.PrintUmaLinhaMemo(blank, 10, 20, width, 0), QString());
    EXPECT_EQ(cellCount(), cells);
}

} // namespace memo_test
