#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/device/side_file.h"
#include "support/print_record.h"

#include <gtest/gtest.h>

namespace drawing_test {

using namespace wd;
using printing::cPrinter;

class DrawingTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        test::PrintingTest::SetUp();
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Desenhos"), 1, screen), 0);
    }
    print::PreviewDocument &doc() { return p.VSPrinter()->document(); }
    const std::vector<print::Item> &items() { return doc().page(1).items; }
    cPrinter p;
};

TEST_F(DrawingTest, ARuleIsDrawnFromTheMarginsAndRecorded)
{
    p.pLine(30, 10, 30, 190, 1);
    const print::Item &line = items().back();
    ASSERT_EQ(line.kind, print::ItemKind::Line);
    EXPECT_NEAR(test::mm(line.shape->p1.x() - line.origin.x()), 10, 0.001);
    EXPECT_NEAR(test::mm(line.shape->p1.y() - line.origin.y()), 30, 0.001);
    EXPECT_NEAR(test::mm(line.shape->p2.x() - line.origin.x()), 190, 0.001);
    EXPECT_NEAR(test::mm(line.shape->pen.width), 0.1, 1e-6);
    // The pen width is put back.
    EXPECT_EQ(doc().pen().width, 0);
    const printing::SideFileCell &cell = p.sideFile()->cells().back();
    EXPECT_EQ(cell.kind, 2);
    EXPECT_FLOAT_EQ(cell.posX, 10);
    EXPECT_FLOAT_EQ(cell.posY, 30);
    EXPECT_FLOAT_EQ(cell.x2, 190);
    EXPECT_FLOAT_EQ(cell.y2, 30);
    // A styled pen draws with width 0 whatever Exp is.
    p.PFill(1, 2, 0xFFFFFF, 0, 0.3);
    p.pLine(40, 10, 40, 100, 5);
    EXPECT_EQ(items().back().shape->pen.width, 0);
    EXPECT_EQ(items().back().shape->pen.style, 2);
    EXPECT_NEAR(doc().pen().width, 0.3 * 56.7, 0.01);
}

TEST_F(DrawingTest, BoxesAndCirclesKeepThePenWidthTheyFound)
{
    p.PFill(0, 0, 0x00FF00, 0x0000FF, 0.2);
    p.pBox(20, 30, 50, 10, 5);
    const print::Item &box = items().back();
    ASSERT_EQ(box.kind, print::ItemKind::Rectangle);
    EXPECT_EQ(test::deviceBox(box), QRectF(30, 20, 50, 10));
    EXPECT_NEAR(test::mm(box.shape->pen.width), 0.5, 1e-6);
    EXPECT_EQ(box.shape->brush.style, 0);
    EXPECT_EQ(box.shape->brush.color, 0x00FF00);
    EXPECT_EQ(box.shape->pen.color, 0x0000FF);
    EXPECT_EQ(box.shape->rounding, QSizeF(0, 0));
    EXPECT_NEAR(doc().pen().width, 0.2 * 56.7, 0.01);
    p.pBox(20, 30, 50, 10, 1, 200.0, 100.0);
    EXPECT_EQ(items().back().shape->rounding, QSizeF(200, 100));
    p.pCircle(100, 100, 10, 3);
    const print::Item &circle = items().back();
    EXPECT_EQ(test::deviceBox(circle), QRectF(90, 90, 20, 20));
    EXPECT_NEAR(test::mm(circle.shape->pen.width), 0.3, 1e-6);
    EXPECT_NEAR(doc().pen().width, 0.2 * 56.7, 0.01);
}

TEST_F(DrawingTest, ThePictureListCountsFromOne)
{
    QImage picture(48, 24, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_EQ(p.PNewImg(picture), 1);
    EXPECT_EQ(p.PNewImg(picture), 2);
    p.clearPics();
    EXPECT_EQ(p.PNewImg(picture), 1);
    qint16 last = 0;
    p.PDrawImg(last, 50, 20, 30.0);
    EXPECT_EQ(last, 1);
    const print::Item &drawn = items().back();
    ASSERT_EQ(drawn.kind, print::ItemKind::Picture);
    // Only a width given: the height stays the picture's own (24 px at 96 dpi).
    EXPECT_NEAR(test::deviceMm(drawn, drawn.run).width(), 30, 0.001);
    EXPECT_NEAR(test::mm(drawn.run.height()), 24 * 15 / 56.7, 0.001);
    qint16 outside = 7;
    EXPECT_THROW(p.PDrawImg(outside, 0, 0), RtError);
}

TEST_F(DrawingTest, CheckBoxes)
{
    struct Case {
        Variant value;
        bool outline;
        int boxes;
        int lines;
    };
    for (const Case &c : {Case{true, false, 0, 2}, Case{false, true, 1, 0}, Case{Variant(1), true, 1, 0},
                          Case{Variant(-1), true, 1, 2}}) {
        p.PFill(0, 3, 0x00FFFF, 0x0000FF, 0.5);
        const size_t before = items().size();
        p.PrintCheckBox(c.value, 10, 20, 4, 4, c.outline, 2, 1, 0.5f);
        int boxes = 0, lines = 0;
        for (size_t i = before; i < items().size(); ++i) {
            boxes += items()[i].kind == print::ItemKind::Rectangle;
            lines += items()[i].kind == print::ItemKind::Line;
            if (items()[i].kind == print::ItemKind::Rectangle) {
                EXPECT_EQ(items()[i].shape->brush.style, 1);
            }
        }
        EXPECT_EQ(boxes, c.boxes) << c.value.toString().toStdString();
        EXPECT_EQ(lines, c.lines) << c.value.toString().toStdString();
        // Styles and colours as before; the pen width stays 0.1 mm.
        EXPECT_EQ(doc().brush().style, 0);
        EXPECT_EQ(doc().brush().color, 0x00FFFF);
        EXPECT_EQ(doc().pen().style, 3);
        EXPECT_EQ(doc().pen().color, 0x0000FF);
        EXPECT_NEAR(doc().pen().width, 0.1 * 56.7, 0.01);
    }
    // The X is inset by Folga on every side.
    const print::Item &x = items().back();
    EXPECT_NEAR(test::mm(x.shape->p1.x() - x.origin.x()), 20.5, 0.001);
    EXPECT_NEAR(test::mm(x.shape->p2.x() - x.origin.x()), 23.5, 0.001);
}

} // namespace drawing_test
