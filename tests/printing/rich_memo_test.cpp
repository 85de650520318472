#include "platform/print/pdf_converter.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/device/side_file.h"
#include "support/print_record.h"
#include "support/screenshot.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace rich_memo_test {

using namespace wd;
using print::Item;
using printing::cPrinter;

const QString kFonts = QStringLiteral("{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}");
const QString kColours = QStringLiteral("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}");

QString rtf(const QString &body)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0") + kFonts + kColours + body + QStringLiteral("}");
}

QString words(int count, const QString &word = QStringLiteral("palavra"))
{
    QStringList w;
    for (int i = 0; i < count; ++i)
        w << word + QString::number(i);
    return w.join(u' ');
}

class RichMemoTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        test::PrintingTest::SetUp();
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Memorando"), 1, screen), 0);
    }
    print::PreviewDocument &doc() { return p.VSPrinter()->document(); }
    std::vector<const Item *> pieces(int page = 1) { return piecesOf(doc(), page); }
    static std::vector<const Item *> piecesOf(const print::PreviewDocument &d, int page)
    {
        std::vector<const Item *> out;
        for (const Item *item : test::itemsOf(d.page(page), print::ItemKind::Text))
            if (item->source == print::TextSource::Piece)
                out.push_back(item);
        return out;
    }
    // The pieces of a page grouped by line (one baseline each).
    std::vector<std::vector<const Item *>> lines(int page = 1) { return linesOf(doc(), page); }
    static std::vector<std::vector<const Item *>> linesOf(const print::PreviewDocument &d, int page)
    {
        std::vector<std::vector<const Item *>> out;
        for (const Item *item : piecesOf(d, page)) {
            if (out.empty() || out.back().front()->baseline != item->baseline)
                out.emplace_back();
            out.back().push_back(item);
        }
        return out;
    }
    size_t cellCount() { return p.sideFile()->cells().size(); }
    cPrinter p;
};

TEST_F(RichMemoTest, ABlankRichTextPrintsNothingAndRecordsNoCell)
{
    doc().setCurrentY(50 * 56.7);
    for (const QString &blank : {QString(), QStringLiteral("{\\rtf1 }"), QStringLiteral("{\\rtf1 \\par  \\par}"),
                                 QStringLiteral("   ")}) {
        const size_t cells = cellCount();
        EXPECT_FLOAT_EQ(p.PrintMemoRTF(blank, 20, 20, 100, 50), 50.0f) << blank.toStdString();
        EXPECT_EQ(cellCount(), cells);
    }
    EXPECT_TRUE(pieces().empty());
}

TEST_F(RichMemoTest, OneFormatIsOnePieceAndTheCellTheWholeText)
{
    const float y = p.PrintMemoRTF(rtf(QStringLiteral("\\f0\\fs20 Um texto curto.\\par")), 30, 20, 100, 50);
    const auto items = pieces();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->text, QStringLiteral("Um texto curto."));
    EXPECT_EQ(items[0]->font->name, QStringLiteral("Arial"));
    EXPECT_EQ(items[0]->font->size, 10);
    EXPECT_NEAR(test::mm(items[0]->run.left()), 20, 0.01) << "the rectangle is from the paper's corner";
    EXPECT_NEAR(test::mm(items[0]->run.top()), 30, 0.01);
    // The paragraph's end leaves Y on the next line.
    EXPECT_NEAR(y, test::mm(items[0]->run.top() + doc().linePitch()), 0.001);
    const printing::SideFileCell &cell = p.sideFile()->cells().back();
    EXPECT_EQ(cell.value.toString(), QStringLiteral("Um texto curto.\r\n"));
    EXPECT_FLOAT_EQ(cell.posX, 20.0f);
    EXPECT_FLOAT_EQ(cell.posY, 30.0f);
    EXPECT_EQ(cell.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(cell.fontSize, 10);
    EXPECT_EQ(cell.kind, 0);
    EXPECT_EQ(cell.alignment, 0);
}

TEST_F(RichMemoTest, EachFormatChangeIsAPieceContinuingTheLine)
{
    p.PrintMemoRTF(rtf(QStringLiteral("\\f0\\fs20 normal {\\b negrito} {\\cf1\\ul vermelho} {\\f1\\fs24\\strike "
                                      "outra}\\par")),
                   30, 20, 150, 50);
    const auto items = pieces();
    QStringList texts;
    for (const Item *item : items)
        texts << item->text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("normal "), QStringLiteral("negrito"), QStringLiteral(" "),
                                  QStringLiteral("vermelho"), QStringLiteral(" "), QStringLiteral("outra")}));
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->baseline, items[0]->baseline) << i;
        EXPECT_NEAR(items[i]->run.left(), items[i - 1]->run.right(), 0.01) << i;
    }
    EXPECT_TRUE(items[1]->font->bold);
    EXPECT_FALSE(items[2]->font->bold);
    EXPECT_EQ(items[3]->color, 0x0000FF);
    EXPECT_TRUE(items[3]->font->underline);
    EXPECT_EQ(items[4]->color, 0);
    EXPECT_EQ(items[5]->font->name, QStringLiteral("Courier New"));
    EXPECT_EQ(items[5]->font->size, 12);
    EXPECT_TRUE(items[5]->font->strikethru);
}

