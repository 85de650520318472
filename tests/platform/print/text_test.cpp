#include "platform/print/preview_document.h"
#include "platform/print/text_measurer.h"
#include "print_engine_fixture.h"
#include "support/print_record.h"
#include "support/temp_dir.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace text_test {

using namespace wd;
using print::PreviewDocument;

class TextBoxTest : public test::PrintEngineTest {
protected:
    void SetUp() override
    {
        test::PrintEngineTest::SetUp();
        doc.startDoc();
    }
    PreviewDocument doc;
};

TEST_F(TextBoxTest, AlignmentCodesPlaceTheLineInTheBox)
{
    const QRectF box(2000, 3000, 4000, 1500);
    for (int code = 0; code <= 11; ++code) {
        doc.setTextAlign(code);
        doc.setCurrentX(111);
        doc.setCurrentY(222);
        doc.textBox(QStringLiteral("Texto"), box.left(), box.top(), box.width(), box.height());
        const print::Item &line = doc.page(1).items.back();
        const int horizontal = code >= 9 ? 0 : code % 3;
        const int vertical = code >= 9 ? code - 9 : code / 3;
        if (horizontal == 0)
            EXPECT_NEAR(line.run.left(), box.left(), 0.01) << code;
        else if (horizontal == 1)
            EXPECT_NEAR(line.run.center().x(), box.center().x(), 0.01) << code;
        else
            EXPECT_NEAR(line.run.right(), box.right(), 0.01) << code;
        if (vertical == 0)
            EXPECT_NEAR(line.run.top(), box.top(), 0.01) << code;
        else if (vertical == 1)
            EXPECT_NEAR(line.run.center().y(), box.center().y(), 0.01) << code;
        else
            EXPECT_NEAR(line.run.bottom(), box.bottom(), 0.01) << code;
        EXPECT_EQ(line.box, box);
        EXPECT_EQ(line.align, code);
        // The text box never moves the current position.
        EXPECT_EQ(doc.currentX(), 111);
        EXPECT_EQ(doc.currentY(), 222);
    }
}

TEST_F(TextBoxTest, WrapsByWordsThenCutsAWordTooLongAtCharacters)
{
    print::FontSpec mono;
    mono.name = QStringLiteral("Liberation Mono");
    mono.size = 10;
    doc.setFont(mono);
    const double m = doc.textWidth(QStringLiteral("M"));
    doc.setTextAlign(0);
    doc.textBox(QStringLiteral("abc defgh ijklmnopq\r\nrs"), 0, 0, 5 * m, 2000);
    EXPECT_EQ(test::textList(doc.page(1)), QStringList({"abc", "defgh", "ijklm", "nopq", "rs"}));
    const auto lines = test::texts(doc.page(1));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i]->run.top() - lines[i - 1]->run.top(), doc.linePitch(), 0.01);
    for (const print::Item *line : lines)
        EXPECT_EQ(line->callText, QStringLiteral("abc defgh ijklmnopq\r\nrs"));
}

