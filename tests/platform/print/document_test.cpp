#include "platform/print/preview_document.h"
#include "platform/print/twips.h"
#include "platform/runtime/rt_error.h"
#include "print_engine_fixture.h"
#include "support/print_record.h"

#include <gtest/gtest.h>

namespace document_test {

using namespace wd;
using print::PreviewDocument;

class PreviewDocumentTest : public test::PrintEngineTest {};

// Who heard what, in order.
struct Log {
    QStringList events;
    void attach(PreviewDocument &doc)
    {
        QObject::connect(&doc, &PreviewDocument::pageStart, [this](int p) { events << QStringLiteral("start%1").arg(p); });
        QObject::connect(&doc, &PreviewDocument::pageEnd, [this](int p) { events << QStringLiteral("end%1").arg(p); });
        QObject::connect(&doc, &PreviewDocument::documentEnd, [this] { events << QStringLiteral("docEnd"); });
    }
};

TEST_F(PreviewDocumentTest, NotificationsComeInsideTheCallsInOrder)
{
    PreviewDocument doc;
    Log log;
    log.attach(doc);
    // What a page-end handler draws lands on the page that ends.
    QObject::connect(&doc, &PreviewDocument::pageEnd, [&doc](int p) {
        doc.textBox(QStringLiteral("fim %1").arg(p), 1000, 1000, 2000, 300);
    });
    doc.startDoc();
    EXPECT_EQ(log.events, QStringList({QStringLiteral("start1")}));
    doc.newPage();
    doc.newPage();
    doc.endDoc();
    EXPECT_EQ(log.events, QStringList({"start1", "end1", "start2", "end2", "start3", "end3", "docEnd"}));
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_NE(test::findText(doc.page(p), QStringLiteral("fim %1").arg(p)), nullptr) << p;
    // Ended: drawing needs an overlay now.
    EXPECT_THROW(doc.textBox(QStringLiteral("x"), 0, 0, 100, 100), RtError);
    EXPECT_THROW(doc.newPage(), RtError);
}

TEST_F(PreviewDocumentTest, NewPageStartsAtTheBodysTopLeft)
{
    PreviewDocument doc;
    doc.setMarginLeft(500);
    doc.setMarginTop(700);
    doc.setMarginHeader(100);
    doc.startDoc();
    doc.setCurrentX(3000);
    doc.setCurrentY(9000);
    doc.newPage();
    EXPECT_DOUBLE_EQ(doc.currentX(), 500);
    EXPECT_DOUBLE_EQ(doc.currentY(), 800);
    EXPECT_EQ(doc.currentPage(), 2);
}

TEST_F(PreviewDocumentTest, OverlaysAppendAndTheClearFlagErasesNothing)
{
    PreviewDocument doc;
    Log log;
    doc.startDoc();
    doc.textBox(QStringLiteral("corpo"), 1000, 1000, 2000, 300);
    doc.newPage();
    doc.newPage();
    doc.endDoc();
    log.attach(doc);
    doc.setCurrentX(1234);
    // The page counter, then a find mark on the same page.
    doc.startOverlay(2, true);
    doc.textBox(QStringLiteral("Página: 2 / 3"), 9000, 16000, 2000, 300);
    doc.endOverlay();
    doc.startOverlay(2, true);
    doc.rectangle(100, 100, 500, 500);
    EXPECT_EQ(doc.currentPage(), 2);
    doc.endOverlay();
    EXPECT_TRUE(doc.lastOverlayClearFlag());
    EXPECT_TRUE(log.events.isEmpty()) << log.events.join(QLatin1Char(',')).toStdString();
    EXPECT_DOUBLE_EQ(doc.currentX(), 1234);
    const print::Page &two = doc.page(2);
    EXPECT_TRUE(two.items.empty());
    ASSERT_EQ(two.overlay.size(), 2u);
    EXPECT_TRUE(two.overlay[0].overlay);
    EXPECT_EQ(two.overlay[0].text, QStringLiteral("Página: 2 / 3"));
    EXPECT_EQ(two.overlay[1].kind, print::ItemKind::Rectangle);
    EXPECT_TRUE(two.overlay[1].overlay);
    EXPECT_EQ(test::textList(doc.page(1)), QStringList({QStringLiteral("corpo")}));
    EXPECT_THROW(doc.startOverlay(4, true), RtError);
}

// Every field of two drawn items, the same.
void expectSameItems(const std::vector<print::Item> &got, const std::vector<print::Item> &want, const char *what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const print::Item &a = got[i];
        const print::Item &b = want[i];
        EXPECT_EQ(a.kind, b.kind) << what;
        EXPECT_EQ(a.overlay, b.overlay) << what;
        EXPECT_EQ(a.source, b.source) << what;
        EXPECT_EQ(a.fill, b.fill) << what;
        EXPECT_EQ(a.color, b.color) << what;
        EXPECT_EQ(a.align, b.align) << what;
        EXPECT_EQ(a.angle, b.angle) << what;
        EXPECT_EQ(a.baseline, b.baseline) << what;
        EXPECT_EQ(a.wordSpacing, b.wordSpacing) << what;
        EXPECT_EQ(a.box, b.box) << what;
        EXPECT_EQ(a.run, b.run) << what;
        EXPECT_EQ(a.origin, b.origin) << what;
        EXPECT_EQ(a.text, b.text) << what;
        EXPECT_EQ(a.callText, b.callText) << what;
        EXPECT_TRUE(a.font.spec() == b.font.spec()) << what;
        EXPECT_EQ(bool(a.shape), bool(b.shape)) << what;
    }
}

