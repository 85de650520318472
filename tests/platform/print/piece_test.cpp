#include "platform/print/preview_document.h"
#include "print_engine_fixture.h"
#include "support/print_record.h"

#include <gtest/gtest.h>

namespace piece_test {

using namespace wd;
using print::Item;
using print::PreviewDocument;

// Pieces on an A4 page with 1000-twip margins, in a monospaced font so that
// widths are whole multiples of one character's.
class PieceTest : public test::PrintEngineTest {
protected:
    void SetUp() override
    {
        test::PrintEngineTest::SetUp();
        doc.setMarginLeft(1000);
        doc.setMarginRight(1000);
        doc.setMarginTop(1000);
        doc.setMarginBottom(1000);
        doc.startDoc();
        doc.setFontName(QStringLiteral("Liberation Mono"));
        doc.setFontSize(10);
        charWidth = doc.textWidth(QStringLiteral("M"));
    }
    double right() const { return doc.paperWidth() - doc.marginRight(); }
    std::vector<const Item *> pieces(int page = 1) const
    {
        std::vector<const Item *> out;
        for (const Item *item : test::itemsOf(doc.page(page), print::ItemKind::Text))
            if (item->source == print::TextSource::Piece)
                out.push_back(item);
        return out;
    }
    PreviewDocument doc;
    double charWidth = 0;
};

TEST_F(PieceTest, APieceContinuesTheLineOfTheOneBeforeOnOneBaseline)
{
    doc.setCurrentX(2000);
    doc.setCurrentY(3000);
    doc.piece(QStringLiteral("normal "));
    EXPECT_NEAR(doc.currentX(), 2000 + 7 * charWidth, 0.01);
    EXPECT_EQ(doc.currentY(), 3000) << "Y stays at the line's top";
    doc.setFontSize(20);
    doc.setFontBold(true);
    doc.piece(QStringLiteral("grande"));
    const auto items = pieces();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text, QStringLiteral("normal "));
    EXPECT_EQ(items[1]->text, QStringLiteral("grande"));
    EXPECT_NEAR(items[1]->run.left(), items[0]->run.right(), 0.01);
    EXPECT_EQ(items[0]->baseline, items[1]->baseline) << "the taller font lowers the whole line's baseline";
    EXPECT_GT(items[0]->run.top(), items[1]->run.top());
    EXPECT_NEAR(items[1]->run.top(), 3000, 0.01);
    EXPECT_TRUE(items[1]->font->bold);
    // A break: the next line is one pitch of the tallest font below, at the left margin.
    doc.piece(QStringLiteral("\r\n"));
    EXPECT_NEAR(doc.currentY(), 3000 + doc.linePitch(), 0.01);
    EXPECT_EQ(doc.currentX(), 1000);
}

TEST_F(PieceTest, WrapsByWordsAtTheRightMarginToTheLeftMargin)
{
    const int perLine = int((right() - 1000) / charWidth);
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("palavra%1").arg(i % 10);
    doc.piece(words.join(u' '));
    const auto items = pieces();
    ASSERT_GT(items.size(), 3u);
    double top = -1;
    for (const Item *item : items) {
        EXPECT_LE(item->run.right(), right() + 0.5);
        EXPECT_NEAR(item->run.left(), 1000, 0.01);
        EXPECT_FALSE(item->text.startsWith(u' ') || item->text.endsWith(u' ')) << item->text.toStdString();
        EXPECT_LE(item->text.size(), perLine);
        EXPECT_GT(item->run.top(), top);
        top = item->run.top();
    }
    QStringList again;
    for (const Item *item : items)
        again << item->text;
    EXPECT_EQ(again.join(u' '), words.join(u' '));
}

TEST_F(PieceTest, AWordThatNoLongerFitsTheLineGoesWholeToTheNext)
{
    const int perLine = int((right() - 1000) / charWidth);
    doc.piece(QString(perLine - 4, u'a') + u' ');
    doc.setFontItalic(true);
    doc.piece(QStringLiteral("seguinte"));
    const auto items = pieces();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text, QString(perLine - 4, u'a')) << "the blank where it broke goes";
    EXPECT_EQ(items[1]->text, QStringLiteral("seguinte"));
    EXPECT_NEAR(items[1]->run.left(), 1000, 0.01);
    EXPECT_GT(items[1]->run.top(), items[0]->run.top());
    // At a line's start a word longer than the line is cut at characters.
    doc.piece(QStringLiteral("\r\n") + QString(perLine + 5, u'x'));
    const auto after = pieces();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2]->text, QString(perLine, u'x'));
    EXPECT_EQ(after[3]->text, QStringLiteral("xxxxx"));
}

TEST_F(PieceTest, HardBreaksEndLinesAndEmptyLinesTakeTheirPitch)
{
    doc.setCurrentY(2000);
    doc.piece(QStringLiteral("a\r\nb\nc\rd\r\n\r\ne"));
    const auto items = pieces();
    ASSERT_EQ(items.size(), 5u);
    const double pitch = doc.linePitch();
    const double tops[] = {2000, 2000 + pitch, 2000 + 2 * pitch, 2000 + 3 * pitch, 2000 + 5 * pitch};
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_NEAR(items[i]->run.top(), tops[i], 0.01) << items[i]->text.toStdString();
    EXPECT_NEAR(doc.currentX(), 1000 + charWidth, 0.01);
}