TEST_F(TextBoxTest, JustifiedLinesFillTheBoxButTheLastOfAParagraph)
{
    print::FontSpec mono;
    mono.name = QStringLiteral("Liberation Mono");
    doc.setFont(mono);
    const double m = doc.textWidth(QStringLiteral("M"));
    doc.setTextAlign(9);
    doc.textBox(QStringLiteral("aa bb cc dd ee"), 0, 0, 9 * m, 2000);
    const auto lines = test::texts(doc.page(1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(lines[0]->wordSpacing, 0);
    EXPECT_NEAR(lines[0]->run.width(), 9 * m, 0.01);
    EXPECT_EQ(lines[1]->wordSpacing, 0);
}

TEST_F(TextBoxTest, OneLineHeightCountsHardLines)
{
    const double h = doc.lineHeight();
    EXPECT_NEAR(doc.textHeight(QStringLiteral("uma")), h, 1e-9);
    EXPECT_NEAR(doc.textHeight(QStringLiteral("uma\r\nduas\rtrês\nquatro")), 3 * doc.linePitch() + h, 1e-9);
    EXPECT_NEAR(doc.textWidth(QStringLiteral("curta\r\numa linha mais longa")),
                doc.textWidth(QStringLiteral("uma linha mais longa")), 1e-9);
}

TEST_F(TextBoxTest, WrappedHeightFollowsTheMarginsFromTheCurrentX)
{
    print::FontSpec mono;
    mono.name = QStringLiteral("Liberation Mono");
    doc.setFont(mono);
    const double m = doc.textWidth(QStringLiteral("M"));
    doc.setMarginLeft(0);
    doc.setCurrentX(0);
    doc.setMarginRight(doc.paperWidth() - 4 * m);
    EXPECT_NEAR(doc.wrappedHeight(QStringLiteral("abcd efgh ij")), 2 * doc.linePitch() + doc.lineHeight(), 1e-6);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page(1).items.empty());
}

class MeasurementTest : public test::TempDirTest {};

TEST_F(MeasurementTest, WidthsAreThoseOfA1440DpiPdf)
{
    print::FontSpec font;
    font.size = 8;
    const QString text = QStringLiteral("Página: 2 / 3 ABCDEFGHIJ");
    QPdfWriter pdf(tempFile(QStringLiteral("m.pdf")));
    pdf.setResolution(1440);
    const QFontMetricsF onPdf(print::TextMeasurer::measuringFont(font), &pdf);
    const double measured = print::TextMeasurer::instance().width(font, text);
    EXPECT_NEAR(measured, onPdf.horizontalAdvance(text), 0.5);
    EXPECT_GT(measured, 1000);
    // Twice the size, twice the width.
    print::FontSpec big = font;
    big.size = 16;
    EXPECT_NEAR(print::TextMeasurer::instance().width(big, text), 2 * measured, 0.02 * measured);
}

// Widths and advances are kept per font once measured: what comes back is
// what the metrics give, for a text measured again after thousands of
// others (more than are kept) as for one measured right after.
TEST_F(MeasurementTest, KnownWidthsAndAdvancesAreThoseOfTheMetrics)
{
    print::FontSpec font;
    font.name = QStringLiteral("Times New Roman");
    font.size = 8;
    print::TextMeasurer &measurer = print::TextMeasurer::instance();
    // Measured as the measurer measures: 1440 dots per inch.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(1440 / 0.0254));
    device.setDotsPerMeterY(qRound(1440 / 0.0254));
    const QFontMetricsF metrics(print::TextMeasurer::measuringFont(font), &device);
    const QString text = QStringLiteral("Cliente número 17, Comércio de Equipamentos Lda");
    const double first = measurer.runWidth(font, text);
    EXPECT_NEAR(first, metrics.horizontalAdvance(text), 1e-9);
    for (int i = 0; i < 40000; ++i)
        measurer.runWidth(font, QStringLiteral("Pólo %1").arg(i));
    EXPECT_EQ(measurer.runWidth(font, text), first);
    EXPECT_NEAR(measurer.runWidth(font, QStringLiteral("Pólo 39999")),
                metrics.horizontalAdvance(QStringLiteral("Pólo 39999")), 1e-9);

    double sum = 0.0;
    for (const QChar ch : text)
        sum += metrics.horizontalAdvance(ch);
    for (int round = 0; round < 2; ++round) {
        const print::TextMeasurer::Advances a = measurer.estimate(font, text, 1e9);
        EXPECT_NEAR(a.total, sum, 1e-9);
        EXPECT_EQ(a.fitting, text.size());
    }
    EXPECT_NEAR(measurer.lineHeight(font), metrics.ascent() + metrics.descent() + metrics.leading(), 1e-9);
    EXPECT_NEAR(measurer.ascent(font), metrics.ascent(), 1e-9);
}

} // namespace text_test
