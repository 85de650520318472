#include "core/ediv/ediv.h"
#include "core/printer/cheque_text.h"
#include "platform/print/page_device.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace cheques_test {

using namespace wd;

TEST(ChequeWords, SplitAtFortyEight)
{
    const QString thirty(30, QLatin1Char('a'));
    EXPECT_EQ(cheques::splitWords(thirty), qMakePair(thirty, QString()));
    // Character 48 a blank: the first line ends with it.
    const QString blankAt48 = QString(47, QLatin1Char('b')) + QLatin1Char(' ') + QString(12, QLatin1Char('c'));
    EXPECT_EQ(cheques::splitWords(blankAt48).first.size(), 48);
    EXPECT_EQ(cheques::splitWords(blankAt48).second, QString(12, QLatin1Char('c')));
    // The last blank before it at 40: 40 characters, then the last 20.
    const QString blankAt40 = QString(39, QLatin1Char('d')) + QLatin1Char(' ') + QString(20, QLatin1Char('e'));
    EXPECT_EQ(cheques::splitWords(blankAt40), qMakePair(blankAt40.left(40), QString(20, QLatin1Char('e'))));
    // No blank at all: everything on line 2.
    const QString solid(60, QLatin1Char('f'));
    EXPECT_EQ(cheques::splitWords(solid), qMakePair(QString(), solid));
}

TEST(ChequeDate, NumbersWithoutLeadingZeros)
{
    EXPECT_EQ(cheques::chequeDate(QStringLiteral("05-03-2024")), QStringLiteral("5   3  2024"));
    EXPECT_EQ(cheques::chequeDate(QStringLiteral("31-12-2025")), QStringLiteral("31   12  2025"));
    EXPECT_EQ(cheques::chequeDate(QStringLiteral("nada")), QString());
}

TEST(PrinterSettings, ListAndUnknownPrinter)
{
    EXPECT_EQ(gEDiv().FillListaPrinterPaperSize(),
              QStringLiteral("9:A4 210x297mm;40:Letter 8.5x12;1:Letter 8.5x11;3:Tabloid 11x17;11:A5 148x210;256:Definido;"));
    qint16 paper = 9;
    EXPECT_FALSE(gEDiv().GetPrinterSettings(QStringLiteral("Impressora Que Nao Existe"), 0, paper));
    EXPECT_EQ(paper, 0);
}

void printCheques(print::PageDevice &device, int copies, const QString &payee = {})
{
    gEDiv().ImpCheques(8.0f, 17.5f, Currency::fromScaled(12345678), 120, 10, QStringLiteral("Lisboa"), 60, 30,
                       QStringLiteral("05-03-2024"), QStringLiteral("100.5"), QStringLiteral("30"), 20, 20, payee, 20,
                       40, qint16(copies), QStringLiteral("Arial"), true, 12, &device);
}

TEST(Cheques, ElementsInOrderAtTheirPlacesPerCopy)
{
    struct Case { int copies; int pages; };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
        print::RecordingPageDevice device;
        printCheques(device, c.copies, QStringLiteral("João Silva"));
        EXPECT_TRUE(device.ended()) << c.copies;
        ASSERT_EQ(device.pages().size(), c.pages) << c.copies;
        for (const auto &page : device.pages()) {
            EXPECT_NEAR(page.sizeMm.width(), 175.0, 0.01);
            EXPECT_NEAR(page.sizeMm.height(), 80.0, 0.01);
            ASSERT_EQ(page.texts.size(), 6);
            EXPECT_EQ(page.texts[0].positionMm, QPointF(120, 10));
            EXPECT_EQ(page.texts[0].text.toStdString(), "      1,234 57");
            EXPECT_EQ(page.texts[0].text.size(), 14);
            EXPECT_EQ(page.texts[1].text, QStringLiteral("Lisboa"));
            EXPECT_EQ(page.texts[2], (print::RecordingPageDevice::Text{QPointF(100.5, 30), QStringLiteral("5   3  2024")}));
            EXPECT_EQ(page.texts[3].text, QStringLiteral("João Silva"));
            EXPECT_EQ(page.texts[4].positionMm, QPointF(20, 20));
            EXPECT_LE(page.texts[4].text.size(), 48);
            EXPECT_EQ(page.texts[5].positionMm, QPointF(20, 25));
            EXPECT_EQ(page.texts, device.pages().first().texts);
        }
    }
}

TEST(Cheques, NoPayeePrintsAnEmptyText)
{
    print::RecordingPageDevice device;
    printCheques(device, 1);
    ASSERT_EQ(device.pages().size(), 1);
    EXPECT_EQ(device.pages()[0].texts[3].text, QString());
}

class ChequesToPdf : public test::TempDirTest {};

TEST_F(ChequesToPdf, ThreeCopiesGiveThreePages)
{
    const QString path = tempFile(QStringLiteral("cheques.pdf"));
    {
        QPdfWriter pdf(path);
        print::PaintedPageDevice device(pdf);
        printCheques(device, 3);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

} // namespace cheques_test