// A box as wide as its text ending at a right edge is the text box of that
// width, to the last field: on a page being composed, and over a finished
// page, where it is laid out only when the page is read, with what was set
// when it was drawn (a font or colour set afterwards changes nothing).
TEST_F(PreviewDocumentTest, ABoxEndingAtARightEdgeIsTheBoxAsWideAsItsText)
{
    struct Case {
        const char *what;
        QString text;
        int align;
        double height; // 0: the text's own
        bool fill;
        QString spacing;
    };
    const QList<Case> cases = {
        {"counter", QStringLiteral("Página: 7 / 1000"), 8, 0, false, QStringLiteral("100")},
        {"empty", QString(), 8, 0, false, QStringLiteral("100")},
        {"two lines", QStringLiteral("Folha\r\n7 / 9"), 8, 0, false, QStringLiteral("100")},
        {"filled", QStringLiteral("Total"), 8, 0, true, QStringLiteral("100")},
        {"tight box", QStringLiteral("Ação técnica"), 6, 150, false, QStringLiteral("150")},
        {"centred, set pitch", QStringLiteral("WAVE fi 11"), 4, 600, false, QStringLiteral("4mm")},
    };
    for (const Case &c : cases) {
        for (const bool overlay : {false, true}) {
            std::vector<print::Item> laid[2];
            for (const bool endingAt : {false, true}) {
                PreviewDocument doc;
                doc.setFontName(QStringLiteral("Arial"));
                doc.setFontSize(9);
                doc.setLineSpacing(c.spacing);
                doc.setTextAlign(c.align);
                doc.setTextColor(0x123456);
                doc.setTextAngle(overlay ? 0 : 900);
                doc.startDoc();
                doc.textBox(QStringLiteral("corpo"), 1000, 1000, 2000, 300);
                if (overlay) {
                    doc.endDoc();
                    doc.startOverlay(1, true);
                }
                const double right = 9000;
                const double height = c.height > 0 ? c.height : doc.textHeight(c.text);
                if (endingAt) {
                    doc.textBoxEndingAt(c.text, right, 16000, height, c.fill);
                } else {
                    const double width = doc.textWidth(c.text);
                    doc.textBox(c.text, right - width, 16000, width, height, c.fill);
                }
                doc.setFontBold(true);
                doc.setFontSize(20);
                doc.setTextColor(0xFF);
                doc.setTextAlign(0);
                doc.setMarginLeft(77);
                doc.setLineSpacing(QStringLiteral("300"));
                if (overlay)
                    doc.endOverlay();
                const print::Page &page = doc.page(1);
                laid[endingAt ? 1 : 0] = overlay ? page.overlay : page.items;
            }
            expectSameItems(laid[1], laid[0], c.what);
            EXPECT_FALSE(laid[1].empty()) << c.what;
        }
    }
}

