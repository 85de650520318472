#include "platform/forms/constants.h"
#include "platform/print/pdf_converter.h"
#include "platform/print/preview_document.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "print_engine_fixture.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

namespace outputs_test {

using namespace wd;

void compose(print::PreviewDocument &doc)
{
    doc.setDocName(QStringLiteral("Documento de Teste"));
    doc.startDoc();
    doc.textBox(QStringLiteral("Primeira página"), 1500, 1500, 4000, 400);
    doc.line(1500, 2000, 9000, 2000);
    doc.newPage();
    doc.textBox(QStringLiteral("Segunda página"), 1500, 1500, 4000, 400);
    doc.endDoc();
}

class OutputsTest : public test::TempDirTest {
protected:
    void SetUp() override
    {
        test::TempDirTest::SetUp();
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("B"), QSizeF(11906, 16838)},
                                                         {QStringLiteral("A"), QSizeF(12240, 15840)}},
            QStringLiteral("B")));
    }
    void TearDown() override
    {
        print::setPrintBackend(nullptr);
        print::setPrinterCatalogue(std::move(m_catalogue));
    }
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
};

TEST_F(OutputsTest, PdfKeepsPagesTextAndTitle)
{
    print::PreviewDocument doc;
    compose(doc);
    const QString path = tempFile(QStringLiteral("saida.pdf"));
    ASSERT_TRUE(print::PdfConverter().convert(doc, path));
    EXPECT_EQ(test::pdfPageCount(path), 2);
    EXPECT_TRUE(test::pdfText(path, 2, 2).contains(QStringLiteral("Segunda página")));
    EXPECT_FALSE(test::pdfText(path, 2, 2).contains(QStringLiteral("Primeira")));
    EXPECT_EQ(test::pdfTitle(path), QStringLiteral("Documento de Teste"));
    EXPECT_FALSE(print::PdfConverter().convert(doc, tempFile(QStringLiteral("nao/existe/saida.pdf"))));
}

TEST_F(OutputsTest, PrinterNamesInAStableOrderAndBlankPastTheEnd)
{
    const print::PrinterCatalogue &printers = print::printerCatalogue();
    EXPECT_EQ(printers.printerName(0), QStringLiteral("A"));
    EXPECT_EQ(printers.printerName(1), QStringLiteral("B"));
    EXPECT_EQ(printers.printerName(2), QString());
    EXPECT_EQ(printers.printerName(-1), QString());
}

TEST_F(OutputsTest, PrintingGoesToTheDeviceOrTheDefaultPrinter)
{
    auto *recording = new print::RecordingPrintBackend;
    print::setPrintBackend(std::unique_ptr<print::PrintBackend>(recording));
    print::PreviewDocument doc;
    compose(doc);
    ASSERT_TRUE(print::printDocument(doc, false));
    doc.setDeviceName(QStringLiteral("A"));
    ASSERT_TRUE(print::printDocument(doc, false));
    ASSERT_EQ(recording->jobs().size(), 2);
    EXPECT_EQ(recording->jobs()[0].printer, QStringLiteral("B"));
    EXPECT_EQ(recording->jobs()[1].printer, QStringLiteral("A"));
    EXPECT_EQ(recording->jobs()[1].pages.size(), 2u);
    EXPECT_FALSE(recording->jobs()[1].dialogShown);
}

TEST_F(OutputsTest, ARealPrinterInPdfModeGetsTheSamePages)
{
    const QString path = tempFile(QStringLiteral("impressora.pdf"));
    print::setPrintBackend(std::make_unique<print::QtPrintBackend>([path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }));
    print::PreviewDocument doc;
    compose(doc);
    print::printDocument(doc, false);
    EXPECT_EQ(test::pdfPageCount(path), 2);
    EXPECT_TRUE(test::pdfText(path, 1, 1).contains(QStringLiteral("Primeira página")));
}

TEST_F(OutputsTest, APrinterThatCannotStartSaysSoInsteadOfPrintingNothingInSilence)
{
    // A printer whose output cannot be opened (a file in a folder that is not there).
    const QString path = tempFile(QStringLiteral("sem-pasta/impressora.pdf"));
    print::setPrintBackend(std::make_unique<print::QtPrintBackend>([path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }));
    test::ScriptedPrompts prompts;
    prompts.expectMessage(QStringLiteral("Não foi possível imprimir em \"B\": a impressora não está disponível."),
                          forms::vbOK);
    print::PreviewDocument doc;
    compose(doc);
    print::printDocument(doc, false);
    prompts.finish();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace outputs_test
