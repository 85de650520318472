/*
 * Prints vouchers through ImprimeVale, with the copies dialog answered by a lambda, and checks
 * which layouts come out, how often and under what condition. The dialog supplies the layout and
 * the number of copies, and each copy prints the layout followed by its attached ones. The chosen
 * layout is written to the user's configuration and offered the next time, even when nothing was
 * printed. Whatever happens, by success, cancelling or an error, the dialog has to be unloaded
 * when the call ends.
 */
#include "print_job_fixture.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/forms/form_registry.h"
#include "platform/print/printer_catalogue.h"
#include "printing/windows/frm_imp_vias.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace wd;
using namespace wd::test;
using printing::frmImpVias;

namespace {

class ImprimeValeTest : public PrintJobTest {
protected:
    void SetUp() override
    {
        PrintJobTest::SetUp();
        // The previous catalogue is kept for TearDown, so the dialog lists P and Q whatever
        // printers the machine has.
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("P"), QSizeF(11906, 16838)},
                                                         {QStringLiteral("Q"), QSizeF(11906, 16838)}},
            QStringLiteral("Q")));
        parametrosGerais().gCambioDefeito = QStringLiteral("EUR");
        // The dialog proposes the default currency, which needs its row here, and passes it on in
        // the print request as Cambio.
        exec(QStringLiteral("insert into Cambios (Codigo, Abreviatura, Valor) values ('EUR', 'Euro', 1)"));
    }
    void TearDown() override
    {
        settings::deleteSetting(appName(), QStringLiteral("IMPVIAS"));
        settings::deleteSetting(appName(), QStringLiteral("frmImpVias"));
        settings::deleteSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"));
        // Drops a dialog that a failed test may have left loaded, before the catalogue it was
        // filled from is replaced.
        forms::FormRegistry::instance().clear();
        parametrosGerais().gCambioDefeito.clear();
        print::setPrinterCatalogue(std::move(m_catalogue));
        PrintJobTest::TearDown();
    }

    // The voucher printed as the issue screen does, the user answering the
    // copies dialog with `answer`.
    void imprimeVale(const std::function<void(frmImpVias &)> &answer, const QString &numero = QStringLiteral("000123"),
                     const QString &serie = QStringLiteral("A"), bool ecran = false)
    {
        // The expectation comes first because ImprimeVale opens the dialog itself and goes on to
        // print once it is hidden. An answer that leaves it open is completed by hiding it.
        prompts().expectWindow(QStringLiteral("frmImpVias"), [&](QWidget &w) {
            auto &d = static_cast<frmImpVias &>(w);
            showActive(d);
            answer(d);
            if (d.isVisible())
                d.hide();
        });
        printing::ImprimeVale(numero, serie, ecran);
        EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmImpVias"))) << "the dialog is unloaded";
    }
    // Types the layout and the copies, then "&Imprimir".
    static void escolhe(frmImpVias &d, const QString &layout, const QString &vias)
    {
        // The layout is typed first and the focus then moved, since each box is checked on being
        // left. The last move, to the currency, has the copies checked before the button is
        // pressed.
        focusOn(d.txtPapel());
        typeText(d.txtPapel(), layout);
        focusOn(d.txtVias());
        typeText(d.txtVias(), vias);
        focusOn(d.txtCambio());
        QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
    }
    QString lembrado()
    {
        // Reads the layout remembered for user 01. A missing row gives "<nada>", which tells it
        // from a row with empty content.
        const auto found = rows(QStringLiteral("select Conteudo from UtilConfig_Div where Utilizador='01' and "
                                               "NomeForm='ImprimeVales' and Chave='TipoPapel'"));
        return found.isEmpty() ? QStringLiteral("<nada>") : found.front().value(0);
    }

private:
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
};