TEST_F(RichMemoTest, LeftIsPrintedJustifiedRightAndCentreKeepTheirs)
{
    p.PFont(QStringLiteral("Arial"), 10.0);
    const QString body = QStringLiteral("\\f0\\fs20\\pard ") + words(30) + QStringLiteral("\\par\\qr direita\\par\\qc "
                                                                                          "centro\\par");
    p.PrintMemoRTF(rtf(body), 40, 30, 60, 100);
    const auto ls = lines();
    ASSERT_GE(ls.size(), 4u);
    const size_t left = ls.size() - 2;
    for (size_t l = 0; l < left; ++l) {
        EXPECT_EQ(ls[l].front()->align, 9) << l;
        EXPECT_NEAR(test::mm(ls[l].front()->run.left()), 30, 0.01) << l;
        if (l + 1 < left) {
            EXPECT_NEAR(test::mm(ls[l].back()->run.right()), 90, 0.01) << "justified, line " << l;
        } else {
            EXPECT_LT(test::mm(ls[l].back()->run.right()), 90) << "the paragraph's last line is not";
        }
    }
    EXPECT_EQ(ls[left].front()->text, QStringLiteral("direita"));
    EXPECT_EQ(ls[left].front()->align, 8);
    EXPECT_NEAR(test::mm(ls[left].front()->run.right()), 90, 0.01);
    EXPECT_EQ(ls[left + 1].front()->text, QStringLiteral("centro"));
    EXPECT_EQ(ls[left + 1].front()->align, 7);
    EXPECT_NEAR(test::mm(ls[left + 1].front()->run.center().x()), 60, 0.01);
}

TEST_F(RichMemoTest, ARunWithoutAFontNameTakesTimesNewRomanFirstThenThePrevious)
{
    p.PrintMemoRTF(QStringLiteral("{\\rtf1 primeiro {\\b segundo}}"), 30, 20, 150, 50);
    auto items = pieces();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->font->name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(items[1]->font->name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(p.sideFile()->cells().back().fontName, QStringLiteral("Times New Roman"));
    p.PrintMemoRTF(rtf(QStringLiteral("\\f1 courier \\f7 sem nome\\par")), 60, 20, 150, 50);
    items = pieces();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2]->font->name, QStringLiteral("Courier New"));
    EXPECT_EQ(items[3]->font->name, QStringLiteral("Courier New"));
    // Plain text has no font at all: Times New Roman at the device's 8 points.
    p.PrintMemoRTF(QStringLiteral("texto simples"), 90, 20, 150, 50);
    items = pieces();
    EXPECT_EQ(items.back()->font->name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(items.back()->font->size, 8);
}

