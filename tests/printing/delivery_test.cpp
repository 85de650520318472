#include "listing_fixture.h"
#include "platform/forms/constants.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/print_backend.h"
#include "platform/print/text_measurer.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/device/pdf_delivery.h"
#include "printing/device/side_file.h"
#include "printing/windows/wvs_print.h"
#include "support/pdf_tools.h"
#include "support/print_record.h"
#include "support/screenshot.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include "printing/device/private_temp.h"

#include <QDir>

#include <gtest/gtest.h>

namespace delivery_test {

using namespace wd;
using printing::cPrinter;

class DeliveryTest : public test::PrintingTest {
protected:
    void start(cPrinter &p, const QString &screen = QStringLiteral("S"), print::PreviewControl *control = nullptr)
    {
        QString s = screen;
        ASSERT_EQ(p.init(control, QStringLiteral("Listagem de Ocorrências"), 1, s), 0);
    }
    // Three pages with a text each.
    void threePages(cPrinter &p)
    {
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                p.PNP();
            p.L(QStringLiteral("corpo %1").arg(page), 30, 10);
        }
    }
    QTemporaryDir m_dir;
};

// The counters of a finished document, checked inside its modal preview.
TEST_F(DeliveryTest, TheThreePageListingInItsPreview)
{
    cPrinter p;
    start(p);
    ASSERT_TRUE(test::composeListing(p));
    const double mX = p.mX();
    const double mY = p.mY();
    bool looked = false;
    prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
        looked = true;
        const print::PreviewDocument &d = p.VSPrinter()->document();
        ASSERT_EQ(d.pageCount(), 3);
        // Opens on page 1.
        EXPECT_EQ(p.VSPrinter()->previewPage(), 1);
        EXPECT_TRUE(w.isMaximized());
        EXPECT_EQ(p.VSPrinter()->zoomMode(), 4);
        for (int page = 1; page <= 3; ++page) {
            const print::Item *counter = test::findText(d.page(page), QStringLiteral("Página: %1 / 3").arg(page));
            ASSERT_NE(counter, nullptr) << test::dump(d.page(page));
            EXPECT_TRUE(counter->overlay);
            EXPECT_NEAR(test::deviceRun(*counter).right(), mX - 1, 0.01);
            EXPECT_NEAR(test::deviceRun(*counter).bottom(), mY - 5, 0.01);
        }
        const print::Page &two = d.page(2);
        // The foot: the rule at -14, the date at -10 in 8 points, the company at -6 in 7.
        bool rule = false;
        for (const print::Item *line : test::itemsOf(two, print::ItemKind::Line)) {
            if (std::abs(test::mm(line->shape->p1.y() - line->origin.y()) - (mY - 14)) < 0.01) {
                rule = true;
                EXPECT_NEAR(test::mm(line->shape->p1.x() - line->origin.x()), 10, 0.01);
                EXPECT_NEAR(test::mm(line->shape->p2.x() - line->origin.x()), 190, 0.01);
            }
        }
        EXPECT_TRUE(rule);
        const print::Item *date = test::findTextStarting(two, QStringLiteral("Data Emissão : "));
        ASSERT_NE(date, nullptr);
        EXPECT_NEAR(test::deviceRun(*date).bottom(), mY - 10, 0.01);
        EXPECT_EQ(date->font->size, 8);
        EXPECT_TRUE(date->text.endsWith(QLatin1Char(' ')));
        const print::Item *company = test::findTextStarting(two, QStringLiteral("Processado por Computador  -  "));
        ASSERT_NE(company, nullptr);
        EXPECT_NEAR(test::deviceRun(*company).bottom(), mY - 6, 0.01);
        EXPECT_EQ(company->font->size, 7);
        EXPECT_TRUE(company->text.contains(QStringLiteral("Empresa de Demonstração, Lda  /  WPravenor - Quelt, Ldª  (Ver. ")));
        // The side file is on disk while the window is open.
        w.repaint();
        test::settle();
        EXPECT_TRUE(QFile::exists(p.GetFilenameExportExcel()));
        w.hide();
    });
    QString noFile;
    EXPECT_EQ(p.Show(true, 4, true, noFile, {}, {}, {}, false, false), 0);
    EXPECT_TRUE(looked);
    // Gone once the window has closed.
    EXPECT_FALSE(QFile::exists(p.GetFilenameExportExcel()));
    EXPECT_EQ(p.sideFile(), nullptr);
}

