// The print engine's windows, over a listing printed in a session as the
// listings print theirs.

#include "window_catalogue.h"
#include "window_tour.h"

#include "printing/device/c_printer.h"
#include "printing/listing_fixture.h"
#include "platform/forms/form_registry.h"
#include "printing/windows/frm_imp_vias.h"
#include "printing/windows/frm_print_dlg.h"
#include "printing/windows/wvs_print.h"
#include "printing/windows/wvs_processando.h"

namespace {

using namespace wd;
using test::WindowTour;

// A two-page listing in its modal preview; `inside` runs while it is shown.
void previewListing(WindowTour &tour, const std::function<void(printing::WVSPrint &)> &inside)
{
    tour.logIn(WindowTour::Ana);
    printing::cPrinter p;
    QString screen = QStringLiteral("S");
    ASSERT_EQ(p.init(nullptr, QStringLiteral("Listagem de Ocorrências"), 1, screen), 0);
    ASSERT_TRUE(test::composeListing(p, 60));
    tour.prompts().expectWindow(QStringLiteral("WVSPrint"), [&inside](QWidget &w) {
        inside(static_cast<printing::WVSPrint &>(w));
        if (w.isVisible())
            w.hide();
    });
    p.Show(true, 4, true);
}

// A modal window of the preview: looked at, then closed by its button.
void lookAtPreviewDialog(WindowTour &tour, const test::LookAtWindow &look, int toolbarButton, const char *formName,
                         const char *closer)
{
    previewListing(tour, [&](printing::WVSPrint &preview) {
        tour.prompts().expectWindow(QString::fromLatin1(formName), [&look, closer](QWidget &w) {
            look(w);
            if (auto *b = w.findChild<QPushButton *>(QString::fromLatin1(closer)))
                QTest::mouseClick(b, Qt::LeftButton);
            if (w.isVisible())
                w.hide();
        });
        preview.ToolBarButtonClick(toolbarButton);
    });
}

} // namespace

WD_WINDOW_CASE(WVSPrint, {})
{
    previewListing(tour, [&look](printing::WVSPrint &preview) {
        WindowTour::settle();
        look(preview);
    });
}

WD_WINDOW_CASE(WVSFind, {})
{
    lookAtPreviewDialog(tour, look, 8, "WVSFind", "cmdCancelar");
}

WD_WINDOW_CASE(WVSExportPDF, {})
{
    lookAtPreviewDialog(tour, look, 10, "WVSExportPDF", "cmdCancelar");
}

WD_WINDOW_CASE(WVSProcessando, {})
{
    tour.logIn(WindowTour::Ana);
    printing::cPrinter p;
    QString screen = QStringLiteral("S");
    ASSERT_EQ(p.init(nullptr, QStringLiteral("Diário de Ocorrências de Março"), 1, screen), 0);
    p.L(QStringLiteral("Uma linha"), 30, 10);
    ASSERT_TRUE(p.Wait());
    WindowTour::settle();
    ASSERT_NE(printing::WVSProcessando::loaded(), nullptr);
    look(*printing::WVSProcessando::loaded());
    p.Abort();
}

// The print dialogs, each looked at and left by its Cancel button.
namespace {

template <class Dialog> void lookAndCancel(WindowTour &tour, const test::LookAtWindow &look)
{
    tour.prompts().expectWindow(QString::fromLatin1(Dialog::FormName), [&look](QWidget &w) {
        WindowTour::settle();
        look(w);
        QTest::mouseClick(static_cast<Dialog &>(w).cmdCancelar(), Qt::LeftButton);
        if (w.isVisible())
            w.hide();
    });
}

} // namespace

WD_WINDOW_CASE(frmImpVias, {})
{
    tour.logIn(WindowTour::Ana);
    lookAndCancel<printing::frmImpVias>(tour, look);
    auto &dialog = forms::global<printing::frmImpVias>();
    dialog.Carregar(QStringLiteral("ZZ"), false, QString(), QString(), true, false);
    dialog.unload();
}

WD_WINDOW_CASE(frmPrintDlg, {})
{
    tour.logIn(WindowTour::Ana);
    lookAndCancel<printing::frmPrintDlg>(tour, look);
    auto &dialog = forms::global<printing::frmPrintDlg>();
    dialog.ShowPrinters();
    dialog.unload();
}