TEST_F(ImprimeValeTest, TwoCopiesOfALayoutWithAnAttachedOnePrintBothInTurn)
{
    // 05 has 06 attached. 06 brings its own order, so the two requests of one copy differ in the
    // end of their condition.
    layout(QStringLiteral("05"), QStringLiteral("Vales_Mov"), QStringLiteral("06"));
    layout(QStringLiteral("06"), QStringLiteral("Vales_Mov"), {}, 0, QStringLiteral(" order by Vales_Mov.Data"));
    imprimeVale([](frmImpVias &d) {
        EXPECT_EQ(d.txtPapel()->text(), QString()) << "nothing remembered yet";
        escolhe(d, QStringLiteral("05"), QStringLiteral("2"));
    });
    // The copies are the outer loop and the chain the inner one, so the sheets come out as
    // complete sets and not as 05, 05, 06, 06.
    EXPECT_EQ(layoutsImpressos(), (QStringList{"05", "06", "05", "06"}));
    ASSERT_EQ(m_printed.size(), 4);
    const printing::PedidoPrintDoc &primeiro = m_printed.front();
    EXPECT_EQ(primeiro.sWhere, QStringLiteral("Vales_Mov.NumeroVale='000123' and Vales_Mov.Serie='A' order by "
                                              "Vales_Mov.NumRegisto"));
    EXPECT_EQ(m_printed.at(1).sWhere,
              QStringLiteral("Vales_Mov.NumeroVale='000123' and Vales_Mov.Serie='A' order by Vales_Mov.Data"));
    EXPECT_EQ(primeiro.strMainTable, QStringLiteral("Vales_Mov"));
    EXPECT_EQ(primeiro.Cambio, QStringLiteral("EUR"));
    EXPECT_FALSE(primeiro.blnEcran);
    // A voucher is found by number and series alone, so the request carries no document, entity,
    // file or e-mail data.
    for (const QString &vazio : {primeiro.strTipoTransac, primeiro.strCodigoEntidade, primeiro.strCodigoEntidade_QEM,
                                 primeiro.strTipoDOC, primeiro.strNumeroDOC, primeiro.strAnoDoc, primeiro.strPDataDoc,
                                 primeiro.strNomeFicheiroGerar, primeiro.strEmailDestino})
        EXPECT_EQ(vazio, QString());
    EXPECT_FALSE(primeiro.blnApenasEMail);
    EXPECT_FALSE(primeiro.blnFacturasEmAberto_);
    EXPECT_EQ(lembrado(), QStringLiteral("05"));
}

TEST_F(ImprimeValeTest, HalfCopiesGoToTheEvenNeighbour)
{
    layout(QStringLiteral("05"), QStringLiteral("Vales_Mov"));
    // A half is rounded to the even neighbour: 2.5 gives 2 copies and 3.5 gives 4. Rounding halves
    // up would give 3 for the first, and cutting them off 3 for the second.
    for (const auto &[vias, vezes] : {std::pair{"2.5", 2}, std::pair{"3.5", 4}}) {
        m_printed.clear();
        imprimeVale([vias = QString::fromLatin1(vias)](frmImpVias &d) {
            focusOn(d.txtPapel());
            typeText(d.txtPapel(), QStringLiteral("05"));
            // The box takes two characters as typed: the value is put in.
            d.txtVias()->setMaxLength(3);
            d.txtVias()->setText(vias);
            focusOn(d.txtCambio());
            QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
        });
        EXPECT_EQ(m_printed.size(), vezes) << vias;
    }
}

TEST_F(ImprimeValeTest, TheCopiesTheBoxAsksFor)
{
    // The same rounding without the dialog. Empty text and text that is no number ask for no
    // copies, and blanks around a number are ignored.
    for (const auto &[text, vias] : {std::pair{"1", 1}, std::pair{"2.5", 2}, std::pair{"3.5", 4}, std::pair{"0", 0},
                                     std::pair{"", 0}, std::pair{"x", 0}, std::pair{" 2 ", 2}}) {
        EXPECT_EQ(printing::viasPedidas(QString::fromLatin1(text)), vias) << text;
    }
}

TEST_F(ImprimeValeTest, ALayoutLeftWithoutPrintingIsRememberedAndOfferedNextTime)
{
    layout(QStringLiteral("05"), QStringLiteral("Vales_Mov"));
    imprimeVale([](frmImpVias &d) {
        focusOn(d.txtPapel());
        typeText(d.txtPapel(), QStringLiteral("05"));
        focusOn(d.txtCambio());
        // The layout was already accepted when its box was left; cancelling sets only the copies
        // to 0.
        QTest::mouseClick(d.cmdCancelar(), Qt::LeftButton);
    });
    EXPECT_TRUE(m_printed.isEmpty()) << "Cancel asks for 0 copies";
    EXPECT_EQ(lembrado(), QStringLiteral("05"));
    imprimeVale([](frmImpVias &d) {
        EXPECT_EQ(d.txtPapel()->text(), QStringLiteral("05"));
        EXPECT_EQ(d.lblPapel()->text(), QStringLiteral("Layout 05"));
        // Nothing is typed this time. 05 has no attached layout, so the single print below also
        // shows that the dialog proposed one copy.
        QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
    });
    EXPECT_EQ(layoutsImpressos(), QStringList{"05"});
}

