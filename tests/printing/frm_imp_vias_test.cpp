/*
 * Drives the dialog that asks for copies, layout and currency before a document is printed, using
 * simulated clicks and typing. The fixture seeds document type FT, three layouts, two currencies
 * and two printers. A test passes carrega a lambda, which runs while the dialog is up, and gets
 * the same shared form back. The fields are then read from the hidden form before unload(), and
 * the stored settings after it. Changes of the default printer are watched in the spooler
 * inherited from the base fixture.
 */
#include "jobs/print_job_fixture.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/print/printer_catalogue.h"
#include "printing/windows/frm_imp_vias.h"
#include "rules/ravo/ravo.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace wd;
using namespace wd::test;
using printing::frmImpVias;

namespace {

const QString kLayoutInexistente = QStringLiteral("Tipo de Documento inexistente ou não se aplica a esta situação");

class FrmImpViasTest : public PrintJobTest {
protected:
    void SetUp() override
    {
        PrintJobTest::SetUp();
        // setPrinterCatalogue returns the catalogue it replaces, which is kept so that TearDown
        // can put it back. Q is the default although P is listed first, so a test that ends with P
        // as default proves that something changed it.
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("P"), QSizeF(11906, 16838)},
                                                         {QStringLiteral("Q"), QSizeF(11906, 16838)}},
            QStringLiteral("Q")));
        // The dialog falls back to this currency when its currency box is left empty.
        parametrosGerais().gCambioDefeito = QStringLiteral("EUR");
        exec(QStringLiteral("insert into Cambios (Codigo, Abreviatura, Valor) values ('EUR', 'Euro', 1), ('USD', "
                            "'Dólar', 1.1)"));
        // Layouts 01 and 02 share a main table and fill the first and second copy options. Layout
        // 03 belongs to MovProduto, so it can be refused when the caller restricts the dialog to
        // MovCliente.
        tipo(QStringLiteral("FT"), QStringLiteral("FC"), 0);
        layout(QStringLiteral("01"), QStringLiteral("MovCliente"));
        layout(QStringLiteral("02"), QStringLiteral("MovCliente"));
        layout(QStringLiteral("03"), QStringLiteral("MovProduto"));
    }
    void TearDown() override
    {
        // Stored settings outlast the dialog, so what one test leaves here would change the
        // starting state of the next.
        settings::deleteSetting(appName(), QStringLiteral("IMPVIAS"));
        settings::deleteSetting(appName(), QStringLiteral("frmImpVias"));
        settings::deleteSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"));
        // forms::global hands out a shared instance. Clearing the registry makes the next test
        // build its dialog afresh, under its own catalogue and settings.
        forms::FormRegistry::instance().clear();
        parametrosGerais().gCambioDefeito.clear();
        print::setPrinterCatalogue(std::move(m_catalogue));
        PrintJobTest::TearDown();
    }

    // Carregar as the callers do, with `inside` run while the dialog is shown.
    frmImpVias &carrega(const std::function<void(frmImpVias &)> &inside, const QString &mainTable = {})
    {
        // The window must be expected before Carregar is called, because Carregar shows the dialog
        // and the lambda has to run during that call. A dialog still visible when the lambda ends
        // is hidden, so that Carregar can return.
        prompts().expectWindow(QStringLiteral("frmImpVias"), [&](QWidget &w) {
            auto &f = static_cast<frmImpVias &>(w);
            showActive(f);
            inside(f);
            if (f.isVisible())
                f.hide();
        });
        frmImpVias &f = forms::global<frmImpVias>();
        // The second argument asks for output on the screen, the third restricts layouts to a main
        // table and the fourth names a starting layout. Left empty, the fourth lets the dialog
        // begin with 01.
        f.Carregar(QStringLiteral("FT"), false, mainTable, QString(), true, false);
        return f;
    }
    static QString setting(const QString &section, const QString &key)
    {
        // The fallback text tells a key that was never written from one stored as empty or "0".
        return settings::getSetting(appName(), section, key, QStringLiteral("<nada>"));
    }

private:
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
};

