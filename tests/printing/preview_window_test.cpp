/*
 * Drives the print preview window as a user would, with simulated clicks and keys over a
 * three-page listing, and checks paging, zoom, find, printing, and spreadsheet and PDF export. A
 * test hands the fixture a lambda that runs while the modal preview is open and has to close it
 * before returning. Windows and messages that a click will raise are announced to prompts() before
 * that click, because they are answered while it is still being handled. Results are read back
 * from the recorded print jobs, the list of opened files, the stored settings and the files
 * written to a temporary folder.
 */
#include "core/ediv/ediv.h"
#include "listing_fixture.h"
#include "platform/components/component_registry.h"
#include "platform/forms/constants.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/preview_view.h"
#include "platform/settings/settings_store.h"
#include "platform/app_info.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/wvs_export_pdf.h"
#include "printing/windows/wvs_find.h"
#include "printing/windows/wvs_print.h"
#include "support/pdf_tools.h"
#include "support/print_record.h"
#include "support/screenshot.h"
#include "ui/windows/w_alert1.h"
#include "xlsx_reader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace preview_window_test {

using namespace wd;
using printing::cPrinter;
using printing::WVSPrint;

// Googletest builds a new fixture object per test, so the list of opened files and the temporary
// folder start empty each time. Settings do not live in this object, so tests that depend on the
// stored export folder set or delete it first.
class PreviewWindowTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the hooks installed here live
        // wholly inside its lifetime.
        test::PrintingTest::SetUp();
        ui::installAlertWindow();
        // Exported files are noted in a list instead of being opened on the desktop. The lambda
        // keeps a pointer to this fixture, so it must not outlive it.
        printing::setExportedFileOpener([this](const QString &path) { opened << path; });
    }
    void TearDown() override
    {
        // Drops the lambda that points at this fixture before the object is destroyed; a later
        // export would otherwise write into a dead list.
        printing::setExportedFileOpener({});
        gEDiv().setAlertWindow({});
        test::PrintingTest::TearDown();
    }
    // The three-page listing shown in its modal preview, where `drive`
    // works as a person would; the window must be closed at the end.
    void preview(const std::function<void(WVSPrint &)> &drive)
    {
        cPrinter p;
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Listagem de Ocorrências"), 1, screen), 0);
        ASSERT_TRUE(test::composeListing(p));
        bool shown = false;
        // Registered before Show, which does not come back until the modal window is closed.
        // Capturing locals by reference works because the handler runs while this function is
        // still on the stack.
        prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
            shown = true;
            auto &window = static_cast<WVSPrint &>(w);
            showActive(window);
            drive(window);
            // An ASSERT that fails inside the drive lambda returns from that lambda alone, so this
            // point is still reached with the window open. Hiding it lets Show return, and the
            // test ends with a failure instead of hanging.
            if (window.isVisible()) {
                ADD_FAILURE() << "the preview was left open";
                window.hide();
            }
        });
        p.Show(true, 4, true);
        // Without this, a preview that never opened would skip every check in the lambda and the
        // test would pass.
        EXPECT_TRUE(shown);
    }
    static void click(QAbstractButton *button)
    {
        // A disabled button swallows mouse clicks, so this reports the real cause instead of a
        // puzzling failure later. The ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        // On its box (a stretched option or check box has room right of its text).
        const QPoint at = button->isCheckable() && !qobject_cast<QPushButton *>(button)
            ? QPoint(std::min(button->width() / 2, 8), button->height() / 2)
            : button->rect().center();
        // For a check box 200 wide and 20 high the click lands at (8, 10); for one 12 wide and 12
        // high, at (6, 6). Push buttons are clicked in the centre even when checkable.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Clicks a toolbar button by its number. In these tests 2 closes the preview, 4 prints through
    // the dialog, 6 prints directly, 8 opens Find, 10 exports a PDF, 12 a spreadsheet under a
    // chosen name, and 14 a spreadsheet without page heads and feet.
    static void clickToolbar(WVSPrint &w, int number)
    {
        // The numbered entry is an action; the widget to click is the one the toolbar made for it.
        // The cast gives null when there is no such tool button, and the check below stops before
        // the click.
        auto *button = qobject_cast<QToolButton *>(w.ToolBar()->widgetForAction(w.toolbarButton(number)));
        ASSERT_NE(button, nullptr) << number;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A Save dialog answered with a path (or cancelled with an empty one).
    void answerSave(const QString &dialogName, const QString &path)
    {
        // The path is captured by value because the handler runs after this helper has returned.
        prompts().expectWindow(dialogName, [path](QWidget &w) {
            auto &dialog = static_cast<QFileDialog &>(w);
            if (path.isEmpty()) {
                dialog.reject();
                return;
            }
            // Typed into the name box, as a person does.
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // The name box is a child of Qt's own file dialog; a native system dialog has no such
            // widget and would end here.
            ASSERT_NE(name, nullptr);
            name->setText(path);
            // QFileDialog makes done() protected, so it is called through the base class, and
            // virtual dispatch still reaches the file dialog's version. Going straight to done()
            // skips the checks in accept(), so paths that cannot be written also reach the export
            // code.
            static_cast<QDialog &>(dialog).done(QDialog::Accepted);
        });
    }
    // Paths passed to the exported-file opener, in the order they arrived.
    QStringList opened;
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(PreviewWindowTest, PagingButtonsAndTheirLabel)
{
    preview([&](WVSPrint &w) {
        struct Step {
            QPushButton *button;
            int page;
        };
        EXPECT_EQ(w.fraButPag()->title(), QStringLiteral("Página 1 de 3"));
        EXPECT_FALSE(w.cmdFirst()->isEnabled());
        EXPECT_FALSE(w.cmdPrev()->isEnabled());
        EXPECT_TRUE(w.cmdNext()->isEnabled());
        EXPECT_TRUE(w.cmdLast()->isEnabled());
        // Walks the pages 1, 2, 3, 2, 1, 3. The order matters because click() demands an enabled
        // button: Next works on pages 1 and 2, and Previous and First are pressed on pages 3 and
        // 2.
        for (const Step &s : {Step{w.cmdNext(), 2}, Step{w.cmdNext(), 3}, Step{w.cmdPrev(), 2}, Step{w.cmdFirst(), 1},
                              Step{w.cmdLast(), 3}}) {
            click(s.button);
            EXPECT_EQ(w.VP()->previewPage(), s.page);
            EXPECT_EQ(w.fraButPag()->title(), QStringLiteral("Página %1 de 3").arg(s.page));
            EXPECT_EQ(w.cmdFirst()->isEnabled(), s.page != 1);
            EXPECT_EQ(w.cmdPrev()->isEnabled(), s.page != 1);
            EXPECT_EQ(w.cmdNext()->isEnabled(), s.page != 3);
            EXPECT_EQ(w.cmdLast()->isEnabled(), s.page != 3);
            // Paging keeps the zoom.
            EXPECT_EQ(w.VP()->zoomMode(), 4);
        }
        // The loop ends on page 3, where First is enabled; the screenshot is then taken from page
        // 1.
        click(w.cmdFirst());
        test::saveScreenshot(w, QStringLiteral("wvsprint_listing"));
        QTest::keyClick(w.cmbZoom(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(PreviewWindowTest, ZoomListBothWaysAndKeys)
{
    preview([&](WVSPrint &w) {
        QComboBox *zoom = w.cmbZoom();
        // Shown maximised with zoom 4: "Tamanho Real".
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Tamanho Real"));
        focusOn(zoom);
        // The list runs against the mode numbers: going up from "Tamanho Real" gives modes 1, 2
        // and 3, ending at "Página Inteira".
        QTest::keyClick(zoom, Qt::Key_Up);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Red. Várias Pags."));
        EXPECT_EQ(w.VP()->zoomMode(), 1);
        QTest::keyClick(zoom, Qt::Key_Up);
        EXPECT_EQ(w.VP()->zoomMode(), 2);
        QTest::keyClick(zoom, Qt::Key_Up);
        EXPECT_EQ(w.VP()->zoomMode(), 3);
        // A letter is the window's: the list stays where it is.
        QTest::keyClick(zoom, 't');
        // A plain combo box selects by first letter, so t would pick "Tamanho Real" and D "Duas
        // Páginas". Staying on "Página Inteira" with mode 3 shows that neither key reached the
        // list's own search.
        QTest::keyClick(zoom, 'D');
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Página Inteira"));
        EXPECT_EQ(w.VP()->zoomMode(), 3);
        // The control's own zoom shows in the list, and changes nothing back.
        w.VP()->setZoomMode(2);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Duas Páginas"));
        // A free percentage is mode 0 and also shows as "Tamanho Real", the text seen earlier for
        // mode 4. If that selection were applied back to the control, the 137 would be lost.
        w.VP()->setZoomFactor(137);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Tamanho Real"));
        EXPECT_EQ(w.VP()->zoomMode(), 0);
        // Printing with Ctrl+I (Tab prints nothing).
        QTest::keyClick(zoom, Qt::Key_Tab);
        EXPECT_TRUE(printed().jobs().isEmpty());
        QTest::keyClick(zoom, Qt::Key_I, Qt::ControlModifier);
        ASSERT_EQ(printed().jobs().size(), 1);
        EXPECT_EQ(printed().jobs()[0].pages.size(), 3u);
        EXPECT_EQ(printed().jobs()[0].printer, QStringLiteral("Impressora Teste"));
        // Printing must leave the user's zoom as it was.
        EXPECT_NEAR(w.VP()->zoomFactor(), 137, 0.01);
        QTest::keyClick(zoom, Qt::Key_Escape);
    });
}

TEST_F(PreviewWindowTest, FindMarksTheHitOnItsPageAndSaysWhenThereIsNoMore)
{
    preview([&](WVSPrint &w) {
        bool found = false;
        // This handler is nested in the preview's own: it runs when Ctrl+P further down opens the
        // Find window.
        prompts().expectWindow(QStringLiteral("WVSFind"), [&](QWidget &f) {
            auto &find = static_cast<printing::WVSFind &>(f);
            showActive(find);
            // The range proposed covers the whole listing, pages 1 to 3.
            EXPECT_EQ(find.txtPagIni()->text(), QStringLiteral("1"));
            EXPECT_EQ(find.txtPagFim()->text(), QStringLiteral("3"));
            test::saveScreenshot(find, QStringLiteral("wvsfind"));
            // Part of the page counter "Página: 2 / 3", so the match is on page 2 and a search
            // starting at page 1 has to move on.
            typeText(find.txtTexto(), QStringLiteral("Página: 2"));
            click(find.chkMarca());
            QTest::keyClick(find.txtTexto(), Qt::Key_Return);
            // The start page jumped to the page of the hit.
            EXPECT_EQ(find.txtPagIni()->text(), QStringLiteral("2"));
            EXPECT_EQ(w.VP()->previewPage(), 2);
            EXPECT_EQ(w.fraButPag()->title(), QStringLiteral("Página 2 de 3"));
            const print::Page &two = w.VP()->document().page(2);
            // The mark is the newest item, so it is looked for at the end of the page's overlay
            // list.
            const print::Item &mark = two.overlay.back();
            EXPECT_EQ(mark.kind, print::ItemKind::Rectangle);
            EXPECT_TRUE(mark.overlay);
            EXPECT_EQ(mark.shape->pen.color, 255);
            EXPECT_EQ(mark.shape->brush.style, 1);
            const print::Item *counter = test::findText(two, QStringLiteral("Página: 2 / 3"));
            ASSERT_NE(counter, nullptr);
            // Left and bottom edges tie the rectangle to the text it marks; width and height are
            // not compared.
            EXPECT_NEAR(mark.box.left(), counter->run.left(), 0.01);
            EXPECT_NEAR(mark.box.bottom(), counter->run.bottom(), 0.01);
            // The counter is still there under the mark.
            EXPECT_TRUE(counter->overlay);
            const QRectF scrolled = w.VP()->view().lastScrollRequest();
            // The view is asked to scroll to 1000 units below the hit: a text ending at 15000
            // gives a request ending at 16000.
            EXPECT_NEAR(scrolled.bottom(), counter->run.bottom() + 1000, 0.01);
            found = true;
            // The second Return searches on from the hit. No later page holds the text, so the end
            // message comes up and must be expected beforehand.
            prompts().expectMessage(QStringLiteral("Fim de Pesquisa!"), forms::vbOK);
            QTest::keyClick(find.txtTexto(), Qt::Key_Return);
            QTest::keyClick(find.txtTexto(), Qt::Key_Escape);
            EXPECT_FALSE(find.isVisible());
        });
        QTest::keyClick(w.cmbZoom(), Qt::Key_P, Qt::ControlModifier);
        // The flag is set after the ASSERT on the counter, so it stays false if the Find window
        // never opened or the counter was missing.
        EXPECT_TRUE(found);
        QTest::keyClick(w.cmbZoom(), Qt::Key_Escape);
    });
}

TEST_F(PreviewWindowTest, APageFieldThatIsNoNumberBecomesOne)
{
    preview([&](WVSPrint &w) {
        prompts().expectWindow(QStringLiteral("WVSFind"), [&](QWidget &f) {
            auto &find = static_cast<printing::WVSFind &>(f);
            showActive(find);
            focusOn(find.txtPagFim());
            // The field starts with the last page, 3; clearing it leaves "x" as the whole text.
            find.txtPagFim()->clear();
            typeText(find.txtPagFim(), QStringLiteral("x"));
            // Leaving the field triggers the check. The bad text becomes "1" and the focus goes
            // back to the field, so the user sees what was changed.
            focusOn(find.txtTexto());
            test::settle();
            EXPECT_EQ(find.txtPagFim()->text(), QStringLiteral("1"));
            EXPECT_EQ(QApplication::focusWidget(), find.txtPagFim());
            click(find.cmdCancelar());
        });
        clickToolbar(w, 8);
        clickToolbar(w, 2);
    });
}

TEST_F(PreviewWindowTest, PrintButtons)
{
    preview([&](WVSPrint &w) {
        // A rejected print dialog must leave no job and keep the preview open.
        prompts().expectWindow(QStringLiteral("dlgImpressao"), [](QWidget &d) { static_cast<QDialog &>(d).reject(); });
        clickToolbar(w, 4);
        EXPECT_TRUE(printed().jobs().isEmpty());
        EXPECT_TRUE(w.VP()->isVisible());
        // Announced again because the dialog is opened a second time, now by Ctrl+S, which takes
        // the same route as button 4.
        prompts().expectWindow(QStringLiteral("dlgImpressao"), [](QWidget &d) { static_cast<QDialog &>(d).done(QDialog::Accepted); });
        QTest::keyClick(w.cmbZoom(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(printed().jobs().size(), 1);
        EXPECT_TRUE(printed().jobs()[0].dialogShown);
        clickToolbar(w, 6);
        ASSERT_EQ(printed().jobs().size(), 2);
        // Jobs pile up over the test, so the direct print is the second entry. It covers the three
        // pages without showing the dialog.
        EXPECT_FALSE(printed().jobs()[1].dialogShown);
        EXPECT_EQ(printed().jobs()[1].pages.size(), 3u);
        clickToolbar(w, 2);
    });
}

TEST_F(PreviewWindowTest, SpreadsheetExportReadBack)
{
    const QString path = dir.filePath(QStringLiteral("listagem"));
    preview([&](WVSPrint &w) {
        // The name is given without an extension, and the export adds it: "listagem" becomes
        // "listagem.xlsx" in the message, on disk and in the opened list.
        answerSave(QStringLiteral("digFile"), path);
        prompts().expectMessage(QStringLiteral("Exportação Terminada!\r") + path + QStringLiteral(".xlsx"), forms::vbOK);
        // Answering "Sim" is what sends the file to the opener, checked after the preview closes.
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Sim"));
        clickToolbar(w, 12);
        clickToolbar(w, 2);
    });
    const QString file = path + QStringLiteral(".xlsx");
    EXPECT_EQ(opened, QStringList({file}));
    const test::XlsxSheet sheet = test::readXlsx(file);
    ASSERT_TRUE(sheet.read);
    EXPECT_EQ(sheet.name, QStringLiteral("listagem"));
    // The first row of the listing: code, description, amount, date in their columns.
    const int first = sheet.rowWith(QStringLiteral("OC00001"));
    // rowWith gives 0 for a text that is not in the sheet, so a found row is above 0.
    ASSERT_GT(first, 0);
    const auto row = sheet.row(first);
    ASSERT_EQ(row.size(), 4) << row.keys().join(',').toStdString();
    // Columns are taken from the cells the row really has, so the test does not depend on fixed
    // column letters.
    const QStringList columns = row.keys();
    EXPECT_EQ(row.value(columns[0]).text, QStringLiteral("OC00001"));
    EXPECT_TRUE(row.value(columns[1]).text.startsWith(QStringLiteral("Intervenção no pólo 1 ")));
    // Type "n" marks a numeric cell: amounts and dates must arrive as numbers with a format, not
    // as text that looks like them.
    EXPECT_EQ(row.value(columns[2]).type, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(row.value(columns[2]).text.toDouble(), 1001.01);
    EXPECT_EQ(sheet.numberFormats.value(row.value(columns[2]).style), QStringLiteral("#,##0.00"));
    EXPECT_EQ(row.value(columns[3]).type, QStringLiteral("n"));
    // Dates are stored as day serials: 1 January 2024 is 45292, and adding 31 + 29 + 1 days gives
    // 45353.
    EXPECT_EQ(row.value(columns[3]).text.toInt(), 45353); // 02-03-2024
    EXPECT_EQ(sheet.numberFormats.value(row.value(columns[3]).style), QStringLiteral("dd-mm-yyyy"));
    // The column titles above in the same columns.
    const auto titles = sheet.row(sheet.rowWith(QStringLiteral("Código")));
    EXPECT_EQ(titles.value(columns[0]).text, QStringLiteral("Código"));
    EXPECT_EQ(titles.value(columns[2]).text, QStringLiteral("Valor"));
    EXPECT_EQ(titles.value(columns[3]).text, QStringLiteral("Data"));
    // Lines are not cells; the page foot is there.
    EXPECT_GT(sheet.rowWith(QStringLiteral("Página: 3 / 3")), 0);
}

TEST_F(PreviewWindowTest, SpreadsheetExportCancelledUnregisteredOrFailing)
{
    // A plain file sits where the path "ficheiro/dentro.xlsx" needs a folder, so creating the
    // target fails whatever rights the user running the tests has.
    QFile blocker(dir.filePath(QStringLiteral("ficheiro")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    preview([&](WVSPrint &w) {
        // Cancel says nothing.
        answerSave(QStringLiteral("digFile"), QString());
        clickToolbar(w, 12);
        // A target that cannot be written: the error box alone.
        answerSave(QStringLiteral("digFile"), dir.filePath(QStringLiteral("ficheiro/dentro.xlsx")));
        prompts().expectMessage(QStringLiteral("Ocorreu um erro ao tentar converter a listagem!\r75 - "), forms::vbOK);
        clickToolbar(w, 12);
        // A folder as the name: the error box, and the window stays.
        answerSave(QStringLiteral("digFile"), dir.path() + QStringLiteral("/.xlsx"));
        prompts().expectMessage(QStringLiteral("52 - Nome ou número de ficheiro incorrecto"), forms::vbOK);
        clickToolbar(w, 12);
        EXPECT_TRUE(w.isVisible());
        // Not installed.
        components::ComponentRegistry::instance().remove(printing::kPrinter2XlsProgId);
        // The Save dialog comes before the check for the component, so it needs an answer here
        // too. This step follows the others because they need the component registered.
        answerSave(QStringLiteral("digFile"), dir.filePath(QStringLiteral("x.xlsx")));
        prompts().expectMessage(
            QStringLiteral("O suporte de exportação para EXCEL não se encontra devidamente instalado!"), forms::vbOK);
        clickToolbar(w, 12);
        prompts().expectMessage(
            QStringLiteral("O suporte de exportação para EXCEL não se encontra devidamente instalado!"), forms::vbOK);
        // This export asks for no file name, so the message is all there is to expect.
        clickToolbar(w, 14);
        clickToolbar(w, 2);
    });
    // Looks through all recorded prompts, so a success message after any of the failed attempts is
    // caught.
    for (const auto &record : prompts().records())
        EXPECT_FALSE(record.text.startsWith(QStringLiteral("Exportação Terminada!"))) << record.text.toStdString();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PreviewWindowTest, SpreadsheetWithoutHeaderAndFooterOpensOnlyOnSim)
{
    // Choice 1 selects row 0 of the alert and choice 2 row 1; only the second opens the file.
    for (const int choice : {1, 2}) {
        // Both passes share one fixture, so the list from the first must not count in the second.
        opened.clear();
        preview([&](WVSPrint &w) {
            prompts().expectWindow(QStringLiteral("WAlert1"), [choice](QWidget &a) {
                auto &alert = static_cast<ui::WAlert1 &>(a);
                EXPECT_EQ(alert.List1()->count(), 2);
                alert.List1()->setCurrentRow(choice - 1);
                QTest::mouseClick(alert.GravarG(), Qt::LeftButton);
            });
            clickToolbar(w, 14);
            clickToolbar(w, 2);
        });
        ASSERT_EQ(opened.size(), choice == 2 ? 1 : 0);
        if (choice == 2) {
            // No name was chosen by the user, so the path is known only from what the opener
            // received.
            const test::XlsxSheet sheet = test::readXlsx(opened.first());
            ASSERT_TRUE(sheet.read);
            // The sheet is named after the listing's title here, whereas the export under a chosen
            // name uses the file name.
            EXPECT_EQ(sheet.name, QStringLiteral("Listagem de Ocorrências"));
            // No foot, no page counters, the column titles once.
            EXPECT_EQ(sheet.rowWith(QStringLiteral("Página: 1 / 3")), 0);
            EXPECT_EQ(sheet.rowWith(QStringLiteral("Processado por Computador")), 0);
            int titles = 0;
            for (const auto &cell : sheet.cells)
                titles += cell.text == QStringLiteral("Código");
            EXPECT_EQ(titles, 1);
            // A row from further down is still present, so removing heads and feet has not cut the
            // listing itself.
            EXPECT_GT(sheet.rowWith(QStringLiteral("OC00110")), 0);
        }
    }
}

TEST_F(PreviewWindowTest, PdfExportToDisk)
{
    // A folder stored earlier would change the proposed path. With none stored, only the end of
    // the path is checked, since the default folder depends on the machine.
    settings::deleteSetting(appName(), QStringLiteral("Exporta"));
    const QString target = dir.filePath(QStringLiteral("exportado.pdf"));
    preview([&](WVSPrint &w) {
        prompts().expectWindow(QStringLiteral("WVSExportPDF"), [&](QWidget &d) {
            auto &dialog = static_cast<printing::WVSExportPDF &>(d);
            showActive(dialog);
            EXPECT_TRUE(dialog.lblPath()->text().endsWith(QStringLiteral("/Listagem de Ocorrências.pdf")));
            EXPECT_TRUE(dialog.optDisco()->isChecked());
            EXPECT_FALSE(dialog.txtMail()->isEnabled());
            // Asked relative to the dialog, so the answer reflects the box's own hidden state and
            // not whether the dialog is on screen.
            EXPECT_FALSE(dialog.chkEnviarQEM()->isVisibleTo(&dialog));
            test::saveScreenshot(dialog, QStringLiteral("wvsexportpdf"));
            // Esc on the disk option does nothing.
            focusOn(dialog.optDisco());
            QTest::keyClick(dialog.optDisco(), Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible());
            answerSave(QStringLiteral("digFiles"), target);
            click(dialog.cmdPath());
            EXPECT_EQ(dialog.lblPath()->text(), target);
            prompts().expectMessage(QStringLiteral("Exportação Terminada!"), forms::vbOK);
            click(dialog.cmdExportar());
            // A successful export closes the dialog by itself.
            EXPECT_FALSE(dialog.isVisible());
        });
        clickToolbar(w, 10);
        clickToolbar(w, 2);
    });
    EXPECT_EQ(test::pdfPageCount(target), 3);
    // The folder is stored when the dialog closes.
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("Exporta"), QStringLiteral("ExportaPDF")),
              dir.path() + QLatin1Char('/'));
}

TEST_F(PreviewWindowTest, ALongFolderWidensThePdfDialogInsteadOfCuttingThePath)
{
    // The folder is never created: the dialog only shows the proposed path and is cancelled, so
    // nothing is written there.
    const QString folder = dir.path() + QStringLiteral("/uma pasta de exportação comprida/");
    settings::saveSetting(appName(), QStringLiteral("Exporta"), QStringLiteral("ExportaPDF"), folder);
    int ordinaryWidth = 0;
    {
        // Measured on a dialog that is never shown, and destroyed with this block, to give the
        // width before any widening for the path.
        printing::WVSExportPDF fresh;
        ordinaryWidth = fresh.width();
    }
    preview([&](WVSPrint &w) {
        prompts().expectWindow(QStringLiteral("WVSExportPDF"), [&](QWidget &d) {
            auto &dialog = static_cast<printing::WVSExportPDF &>(d);
            showActive(dialog);
            QLabel &path = *dialog.lblPath();
            EXPECT_EQ(path.text(), folder + QStringLiteral("Listagem de Ocorrências.pdf"));
            EXPECT_GT(dialog.width(), ordinaryWidth);
            EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
            // The label's inner width must hold the full text: a path measuring 620 pixels needs
            // at least 620, while the line above keeps the dialog within the screen.
            EXPECT_GE(path.contentsRect().width(), path.fontMetrics().horizontalAdvance(path.text()));
            click(dialog.cmdCancelar());
        });
        clickToolbar(w, 10);
        clickToolbar(w, 2);
    });
}

TEST_F(PreviewWindowTest, PdfExportCancelledSaveAndAnUnwritableFolder)
{
    // The closing slash matters because the file name is appended directly to the stored folder.
    settings::saveSetting(appName(), QStringLiteral("Exporta"), QStringLiteral("ExportaPDF"), dir.path() + QLatin1Char('/'));
    QFile blocker(dir.filePath(QStringLiteral("ficheiro")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    preview([&](WVSPrint &w) {
        // A cancelled Save dialog leaves the bare name: it goes into the folder proposed.
        prompts().expectWindow(QStringLiteral("WVSExportPDF"), [&](QWidget &d) {
            auto &dialog = static_cast<printing::WVSExportPDF &>(d);
            EXPECT_EQ(dialog.lblPath()->text(), dir.filePath(QStringLiteral("Listagem de Ocorrências.pdf")));
            answerSave(QStringLiteral("digFiles"), QString());
            click(dialog.cmdPath());
            EXPECT_EQ(dialog.lblPath()->text(), QStringLiteral("Listagem de Ocorrências.pdf"));
            prompts().expectMessage(QStringLiteral("Exportação Terminada!"), forms::vbOK);
            click(dialog.cmdExportar());
        });
        clickToolbar(w, 10);
        // Reading the file from the stored folder proves that the bare name was not written to the
        // working directory.
        EXPECT_EQ(test::pdfPageCount(dir.filePath(QStringLiteral("Listagem de Ocorrências.pdf"))), 3);
        // A folder that cannot be written: the new message with the path.
        const QString bad = dir.filePath(QStringLiteral("ficheiro/x.pdf"));
        prompts().expectWindow(QStringLiteral("WVSExportPDF"), [&](QWidget &d) {
            auto &dialog = static_cast<printing::WVSExportPDF &>(d);
            answerSave(QStringLiteral("digFiles"), bad);
            click(dialog.cmdPath());
            prompts().expectMessage(QStringLiteral("Não foi possível criar o ficheiro PDF!\r") + bad, forms::vbOK);
            click(dialog.cmdExportar());
        });
        clickToolbar(w, 10);
        // An empty destination is refused and the dialog stays.
        prompts().expectWindow(QStringLiteral("WVSExportPDF"), [&](QWidget &d) {
            auto &dialog = static_cast<printing::WVSExportPDF &>(d);
            // Choosing mail swaps the inputs: the address field becomes usable and the path button
            // is disabled.
            click(dialog.optMail());
            EXPECT_TRUE(dialog.txtMail()->isEnabled());
            EXPECT_FALSE(dialog.cmdPath()->isEnabled());
            dialog.txtMail()->clear();
            prompts().expectMessage(QStringLiteral("Não pode Exportar Sem Indicar o Destinatário!"), forms::vbOK);
            click(dialog.cmdExportar());
            EXPECT_TRUE(dialog.isVisible());
            // A refused export does not close the dialog, so it has to be cancelled before the
            // preview can go on.
            click(dialog.cmdCancelar());
        });
        clickToolbar(w, 10);
        clickToolbar(w, 2);
    });
    // The PDF the device makes itself never touches the stored folder.
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("Exporta"), QStringLiteral("ExportaPDF")),
              dir.filePath(QStringLiteral("ficheiro")) + QLatin1Char('/'));
    cPrinter p;
    QString screen = QStringLiteral("S");
    ASSERT_EQ(p.init(nullptr, QStringLiteral("Outro"), 1, screen), 0);
    QString own = dir.filePath(QStringLiteral("proprio.pdf"));
    // With the first argument false there is no preview, and the PDF goes straight to the given
    // path. Nothing was composed on this device, and the file still has one page.
    p.Show(false, 0, true, own);
    EXPECT_EQ(test::pdfPageCount(own), 1);
    // The same value as before the direct PDF, although that file went to a different folder.
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("Exporta"), QStringLiteral("ExportaPDF")),
              dir.filePath(QStringLiteral("ficheiro")) + QLatin1Char('/'));
}

} // namespace preview_window_test