// A long document: every page gets its own counter, at the place and with
// the width that text has alone in the font, the last page's too.
TEST_F(DeliveryTest, EveryPageOfALongDocumentHasItsCounterInItsPreview)
{
    constexpr int kPages = 300;
    cPrinter p;
    start(p);
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1)
            p.PNP();
        p.L(QStringLiteral("corpo %1").arg(page), 30, 10);
    }
    const double mX = p.mX();
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(1440 / 0.0254));
    device.setDotsPerMeterY(qRound(1440 / 0.0254));
    bool looked = false;
    prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
        looked = true;
        auto &window = static_cast<printing::WVSPrint &>(w);
        const print::PreviewDocument &d = p.VSPrinter()->document();
        ASSERT_EQ(d.pageCount(), kPages);
        EXPECT_EQ(p.VSPrinter()->previewPage(), 1);
        EXPECT_EQ(window.fraButPag()->title(), QStringLiteral("Página 1 de %1").arg(kPages));
        for (int page = 1; page <= kPages; ++page) {
            const print::Page &one = d.page(page);
            ASSERT_EQ(one.overlay.size(), 1u) << page;
            const print::Item &counter = one.overlay.front();
            const QString text = QStringLiteral("Página: %1 / %2").arg(page).arg(kPages);
            ASSERT_EQ(counter.text, text);
            EXPECT_TRUE(counter.overlay);
            const QFontMetricsF alone(print::TextMeasurer::measuringFont(counter.font.spec()), &device);
            EXPECT_EQ(counter.run.width(), alone.horizontalAdvance(text)) << page;
            EXPECT_NEAR(test::deviceRun(counter).right(), mX - 1, 0.01) << page;
        }
        const print::Item *last = test::findText(d.page(kPages), QStringLiteral("Página: 300 / 300"));
        ASSERT_NE(last, nullptr);
        EXPECT_NE(test::findText(d.page(kPages), QStringLiteral("corpo 300")), nullptr);
        w.hide();
    });
    QString noFile;
    EXPECT_EQ(p.Show(true, 4, true, noFile, {}, {}, {}, false, false), 0);
    EXPECT_TRUE(looked);
}

TEST_F(DeliveryTest, TheThreePageListingToAPdfFile)
{
    cPrinter p;
    start(p);
    ASSERT_TRUE(test::composeListing(p));
    QString path = m_dir.filePath(QStringLiteral("listagem.pdf"));
    EXPECT_EQ(p.Show(true, 4, true, path, {}, {}, {}, false, false), 0);
    ASSERT_EQ(test::pdfPageCount(path), 3);
    const QString two = test::pdfText(path, 2, 2);
    EXPECT_TRUE(two.contains(QStringLiteral("Página: 2 / 3"))) << two.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral("Data Emissão :")));
    EXPECT_TRUE(two.contains(QStringLiteral("Processado por Computador")));
    EXPECT_TRUE(two.contains(QStringLiteral("Listagem de Ocorrências")));
    EXPECT_FALSE(two.contains(QStringLiteral("Página: 3 / 3")));
    EXPECT_EQ(test::pdfTitle(path), QStringLiteral("Listagem de Ocorrências"));
    // Page 1 as a picture, for a person to look at.
    const QString screens = QDir(test::testOutputDir()).filePath(QStringLiteral("screens"));
    QDir().mkpath(screens);
    test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("80"),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                                               QDir(screens).filePath(QStringLiteral("listing_pdf_page1"))});
    EXPECT_TRUE(QFile::exists(QDir(screens).filePath(QStringLiteral("listing_pdf_page1.png"))));
    // Nothing shown, nothing printed; the hidden preview stays loaded.
    EXPECT_TRUE(printed().jobs().isEmpty());
    ASSERT_NE(p.previewWindow(), nullptr);
    EXPECT_FALSE(p.previewWindow()->isVisible());
    EXPECT_EQ(p.VSPrinter()->document().pageCount(), 3);
}

TEST_F(DeliveryTest, PageCounterAtAPlaceOfTheCallersWithItsCaption)
{
    cPrinter p;
    p.PrintPageNumbers_PosX(100);
    p.PrintPageNumbers_PosY(0);
    p.PrintPageNumbers_Caption(QStringLiteral("Folha "));
    start(p);
    threePages(p);
    QString file = m_dir.filePath(QStringLiteral("x.pdf"));
    p.Show(false, 0, true, file, {}, {}, {}, false, false);
    const print::Item *counter = test::findText(p.VSPrinter()->document().page(3), QStringLiteral("Folha 3 / 3"));
    ASSERT_NE(counter, nullptr);
    EXPECT_NEAR(test::deviceRun(*counter).right(), 99, 0.01);
    EXPECT_NEAR(test::deviceRun(*counter).bottom(), 0, 0.01);
}

TEST_F(DeliveryTest, NoCountersWhenNeitherKindIsAsked)
{
    cPrinter p;
    p.PrintPageNumbers(false);
    start(p);
    threePages(p);
    QString file = m_dir.filePath(QStringLiteral("x.pdf"));
    p.Show(false, 0, true, file, {}, {}, {}, false, false);
    for (const print::Page &page : p.VSPrinter()->document().pages())
        EXPECT_EQ(test::itemsOf(page, print::ItemKind::Text).size(), 1u);
}