// Over finished pages the boxes keep their order with what is drawn after
// them, and each page is laid out whichever way it is read: one page, a
// search, or every page at once.
TEST_F(PreviewDocumentTest, BoxesEndingAtARightEdgeKeepTheirPlaceAmongTheOverlays)
{
    PreviewDocument doc;
    doc.startDoc();
    for (int p = 2; p <= 4; ++p)
        doc.newPage();
    doc.endDoc();
    for (int p : {3, 1, 2, 4}) {
        doc.startOverlay(p, true);
        doc.textBoxEndingAt(QStringLiteral("Página: %1 / 4").arg(p), 9000, 16000, 300);
        doc.rectangle(100, 100, 500, 500);
        doc.textBoxEndingAt(QStringLiteral("Folha %1").arg(p), 9000, 500, 300);
        doc.endOverlay();
    }
    const double width = doc.textWidth(QStringLiteral("Página: 3 / 4"));
    std::optional<double> top;
    EXPECT_EQ(doc.find(QStringLiteral("Página: 3 /"), true, 1, 4, top), 3);
    EXPECT_NEAR(doc.foundExtent().left(), 9000 - width, 1e-6);
    EXPECT_LT(doc.foundExtent().right(), 9000);
    const print::Page &two = doc.page(2);
    ASSERT_EQ(two.overlay.size(), 3u);
    EXPECT_EQ(two.overlay[0].text, QStringLiteral("Página: 2 / 4"));
    EXPECT_EQ(two.overlay[1].kind, print::ItemKind::Rectangle);
    EXPECT_EQ(two.overlay[2].text, QStringLiteral("Folha 2"));
    int counted = 0;
    for (const print::Page &page : doc.pages()) {
        ++counted;
        ASSERT_EQ(page.overlay.size(), 3u);
        EXPECT_EQ(page.overlay[0].text, QStringLiteral("Página: %1 / 4").arg(counted));
        EXPECT_DOUBLE_EQ(page.overlay[0].run.right(), 9000);
        EXPECT_DOUBLE_EQ(page.overlay[2].run.right(), 9000);
        EXPECT_GT(page.overlay[0].run.width(), page.overlay[2].run.width());
    }
    EXPECT_EQ(counted, 4);
    EXPECT_DOUBLE_EQ(doc.page(3).overlay[0].run.left(), 9000 - width);
}

TEST_F(PreviewDocumentTest, ParagraphBreaksBeforeEachLineReadingWhatHandlersChanged)
{
    PreviewDocument doc;
    doc.setMarginLeft(600);
    doc.setMarginTop(600);
    doc.setMarginRight(600);
    doc.setMarginBottom(600);
    print::FontSpec font;
    font.name = QStringLiteral("Liberation Mono");
    font.size = 10;
    doc.setFont(font);
    doc.startDoc();
    const double pitch = doc.linePitch();
    int lines = 0;
    // After the 5th line a handler lowers the bottom margin: the flow must
    // break there, not at the margin it started with.
    const double lowered = doc.paperHeight() - (600 + 8 * pitch);
    QObject::connect(&doc, &PreviewDocument::newLine, [&] {
        if (++lines == 5)
            doc.setMarginBottom(lowered);
    });
    // On the new page the handlers move the left margin and the position.
    QObject::connect(&doc, &PreviewDocument::pageStart, [&](int) {
        doc.setMarginLeft(1500);
        doc.setCurrentX(1500);
        doc.setCurrentY(2000);
    });
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words << QStringLiteral("palavra%1").arg(i, 3, 10, QLatin1Char('0'));
    doc.setCurrentY(600);
    doc.paragraph(words.join(QLatin1Char(' ')));
    ASSERT_GE(doc.pageCount(), 2);
    const auto first = test::texts(doc.page(1));
    ASSERT_FALSE(first.empty());
    for (const print::Item *line : first)
        EXPECT_LE(line->run.bottom(), doc.paperHeight() - lowered + 0.5) << line->text.toStdString();
    EXPECT_EQ(first.size(), 8u);
    const auto second = test::texts(doc.page(2));
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(second.front()->run.top(), 2000, 0.01);
    for (const print::Item *line : second)
        EXPECT_NEAR(line->run.left(), 1500, 0.01);
    // Every word once, in order.
    QStringList printed;
    for (int p = 1; p <= doc.pageCount(); ++p)
        for (const print::Item *line : test::texts(doc.page(p)))
            printed << line->text.split(QLatin1Char(' '));
    EXPECT_EQ(printed, words);
    EXPECT_DOUBLE_EQ(doc.currentX(), 1500);
}