TEST_F(PieceTest, JustifiedModesSpreadEveryWrappedLineButTheLastOfAParagraph)
{
    for (int mode : {9, 10, 11}) {
        doc.newPage();
        doc.setTextAlign(mode);
        const int page = doc.currentPage();
        QStringList words;
        for (int i = 0; i < 40; ++i)
            words << (i % 3 ? QStringLiteral("ab") : QStringLiteral("abcdefg"));
        // Two pieces to a line: the spreading crosses them.
        doc.piece(words.mid(0, 5).join(u' ') + u' ');
        doc.setFontBold(true);
        doc.piece(words.mid(5).join(u' ') + QStringLiteral("\r\nfim"));
        doc.setFontBold(false);
        const auto items = pieces(page);
        ASSERT_GE(items.size(), 4u);
        // Lines: consecutive items on one baseline.
        std::vector<std::vector<const Item *>> lines;
        for (const Item *item : items) {
            if (lines.empty() || lines.back().front()->baseline != item->baseline)
                lines.emplace_back();
            lines.back().push_back(item);
        }
        ASSERT_GE(lines.size(), 3u);
        for (size_t l = 0; l < lines.size(); ++l) {
            const std::vector<const Item *> &line = lines[l];
            for (size_t i = 1; i < line.size(); ++i)
                EXPECT_NEAR(line[i]->run.left(), line[i - 1]->run.right(), 0.01) << mode;
            const bool lastOfParagraph = l + 2 >= lines.size();
            if (lastOfParagraph) {
                EXPECT_EQ(line.front()->wordSpacing, 0.0) << mode << " line " << l;
            } else {
                EXPECT_NEAR(line.back()->run.right(), right(), 0.5) << mode << " line " << l;
                EXPECT_GT(line.front()->wordSpacing, 0.0) << mode << " line " << l;
            }
        }
        EXPECT_EQ(lines.back().front()->text, QStringLiteral("fim"));
    }
}

TEST_F(PieceTest, CentredAndRightLinesArePlacedWhole)
{
    doc.setTextAlign(7);
    doc.piece(QStringLiteral("ab"));
    doc.piece(QStringLiteral("cd"));
    auto items = pieces();
    ASSERT_EQ(items.size(), 2u);
    const double middle = (1000 + right()) / 2;
    EXPECT_NEAR((items[0]->run.left() + items[1]->run.right()) / 2, middle, 0.01);
    EXPECT_NEAR(doc.currentX(), items[1]->run.right(), 0.01);
    doc.piece(QStringLiteral("ef"));
    items = pieces();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_NEAR((items[0]->run.left() + items[2]->run.right()) / 2, middle, 0.01) << "continued where it was placed";
    doc.setTextAlign(8);
    doc.piece(QStringLiteral("\r\ndireita"));
    items = pieces();
    EXPECT_NEAR(items.back()->run.right(), right(), 0.01);
}

TEST_F(PieceTest, APieceAfterTheCurrentPositionMovedStartsItsOwnLine)
{
    doc.piece(QStringLiteral("primeira"));
    doc.setCurrentX(5000);
    doc.setCurrentY(6000);
    doc.setTextAlign(8);
    doc.piece(QStringLiteral("nova"));
    const auto items = pieces();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NEAR(items[0]->run.left(), 1000, 0.01) << "the first line keeps its place";
    EXPECT_NEAR(items[1]->run.top(), 6000, 0.01);
    EXPECT_NEAR(items[1]->run.right(), right(), 0.01);
}

TEST_F(PieceTest, ANewLinePastTheBodysBottomBreaksThePageWhereTheHandlersSay)
{
    int starts = 0;
    QObject::connect(&doc, &PreviewDocument::pageStart, &doc, [&](int) {
        ++starts;
        doc.setCurrentY(4000);
        doc.setCurrentX(3000);
        doc.setMarginLeft(3000);
    });
    int newLines = 0;
    QObject::connect(&doc, &PreviewDocument::newLine, &doc, [&] { ++newLines; });
    const double bottom = doc.paperHeight() - doc.marginBottom();
    doc.setCurrentY(bottom - 2.5 * doc.linePitch());
    doc.piece(QStringLiteral("um\r\ndois\r\ntrês\r\nquatro"));
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(newLines, 3);
    const auto first = pieces(1);
    const auto second = pieces(2);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (const Item *item : first)
        EXPECT_LE(item->run.bottom(), bottom + 0.5);
    EXPECT_EQ(second[0]->text, QStringLiteral("três"));
    EXPECT_NEAR(second[0]->run.top(), 4000, 0.01);
    EXPECT_NEAR(second[0]->run.left(), 3000, 0.01);
    EXPECT_NEAR(second[1]->run.left(), 3000, 0.01);
}

} // namespace piece_test