TEST_F(DeliveryTest, LayoutCountersAtEachPlaceByTheirAlignment)
{
    cPrinter p;
    p.PrintPageNumbers(false);
    start(p);
    threePages(p);
    // Let the error of a missing colour item pass, as the built program does.
    printing::setStepErrorsReachCaller(false);
    QString file = m_dir.filePath(QStringLiteral("x.pdf"));
    p.Show(false, 0, true, file, {}, {}, {}, false, true, QStringLiteral("10<@>100<@>50"),
           QStringLiteral("280<@>280<@>270"), QStringLiteral("30<@>30<@>20"), QStringLiteral("0<@>2<@>3"),
           QStringLiteral("Arial<@>Courier New<@>Arial"), QStringLiteral("9<@>11.5<@>8"),
           QStringLiteral("True<@>0<@>False"), QStringLiteral("False<@>-1<@>False"), QStringLiteral("0<@>0<@>0"),
           QStringLiteral("255"));
    for (int page = 1; page <= 3; ++page) {
        const print::Page &pg = p.VSPrinter()->document().page(page);
        std::vector<const print::Item *> counters;
        for (const print::Item *t : test::texts(pg)) {
            if (t->overlay)
                counters.push_back(t);
        }
        ASSERT_EQ(counters.size(), 2u) << test::dump(pg);
        const QString text = QStringLiteral("%1 / 3").arg(page);
        const print::Item *left = counters[0]->font->name == QStringLiteral("Arial") ? counters[0] : counters[1];
        const print::Item *centred = left == counters[0] ? counters[1] : counters[0];
        EXPECT_EQ(left->text, text);
        EXPECT_NEAR(test::deviceBox(*left).left(), 10, 0.01);
        EXPECT_NEAR(test::deviceBox(*left).width(), 30, 0.01);
        EXPECT_NEAR(test::deviceBox(*left).bottom(), 280, 0.01);
        EXPECT_TRUE(left->font->bold);
        EXPECT_EQ(left->color, 255);
        EXPECT_EQ(centred->text, text);
        EXPECT_NEAR(test::deviceRun(*centred).center().x(), 85, 0.01);
        EXPECT_EQ(centred->font->size, 11.5);
        EXPECT_TRUE(centred->font->italic);
        // No colour item for it: the colour in force stays.
        EXPECT_EQ(centred->color, 255);
    }
    EXPECT_EQ(p.VSPrinter()->previewPage(), 1);
}

struct Route {
    const char *name;
    bool exchange;
    const char *mail;
    bool file;
    const char *screen;
    bool controlGiven;
    bool soEmail;
    // What happened.
    int exchanged, mailed, pdfs, previews, printedJobs;
};

TEST_F(DeliveryTest, ExactlyOneDestinationTheFirstThatApplies)
{
    const Route routes[] = {
        {"exchange first", true, "a@b.pt", true, "S", false, false, 1, 0, 0, 0, 0},
        {"mail before file", false, "a@b.pt", true, "S", false, false, 0, 1, 0, 0, 0},
        {"file", false, "", true, "S", false, false, 0, 0, 1, 0, 0},
        {"own preview", false, "", false, "S", false, false, 0, 0, 0, 1, 0},
        {"preview only for mail", false, "", false, "S", false, true, 0, 0, 0, 0, 0},
        {"printer", false, "", false, "P", false, false, 0, 0, 0, 0, 1},
        {"printer only for mail", false, "", false, "P", false, true, 0, 0, 0, 0, 0},
        {"a control given prints", false, "", false, "S", true, false, 0, 0, 0, 0, 1},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        int exchanged = 0, mailed = 0, previews = 0;
        QString exchangedPath;
        printing::setExchangeHandOver([&](const cPrinter &, const QString &path) {
            ++exchanged;
            exchangedPath = path;
            EXPECT_EQ(test::pdfPageCount(path), 3);
        });
        QString mailedTo, mailedName;
        printing::setPdfMailSender([&](cPrinter &, QString &recipients, QString &name) {
            ++mailed;
            mailedTo = recipients;
            mailedName = name;
            name = QStringLiteral("mudado");
        });
        if (!route.soEmail && QString::fromLatin1(route.screen) == QLatin1String("S") && !route.controlGiven
            && !route.exchange && !*route.mail && !route.file)
            prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
                ++previews;
                w.hide();
            });
        print::PreviewControl control;
        const qsizetype jobsBefore = printed().jobs().size();
        {
            cPrinter p;
            start(p, QString::fromLatin1(route.screen), route.controlGiven ? &control : nullptr);
            threePages(p);
            if (route.exchange)
                p.ListagemToQEM(QStringLiteral("0100"), QStringLiteral("C1"), QStringLiteral("FT"), QStringLiteral("7"),
                                QStringLiteral("05-03-2024"), QStringLiteral("Fatura"), QStringLiteral("C"), false,
                                nullptr, QStringLiteral("Q1"), true);
            QString file = route.file ? m_dir.filePath(QStringLiteral("entrega.pdf")) : QString();
            EXPECT_EQ(p.Show(false, 0, true, file, QString::fromLatin1(route.mail), {}, {}, route.soEmail, false), 0);
            if (route.mailed) {
                EXPECT_EQ(file, QStringLiteral("mudado"));
            }
            if (route.file && !route.mailed && !route.exchange) {
                EXPECT_EQ(test::pdfPageCount(file), 3);
            }
            QFile::remove(file);
        }
        EXPECT_EQ(exchanged, route.exchanged);
        if (exchanged) {
            EXPECT_FALSE(QFile::exists(exchangedPath));
        }
        EXPECT_EQ(mailed, route.mailed);
        if (mailed) {
            EXPECT_EQ(mailedTo, QStringLiteral("a@b.pt"));
            EXPECT_TRUE(mailedName.endsWith(QStringLiteral("entrega.pdf")));
        }
        EXPECT_EQ(previews, route.previews);
        EXPECT_EQ(printed().jobs().size() - jobsBefore, route.printedJobs);
        if (route.printedJobs) {
            EXPECT_EQ(printed().jobs().back().pages.size(), 3u);
        }
    }
}

