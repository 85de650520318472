#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/twips.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"

#include <gtest/gtest.h>

namespace cut_memo_test {

using namespace wd;
using printing::cPrinter;

class CutMemoTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        test::PrintingTest::SetUp();
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Cortes"), 1, screen), 0);
    }
    print::PreviewDocument &doc() { return p.VSPrinter()->document(); }
    // What a cell of that width prints of the text.
    QString cut(const QString &text, double widthMm, bool dots = true)
    {
        p.L(text, 30, 10, widthMm, {}, false, dots);
        return doc().page(doc().currentPage()).items.back().callText;
    }
    cPrinter p;
};

// A text cut again to the same width comes to what it came to the first
// time in that font, and to each font's own cut in another font, the dots
// asked for or not.
TEST_F(CutMemoTest, ACutIsTheFontsOwnEveryTime)
{
    const QString text = QStringLiteral("Cliente número 17, Comércio de Equipamentos Lda");
    p.PFont(QStringLiteral("Liberation Mono"), 10.0);
    const double m = p.WidthOfString(QStringLiteral("M"));
    const QString mono = cut(text, 10 * m);
    EXPECT_EQ(mono, QStringLiteral("Cliente..."));
    EXPECT_EQ(cut(text, 10 * m, false), QStringLiteral("Cliente nú"));
    // The longest beginning that fits in the current font, with its dots.
    auto longestThatFits = [&](const QString &cutText) {
        const qsizetype kept = cutText.size() - 3;
        const double room = print::mmToTwips(10 * m) + print::kFitTolerance;
        return cutText.endsWith(QStringLiteral("...")) && doc().textWidth(cutText) <= room
               && doc().textWidth(text.left(kept + 1) + QStringLiteral("...")) > room;
    };
    p.PFont(QStringLiteral("Arial"), 8.0);
    const QString arial = cut(text, 10 * m);
    EXPECT_NE(arial, mono);
    EXPECT_TRUE(longestThatFits(arial)) << arial.toStdString();
    // Bold is another font.
    p.PFont(QStringLiteral("Arial"), 8.0, true);
    const QString bold = cut(text, 10 * m);
    EXPECT_TRUE(longestThatFits(bold)) << bold.toStdString();
    p.PFont(QStringLiteral("Arial"), 8.0, false);
    EXPECT_EQ(cut(text, 10 * m), arial);
    p.PFont(QStringLiteral("Liberation Mono"), 10.0, false);
    EXPECT_EQ(cut(text, 10 * m), mono);
    // A text that fits comes back whole.
    EXPECT_EQ(cut(QStringLiteral("Cliente"), 10 * m), QStringLiteral("Cliente"));
}

} // namespace cut_memo_test
