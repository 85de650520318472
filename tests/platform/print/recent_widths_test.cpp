#include "platform/print/text_measurer.h"
#include "support/temp_dir.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace recent_widths_test {

using namespace wd;

class RecentWidthsTest : public test::TempDirTest {
protected:
    RecentWidthsTest() : device(1, 1, QImage::Format_ARGB32)
    {
        font.name = QStringLiteral("Arial");
        font.size = 8;
        device.setDotsPerMeterX(qRound(1440 / 0.0254));
        device.setDotsPerMeterY(qRound(1440 / 0.0254));
    }
    // What the metrics give, as the measurer measures: 1440 dots per inch.
    double metricsWidth(const QString &text)
    {
        return QFontMetricsF(print::TextMeasurer::measuringFont(font), &device).horizontalAdvance(text);
    }
    print::FontSpec font;
    QImage device;
    print::TextMeasurer &measurer = print::TextMeasurer::instance();
};

// The texts measured last are found by their data: a text changed after it
// was measured, in place or to a shorter or longer one, is measured as it
// is now, never given the width it had.
TEST_F(RecentWidthsTest, AChangedTextIsMeasuredAsItIsNow)
{
    QString text = QStringLiteral("iiiiiiii");
    const double narrow = measurer.runWidth(font, text);
    EXPECT_NEAR(narrow, metricsWidth(QStringLiteral("iiiiiiii")), 1e-9);
    text[0] = QLatin1Char('W');
    EXPECT_NEAR(measurer.runWidth(font, text), metricsWidth(QStringLiteral("Wiiiiiii")), 1e-9);
    EXPECT_GT(measurer.runWidth(font, text), narrow);
    text.chop(4);
    EXPECT_NEAR(measurer.runWidth(font, text), metricsWidth(QStringLiteral("Wiii")), 1e-9);
    text.append(QStringLiteral("WWWW"));
    EXPECT_NEAR(measurer.runWidth(font, text), metricsWidth(QStringLiteral("WiiiWWWW")), 1e-9);
    // The same text in another font has that font's width.
    print::FontSpec bold = font;
    bold.bold = true;
    const QFontMetricsF boldMetrics(print::TextMeasurer::measuringFont(bold), &device);
    EXPECT_NEAR(measurer.runWidth(bold, text), boldMetrics.horizontalAdvance(QStringLiteral("WiiiWWWW")), 1e-9);
    EXPECT_NEAR(measurer.runWidth(font, text), metricsWidth(QStringLiteral("WiiiWWWW")), 1e-9);
}

// A text whose string was freed gives no width to the next one.
TEST_F(RecentWidthsTest, ATextMeasuredAfterAFreedOneHasItsOwnWidth)
{
    for (int i = 0; i < 50; ++i) {
        const QString text(6, i % 2 ? QLatin1Char('W') : QLatin1Char('i'));
        EXPECT_NEAR(measurer.runWidth(font, text), metricsWidth(text), 1e-9) << i;
    }
}

// A noted width is what the very string measures next; an equal text in
// another string, or the string once changed, is measured by the metrics.
TEST_F(RecentWidthsTest, ANotedWidthIsThatOfTheVeryString)
{
    QString text = QStringLiteral("Cliente número 17...");
    const double width = measurer.runWidth(font, text);
    measurer.noteRunWidth(font, text, width);
    EXPECT_EQ(measurer.runWidth(font, text), width);
    const QString equal = QStringLiteral("Cliente número ") + QStringLiteral("17...");
    EXPECT_NEAR(measurer.runWidth(font, equal), metricsWidth(equal), 1e-9);
    text.replace(0, 1, QStringLiteral("W"));
    EXPECT_NEAR(measurer.runWidth(font, text), metricsWidth(QStringLiteral("Wliente número 17...")), 1e-9);
}

} // namespace recent_widths_test