TEST_F(RichMemoTest, AMemoLongerThanItsRectangleContinuesOnTheNextPageInItsRunsFormat)
{
    for (const std::optional<double> inicial : {std::optional<double>(30.0), std::optional<double>()}) {
        cPrinter device;
        QString screen = QStringLiteral("S");
        ASSERT_EQ(device.init(nullptr, QStringLiteral("Memorando"), 1, screen), 0);
        if (inicial)
            device.InicialLine(*inicial);
        print::PreviewDocument &d = device.VSPrinter()->document();
        device.PColor(0x00FF00);
        std::vector<qint32> pageEndColours;
        QObject::connect(&device, &cPrinter::PageEnd, &device, [&](qint32 &) {
            pageEndColours.push_back(d.textColor());
            device.L(QStringLiteral("rodapé"), 285, 10);
        });
        const QString body = QStringLiteral("\\f0\\fs20 ") + words(20, QStringLiteral("preto"))
                             + QStringLiteral(" {\\f1\\fs24\\cf1\\ul ") + words(80, QStringLiteral("vermelho"))
                             + QStringLiteral("}");
        const float y = device.PrintMemoRTF(rtf(body), 200, 20, 100, 60, 6.0);
        ASSERT_GE(d.pageCount(), 2);
        for (int page = 1; page <= d.pageCount(); ++page) {
            for (const Item *item : test::itemsOf(d.page(page), print::ItemKind::Text)) {
                if (item->source != print::TextSource::Piece)
                    continue;
                EXPECT_GE(test::mm(item->run.left()), 20 - 0.01) << page;
                EXPECT_LE(test::mm(item->run.right()), 120 + 0.01) << page;
                if (page == 1) {
                    EXPECT_LE(test::mm(item->run.top()), 260) << "inside the rectangle";
                }
            }
        }
        const auto second = linesOf(d, 2);
        ASSERT_FALSE(second.empty());
        const Item &top = *second.front().front();
        EXPECT_NEAR(test::mm(top.run.top()), inicial.value_or(200.0), 0.01) << "unset: the rectangle's top";
        EXPECT_NEAR(test::mm(top.run.left()), 20, 0.01);
        EXPECT_EQ(top.font->name, QStringLiteral("Courier New"));
        EXPECT_EQ(top.font->size, 12);
        EXPECT_TRUE(top.font->underline);
        EXPECT_EQ(top.color, 0x0000FF);
        if (second.size() > 1) {
            EXPECT_NEAR(test::mm(second[1].front()->run.top() - top.run.top()), 6.0, 0.001) << "the memo's spacing";
        }
        // The page's end prints in the colour from before the memo.
        ASSERT_EQ(pageEndColours.size(), size_t(d.pageCount() - 1));
        for (const qint32 colour : pageEndColours)
            EXPECT_EQ(colour, 0x00FF00);
        EXPECT_EQ(test::findText(d.page(1), QStringLiteral("rodapé"))->color, 0x00FF00);
        // The result is the Y on the last page; the device is as before.
        EXPECT_FLOAT_EQ(y, float(d.currentY() / 56.7));
        EXPECT_EQ(d.currentPage(), d.pageCount());
        EXPECT_EQ(d.marginLeft(), 369) << "as init's page start left it";
        EXPECT_NEAR(d.marginRight(), 396.9, 0.01);
        EXPECT_NEAR(d.marginTop(), 368.55, 0.01);
        EXPECT_EQ(d.marginBottom(), 0);
        EXPECT_EQ(d.textColor(), 0x00FF00);
        // Over: a new page is the device's own again.
        device.PNP();
        EXPECT_NEAR(d.marginTop(), 368.55, 0.01);
        EXPECT_EQ(d.textColor(), 0x00FF00);
    }
}

TEST_F(RichMemoTest, AZeroWidthAndHeightAreTheUsableOnesFromPosX)
{
    p.PrintMemoRTF(rtf(QStringLiteral("\\f0\\fs20 ") + words(80)), 20, 30, 0, 0);
    const auto ls = lines();
    ASSERT_GE(ls.size(), 3u);
    EXPECT_EQ(doc().pageCount(), 1);
    // The usable width (196 mm) less PosX: the lines end at 196 mm from the paper's edge.
    for (size_t l = 0; l + 1 < ls.size(); ++l)
        EXPECT_NEAR(test::mm(ls[l].back()->run.right()), 196, 0.01) << l;
}

TEST_F(RichMemoTest, ADeviceOnAControlHandedInHasNoHolderAndPrintsNothing)
{
    print::PreviewControl control;
    cPrinter device;
    QString screen = QStringLiteral("S");
    ASSERT_EQ(device.init(&control, QStringLiteral("Memorando"), 1, screen), 0);
    device.PrintMemoRTF(rtf(QStringLiteral("texto")), 20, 20, 100, 50);
    EXPECT_TRUE(test::itemsOf(control.document().page(1), print::ItemKind::Text).empty());
}

TEST_F(RichMemoTest, AMemoPageAsPdf)
{
    p.PFont(QStringLiteral("Arial"), 12.0, true);
    p.L(QStringLiteral("Memorando de serviço"), 20, 10);
    const QString body =
        QStringLiteral("\\f0\\fs22\\pard O técnico deslocou-se ao posto às 9h30 e verificou que o equipamento "
                       "{\\b não arrancava}. Foi substituída a {\\i placa de controlo} e o {\\cf1\\ul cliente "
                       "foi avisado} de que a garantia cobre a peça. ")
        + words(60, QStringLiteral("texto")) + QStringLiteral("\\par\\qc {\\f1\\fs24 Centrado a Courier}\\par\\qr "
                                                              "{\\cf2 Assinatura à direita}\\par");
    p.PrintMemoRTF(rtf(body), 30, 16.5, 120, 0, 5.5);
    QString rest = QStringLiteral("Linha a linha: um memorando simples impresso uma linha de cada vez, tantas quantas "
                                  "forem precisas.\r\nE um segundo parágrafo.");
    double width = 80;
    double y = 150;
    while (!rest.isEmpty()) {
        rest = p.PrintUmaLinhaMemo(rest, 10, y, width, 0);
        y += 5;
    }
    const QString folder = test::testOutputDir() + QStringLiteral("/screens");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/memo_rich_text.pdf");
    QFile::remove(path);
    ASSERT_TRUE(print::PdfConverter().convert(doc(), path));
    EXPECT_GT(QFile(path).size(), 1000);
}

} // namespace rich_memo_test