TEST_F(ImprimeValeTest, AChainThatComesBackStopsAtTheLayoutAlreadyPrintedInTheCopy)
{
    layout(QStringLiteral("05"), QStringLiteral("Vales_Mov"), QStringLiteral("06"));
    layout(QStringLiteral("06"), QStringLiteral("Vales_Mov"), QStringLiteral("05"));
    imprimeVale([](frmImpVias &d) { escolhe(d, QStringLiteral("05"), QStringLiteral("2")); });
    // The layouts already printed are forgotten between copies. If they were kept for the whole
    // job, the second copy would print nothing.
    EXPECT_EQ(layoutsImpressos(), (QStringList{"05", "06", "05", "06"}));
}

TEST_F(ImprimeValeTest, AnAttachedLayoutWithoutARowGetsTheMainTableReadBefore)
{
    // 99 is attached to 05 but never created. It is still printed, with the main table read for 05
    // and the default order, as it has no row to supply either.
    layout(QStringLiteral("05"), QStringLiteral("Vales_Mov"), QStringLiteral("99"));
    imprimeVale([](frmImpVias &d) { escolhe(d, QStringLiteral("05"), QStringLiteral("1")); }, QStringLiteral("7"),
                QString(), true);
    EXPECT_EQ(layoutsImpressos(), (QStringList{"05", "99"}));
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_EQ(m_printed.at(1).strMainTable, QStringLiteral("Vales_Mov"));
    // A voucher issued without a series is selected with an empty one.
    EXPECT_EQ(m_printed.at(1).sWhere,
              QStringLiteral("Vales_Mov.NumeroVale='7' and Vales_Mov.Serie='' order by Vales_Mov.NumRegisto"));
    EXPECT_TRUE(m_printed.at(1).blnEcran);
}

TEST_F(ImprimeValeTest, TheVouchersNumberAndSeriesAreQuoted)
{
    layout(QStringLiteral("05"), QStringLiteral("Vales_Mov"));
    // Both values contain apostrophes, which are doubled so that they stay inside their quotes.
    // Undoubled, the number would close its own and add a condition that is true for every
    // voucher.
    imprimeVale([](frmImpVias &d) { escolhe(d, QStringLiteral("05"), QStringLiteral("1")); },
                QStringLiteral("1' or '1'='1"), QStringLiteral("O'B"));
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed.front().sWhere, QStringLiteral("Vales_Mov.NumeroVale='1'' or ''1''=''1' and "
                                                       "Vales_Mov.Serie='O''B' order by Vales_Mov.NumRegisto"));
}

TEST_F(ImprimeValeTest, AFailureReachesTheCallerAndStillUnloadsTheDialog)
{
    layout(QStringLiteral("05"), QStringLiteral("Vales_Mov"));
    // No layout printer installed: creating it fails as a missing component does.
    const printing::PrintDoc2004Factory before = printing::setPrintDoc2004Factory({});
    // Set up here and not through imprimeVale, because the error leaves ImprimeVale before that
    // helper could make its own check of the unloading.
    prompts().expectWindow(QStringLiteral("frmImpVias"), [&](QWidget &w) {
        auto &d = static_cast<frmImpVias &>(w);
        showActive(d);
        escolhe(d, QStringLiteral("05"), QStringLiteral("1"));
    });
    try {
        printing::ImprimeVale(QStringLiteral("1"), QStringLiteral("A"), false);
        // ADD_FAILURE lets the test go on, so the factory is put back below; FAIL would return
        // from here.
        ADD_FAILURE() << "no error reached the caller";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), 429);
    }
    printing::setPrintDoc2004Factory(before);
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmImpVias")));
    // The layout is remembered before the printing starts, so the failure does not lose it.
    EXPECT_EQ(lembrado(), QStringLiteral("05"));
}

} // namespace