TEST_F(DeliveryTest, ThePrinterOfTheDeviceGetsThePagesWithoutADialog)
{
    cPrinter p;
    p.DeviceName(QStringLiteral("Impressora X"));
    start(p, QStringLiteral("P"));
    ASSERT_TRUE(test::composeListing(p));
    p.Show(false, 0, true);
    ASSERT_EQ(printed().jobs().size(), 1);
    EXPECT_EQ(printed().jobs()[0].printer, QStringLiteral("Impressora X"));
    EXPECT_EQ(printed().jobs()[0].pages.size(), 3u);
    EXPECT_FALSE(printed().jobs()[0].dialogShown);
    EXPECT_EQ(printed().jobs()[0].docName, QStringLiteral("Listagem de Ocorrências"));
    // The own preview was unloaded.
    ASSERT_NE(p.previewWindow(), nullptr);
    EXPECT_FALSE(p.previewWindow()->isFormLoaded());
}

TEST_F(DeliveryTest, ARealPrinterInPdfModeGetsTheSamePagesAsThePreview)
{
    const QString path = m_dir.filePath(QStringLiteral("impressora.pdf"));
    print::setPrintBackend(std::make_unique<print::QtPrintBackend>([path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }));
    cPrinter p;
    start(p, QStringLiteral("P"));
    ASSERT_TRUE(test::composeListing(p));
    p.Show(false, 0, true);
    EXPECT_EQ(test::pdfPageCount(path), 3);
    EXPECT_TRUE(test::pdfText(path, 3, 3).contains(QStringLiteral("Página: 3 / 3")));
}

TEST_F(DeliveryTest, MailWithoutTheMailPartSaysSo)
{
    cPrinter p;
    start(p);
    threePages(p);
    prompts().expectMessage(QStringLiteral("correio electrónico ainda não está disponível"), forms::vbOK);
    EXPECT_EQ(p.Show(false, 0, true, {}, QStringLiteral("a@b.pt")), 0);
}

// Until the exchange takes documents, its route says so and makes nothing:
// no PDF is written to be thrown away unseen, nothing is shown or printed.
TEST_F(DeliveryTest, TheExchangeRouteWithoutItsHandOverSaysSoAndMakesNothing)
{
    const QDir temporaria(printing::privateTempFolder());
    const QStringList antes = temporaria.entryList(QDir::Files);
    const qsizetype jobsBefore = printed().jobs().size();
    cPrinter p;
    start(p);
    threePages(p);
    p.ListagemToQEM(QStringLiteral("0100"), QStringLiteral("C1"), QStringLiteral("FT"), QStringLiteral("7"),
                    QStringLiteral("05-03-2024"), QStringLiteral("Fatura"), QStringLiteral("C"), false, nullptr,
                    QStringLiteral("Q1"), true);
    prompts().expectMessage(QStringLiteral("O envio de documentos para a troca de dados entre empresas ainda não está "
                                           "disponível nesta versão: o documento não foi enviado."),
                            [](const forms::Prompt &prompt) {
                                EXPECT_EQ(prompt.style & 0x70, forms::vbExclamation);
                                return forms::vbOK;
                            });
    EXPECT_EQ(p.Show(false, 0, true, {}, {}), 0);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_EQ(temporaria.entryList(QDir::Files), antes);
    EXPECT_EQ(printed().jobs().size(), jobsBefore);
}

} // namespace delivery_test