TEST_F(PreviewDocumentTest, PaperCodesAndOrientation)
{
    PreviewDocument doc;
    doc.setPaperSize(9);
    EXPECT_EQ(doc.paperWidth(), 11906);
    EXPECT_EQ(doc.paperHeight(), 16838);
    doc.setOrientation(1);
    EXPECT_EQ(doc.paperWidth(), 16838);
    doc.setOrientation(1);
    EXPECT_EQ(doc.paperWidth(), 16838);
    doc.setOrientation(0);
    EXPECT_EQ(doc.paperWidth(), 11906);
    for (const auto &[code, w, h] : {std::tuple{1, 12240, 15840}, std::tuple{3, 15840, 24480},
                                     std::tuple{11, 8391, 11906}, std::tuple{40, 12240, 17280}}) {
        doc.setPaperSize(code);
        EXPECT_EQ(doc.paperWidth(), w) << code;
        EXPECT_EQ(doc.paperHeight(), h) << code;
    }
    // 256 keeps the size until it is written; a wide custom page stays wide.
    doc.setPaperSize(256);
    EXPECT_EQ(doc.paperWidth(), 12240);
    doc.setPaperWidth(11906);
    doc.setPaperHeight(5783);
    EXPECT_EQ(doc.paperSize(), 256);
    EXPECT_EQ(doc.paperWidth(), 11906);
    try {
        doc.setOrientation(2);
        FAIL() << "orientation 2 accepted";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), 380);
    }
}

TEST_F(PreviewDocumentTest, FontNameAndLineSpacingReadBackAsSet)
{
    PreviewDocument doc;
    doc.setFontName(QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(doc.font().name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(doc.lineSpacing().text(), QStringLiteral("100"));
    doc.setLineSpacing(QStringLiteral("2.5mm"));
    EXPECT_EQ(doc.lineSpacing().text(), QStringLiteral("2.5mm"));
    EXPECT_NEAR(doc.linePitch(), 2.5 * 56.7, 1e-9);
    doc.setLineSpacing(QStringLiteral("2,5mm"));
    EXPECT_NEAR(doc.linePitch(), 2.5 * 56.7, 1e-9);
    doc.setLineSpacing(QStringLiteral("200"));
    EXPECT_NEAR(doc.linePitch(), 2 * doc.lineHeight(), 1e-9);
    EXPECT_THROW(doc.setLineSpacing(QStringLiteral("dois")), RtError);
    EXPECT_EQ(doc.lineSpacing().text(), QStringLiteral("200"));
}

TEST_F(PreviewDocumentTest, PicturesTakeTheirNaturalSizeOrTheBoxByCode)
{
    PreviewDocument doc;
    doc.startDoc();
    QImage image(96, 48, QImage::Format_RGB32); // 96 dpi: 1440 x 720 twips
    image.fill(Qt::red);
    struct Case { int align; QRectF drawn; };
    for (const Case &c : {Case{0, QRectF(100, 200, 1440, 720)}, Case{8, QRectF(100 + 3000 - 1440, 200 + 3000 - 720, 1440, 720)},
                          Case{9, QRectF(100, 200, 3000, 3000)}, Case{11, QRectF(100, 200 + 750, 3000, 1500)}}) {
        doc.picture(image, 100, 200, 3000.0, 3000.0, c.align);
        const print::Item &item = doc.page(1).items.back();
        EXPECT_EQ(item.box, c.drawn) << c.align;
    }
    doc.picture(image, 100, 200, std::nullopt, std::nullopt, 11, true);
    EXPECT_EQ(doc.page(1).items.back().box, QRectF(100, 200, 1440, 720));
    EXPECT_TRUE(doc.page(1).items.back().picture->shade);
}

} // namespace document_test