TEST_F(FrmImpViasTest, CopiesLayoutAndCurrencyAsAPersonConfirmsThem)
{
    frmImpVias &f = carrega([&](frmImpVias &d) {
        // The dialog opens with two copies and the first layout of the type, while the second
        // option offers layout 02.
        EXPECT_EQ(d.txtVias()->text(), QStringLiteral("2"));
        EXPECT_EQ(d.txtPapel()->text(), QStringLiteral("01"));
        EXPECT_EQ(d.lblPapel()->text(), QStringLiteral("Layout 01"));
        EXPECT_EQ(d.optSegundaVia()->toolTip(), QStringLiteral("Documento de Impressão pré-definido: 02"));
        saveScreenshot(d, QStringLiteral("frmimpvias"));
        QTest::mouseClick(d.optSegundaVia(), Qt::LeftButton);
        EXPECT_EQ(d.txtPapel()->text(), QStringLiteral("02"));
        // A box is checked when the focus leaves it, so each entry below is followed by a move to
        // another box. Here "1" is completed to "01" on leaving.
        focusOn(d.txtPapel());
        typeText(d.txtPapel(), QStringLiteral("1"));
        focusOn(d.txtVias());
        EXPECT_EQ(d.txtPapel()->text(), QStringLiteral("01"));
        // Text that is no number becomes one copy when the box is left.
        typeText(d.txtVias(), QStringLiteral("x"));
        focusOn(d.txtCambio());
        EXPECT_EQ(d.txtVias()->text(), QStringLiteral("1"));
        // An emptied currency box takes gCambioDefeito again, and its label follows from the row
        // in Cambios.
        d.txtCambio()->clear();
        focusOn(d.txtVias());
        EXPECT_EQ(d.txtCambio()->text(), QStringLiteral("EUR"));
        EXPECT_EQ(d.lblDescCambio()->text(), QStringLiteral("Euro"));
        QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    // The button only hid the form, so callers can still read the answers from its boxes until
    // unload().
    EXPECT_EQ(f.txtVias()->text(), QStringLiteral("1"));
    EXPECT_EQ(f.txtPapel()->text(), QStringLiteral("01"));
    f.unload();
    EXPECT_EQ(setting(QStringLiteral("IMPVIAS"), QStringLiteral("CAMBIOS")), QStringLiteral("EUR"));
    EXPECT_EQ(setting(companyCode() + QStringLiteral("IMPVIAS"), QStringLiteral("ActivaControloDocImpressora")),
              QStringLiteral("0"));
}

TEST_F(FrmImpViasTest, ALayoutOfAnotherMainTableIsRefusedAndCancelGivesZero)
{
    frmImpVias &f = carrega(
        [&](frmImpVias &d) {
            EXPECT_EQ(d.txtPapel()->toolTip(), QStringLiteral("Tabela Principal: MovCliente"));
            // The message has to be expected before the focus leaves the layout box, since that
            // move sets off the check. Layout 03 exists, but its main table is MovProduto, so the
            // box is emptied.
            prompts().expectMessage(kLayoutInexistente, forms::vbOK);
            focusOn(d.txtPapel());
            d.txtPapel()->setText(QStringLiteral("03"));
            focusOn(d.txtCambio());
            EXPECT_EQ(d.txtPapel()->text(), QString());
            QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << "no layout: Imprimir refuses";
            EXPECT_EQ(QApplication::focusWidget(), d.txtPapel());
            QTest::mouseClick(d.cmdCancelar(), Qt::LeftButton);
        },
        QStringLiteral("MovCliente"));
    // Cancelling is reported through the copies box: 0 means that nothing is to be printed.
    EXPECT_EQ(f.txtVias()->text(), QStringLiteral("0"));
    f.unload();
    EXPECT_EQ(setting(QStringLiteral("frmImpVias"), QStringLiteral("ApenasImpressorasUtilizador")),
              QStringLiteral("0"));
}

TEST_F(FrmImpViasTest, RememberedPrinterBecomesTheDefault)
{
    // The remembered name differs in case from the catalogue's "P". The list still selects P, the
    // text box shows the name as stored, and the spooler receives the catalogue's spelling.
    impressoraDoLayout(QStringLiteral("01"), QStringLiteral("p"));
    frmImpVias &f = carrega([&](frmImpVias &d) {
        EXPECT_TRUE(d.chkActivaControloDocImpressora()->isChecked());
        const int item = d.lvwImpressora()->selectedItem();
        // Stops the lambda when no row is selected, before text(item) is asked for one.
        ASSERT_GT(item, 0);
        EXPECT_EQ(d.lvwImpressora()->text(item), QStringLiteral("P"));
        EXPECT_EQ(d.txtUltimaImpressora()->text(), QStringLiteral("p"));
        QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
    });
    EXPECT_EQ(m_spooler.spooler().defaultQueue(), QStringLiteral("P"));
    f.unload();

    // equal ignoring case to the selected printer: the default is not touched
    m_spooler.spooler().m_defaults.clear();
    // m_defaults was emptied above to drop the P set by the first half. "q" matches the
    // catalogue's default Q, so closing the dialog must add nothing to it.
    impressoraDoLayout(QStringLiteral("01"), QStringLiteral("q"));
    frmImpVias &g = carrega([&](frmImpVias &d) { QTest::mouseClick(d.cmdFechar(), Qt::LeftButton); });
    g.unload();
    EXPECT_TRUE(m_spooler.spooler().m_defaults.isEmpty());
}

TEST_F(FrmImpViasTest, ClickingAPrinterMakesItTheDefaultAndIsRememberedForTheLayout)
{
    // Printer control is switched on beforehand, as no printer has been remembered for the layout
    // yet.
    settings::saveSetting(appName(), companyCode() + QStringLiteral("IMPVIAS"),
                          QStringLiteral("ActivaControloDocImpressora"), QStringLiteral("1"));
    frmImpVias &f = carrega([&](frmImpVias &d) {
        // An item view receives its mouse events on the viewport, and visualRect gives viewport
        // coordinates. Row 0 is P, which is not the current default.
        QTest::mouseClick(d.lvwImpressora()->viewport(), Qt::LeftButton, {},
                          d.lvwImpressora()->visualRect(d.lvwImpressora()->model()->index(0, 0)).center());
        settle();
        QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
    });
    EXPECT_EQ(m_spooler.spooler().defaultQueue(), QStringLiteral("P"));
    f.unload();
    // The key ends in the layout's code, so each layout keeps its own printer within the company's
    // section.
    EXPECT_EQ(setting(companyCode() + QStringLiteral("IMPVIAS"), QStringLiteral("Papel_Impressora01")),
              QStringLiteral("P"));
}

TEST_F(FrmImpViasTest, ToTheScreenOneCopyAndTheFieldHidden)
{
    // carrega always asks for paper and names no layout, so this test calls Carregar itself and
    // hides the dialog at once.
    prompts().expectWindow(QStringLiteral("frmImpVias"), [&](QWidget &w) { w.hide(); });
    frmImpVias &f = forms::global<frmImpVias>();
    f.Carregar(QStringLiteral("FT"), true, QString(), QStringLiteral("02"), true, false);
    EXPECT_EQ(f.txtVias()->text(), QStringLiteral("1"));
    // The form is already hidden, so isVisible() would be false for every child. isVisibleTo tells
    // whether the box itself was hidden.
    EXPECT_FALSE(f.txtVias()->isVisibleTo(&f));
    EXPECT_EQ(f.lblNumViasCaption()->text(), QStringLiteral("Impressão para o ecran"));
    EXPECT_TRUE(f.optSegundaVia()->isChecked());
    f.unload();
}

} // namespace

namespace {

// Under the restaurant program's name (compared without regard to case) the
// two buttons take its "ConfigRest_Font", Arial when it has none; under any
// other name, or with no restaurant program named, they keep their own font.
TEST_F(FrmImpViasTest, TheRestaurantProgramsFontOnTheTwoButtons)
{
    // The buttons' own font is read before any case names a program, and serves as the expected
    // value of the last two cases.
    const QString proprio = forms::global<frmImpVias>().cmdFechar()->font().family();
    forms::FormRegistry::instance().clear();
    struct Caso {
        const char *nome;
        const char *executavel;
        const char *fonte; // the setting, nullptr: none
        QString esperada;
    };
    const Caso casos[] = {
        {"the restaurant, its font", "wrestaurante", "DejaVu Serif", QStringLiteral("DejaVu Serif")},
        {"the restaurant, no font set", "WRESTAURANTE", nullptr, QStringLiteral("Arial")},
        {"another program", "WDomvar", "DejaVu Serif", proprio},
        {"no restaurant named", "", "DejaVu Serif", proprio},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // With an empty executable name the restaurant program's name is left empty too. The two
        // are then equal, yet that must not count as running the restaurant program.
        gRavo().setProgramasIrmaos({{}, {}, *c.executavel ? QStringLiteral("WRestaurante") : QString()});
        gRavo().setNomeExecutavel(QString::fromLatin1(c.executavel));
        // The first case stores a font in this section, and the second must find none to fall back
        // to Arial.
        settings::deleteSetting(appName(), QStringLiteral("WRestaurante"));
        if (c.fonte)
            settings::saveSetting(appName(), QStringLiteral("WRestaurante"), QStringLiteral("ConfigRest_Font"),
                                  QString::fromLatin1(c.fonte));
        frmImpVias &f = carrega([&](frmImpVias &d) {
            for (QPushButton *b : {d.cmdFechar(), d.cmdCancelar()}) {
                EXPECT_EQ(b->font().family(), c.esperada) << b->objectName().toStdString();
                EXPECT_TRUE(b->font().bold());
                // The caption fits its button, the button the window.
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove(u'&')));
                EXPECT_TRUE(d.rect().contains(b->geometry()));
            }
            QTest::mouseClick(d.cmdCancelar(), Qt::LeftButton);
        });
        f.unload();
        forms::FormRegistry::instance().clear();
    }
    // These names are global state, so they are emptied again for the tests that follow.
    gRavo().setProgramasIrmaos({});
    gRavo().setNomeExecutavel({});
    settings::deleteSetting(appName(), QStringLiteral("WRestaurante"));
}

} // namespace
