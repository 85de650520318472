/*
 * Checks the dialog that lets the user pick the default printer, with a fake spooler holding the
 * queues and a fixed catalogue standing beside it. mostra runs a lambda while the dialog is up,
 * returns whether a printer was chosen and unloads the form, so each call starts with a new one.
 * The results are then read from the spooler's default queue and from the settings, where the
 * choice of method persists between two showings.
 */
#include "fake_spooler.h"

#include "platform/app_info.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_fixture.h"
#include "platform/print/printer_catalogue.h"
#include "platform/settings/settings_store.h"
#include "printing/windows/frm_print_dlg.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace wd;
using printing::frmPrintDlg;

namespace {

class FrmPrintDlgTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        // The catalogue's default is written "zeta" while the printer is "Zeta", so a comparison
        // that minds the case would not match them.
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Zeta"), QSizeF(11906, 16838)},
                                                         {QStringLiteral("Alfa"), QSizeF(11906, 16838)}},
            QStringLiteral("zeta")));
    }
    void TearDown() override
    {
        // The alternative method ticked in one test is stored here and would otherwise still be
        // ticked in the next.
        settings::deleteSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"));
        test::FormsTest::TearDown();
        print::setPrinterCatalogue(std::move(m_catalogue));
    }
    // ShowPrinters with `inside` run while the dialog is shown.
    bool mostra(const std::function<void(frmPrintDlg &)> &inside)
    {
        // Registered before ShowPrinters, which shows the dialog and returns only after the lambda
        // has answered it.
        prompts().expectWindow(QStringLiteral("frmPrintDlg"), [&](QWidget &w) {
            auto &d = static_cast<frmPrintDlg &>(w);
            showActive(d);
            inside(d);
        });
        frmPrintDlg &d = forms::global<frmPrintDlg>();
        // The answer is taken before unload(), which discards the form.
        const bool chosen = d.ShowPrinters();
        d.unload();
        return chosen;
    }
    // Three queues are installed, but the name of the second is a single blank, so the dialog
    // lists two.
    test::ScopedFakeSpooler m_spooler{{{QStringLiteral("Zeta"), QStringLiteral("drv"), QStringLiteral("lpt1")},
                                       {QStringLiteral(" "), QStringLiteral("drv"), QStringLiteral("lpt2")},
                                       {QStringLiteral("Alfa"), QStringLiteral("drv"), QStringLiteral("lpt3")}},
                                      QStringLiteral("Zeta")};

private:
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
};

TEST_F(FrmPrintDlgTest, ListsThePrintersSortedAndTheChosenOneBecomesTheDefault)
{
    EXPECT_TRUE(mostra([&](frmPrintDlg &d) {
        // The ASSERT leaves the lambda on a wrong count, before item(0) and the current item are
        // dereferenced.
        ASSERT_EQ(d.lstLista()->count(), 2) << "blank names are skipped";
        EXPECT_EQ(d.lstLista()->item(0)->text(), QStringLiteral("Alfa"));
        EXPECT_EQ(d.lstLista()->currentItem()->text(), QStringLiteral("Zeta")) << "the current printer";
        test::saveScreenshot(d, QStringLiteral("frmprintdlg"));
        d.lstLista()->setCurrentRow(0);
        QTest::mouseClick(d.cmdSelecionar(), Qt::LeftButton);
    }));
    EXPECT_EQ(m_spooler.spooler().defaultQueue(), QStringLiteral("Alfa"));
}

TEST_F(FrmPrintDlgTest, CancelChoosesNothingAndTheAlternativeMethodIsStored)
{
    EXPECT_FALSE(mostra([&](frmPrintDlg &d) {
        d.chkSelecPrinterNovaAPI()->setChecked(true);
        QTest::mouseClick(d.cmdCancelar(), Qt::LeftButton);
    }));
    // Cancelling sets no default, yet the tick is stored all the same and shows up in the next
    // dialog.
    EXPECT_TRUE(m_spooler.spooler().m_defaults.isEmpty());
    EXPECT_EQ(settings::getSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"),
                                   QStringLiteral("AlternativaPrint")),
              QStringLiteral("1"));
    // next time the component sets the default
    EXPECT_TRUE(mostra([&](frmPrintDlg &d) {
        EXPECT_TRUE(d.chkSelecPrinterNovaAPI()->isChecked());
        d.lstLista()->setCurrentRow(0);
        QTest::mouseClick(d.cmdSelecionar(), Qt::LeftButton);
    }));
    EXPECT_EQ(m_spooler.spooler().defaultQueue(), QStringLiteral("Alfa"));
}

TEST_F(FrmPrintDlgTest, OnlyTheUsersPrintersComeFromTheCatalogue)
{
    // The setting is written before the dialog is loaded, so that the list is filled under it.
    settings::saveSetting(appName(), QStringLiteral("frmPrintDlg"), QStringLiteral("ApenasImpressorasUtilizador"),
                          QStringLiteral("1"));
    mostra([&](frmPrintDlg &d) {
        EXPECT_EQ(d.lstLista()->count(), 2);
        QTest::mouseClick(d.cmdCancelar(), Qt::LeftButton);
    });
    settings::deleteSetting(appName(), QStringLiteral("frmPrintDlg"));
}

} // namespace
