// The frame of the service listings through the occurrence kinds' listing:
// the empty result, the question, the progress bar, the page break at the
// jump line, the footer, the page counters, a cancel and a second click.

#include "listagem_fixture.h"

#include "platform/forms/constants.h"
#include "printing/windows/wvs_processando.h"
#include "service/listings/frm_imp_tabelas.h"

#include <QRadioButton>
#include <gtest/gtest.h>

namespace listagem_quadro_test {

using namespace wd;
using service::FrmImpTabOcorrencias;
using test::linha;
using test::textosDe;

// Tests seed rows, open the form and register the expected prompts before they click, because the
// checks after the click read what the whole run has recorded.
class QuadroListagem : public test::ListagemTest {
protected:
    // Codes are padded to five digits, so their text order is also their number order: row 54 is
    // "00054" with "Tipo 54". A printed line thus tells which row it came from.
    static void tipos(int n)
    {
        for (int i = 1; i <= n; ++i)
            exec(QStringLiteral("insert into TabOcorrencias (Codigo,Descricao) values ('%1','Tipo %2')")
                     .arg(i, 5, 10, QLatin1Char('0'))
                     .arg(i));
    }
    FrmImpTabOcorrencias *abre() { return abreDoMenu<FrmImpTabOcorrencias>("mnuListagensdeTabelas"); }

};

TEST_F(QuadroListagem, AnEmptyTableGivesOnlyTheMessage)
{
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    prompts().expectMessage(QStringLiteral("Não existem Registos para Imprimir"), [this](const forms::Prompt &p) {
        // The mask 0x70 keeps the icon bits of the style, so the comparison does not depend on
        // which buttons the message has.
        EXPECT_EQ(p.style & 0x70, forms::vbInformation);
        EXPECT_FALSE(barra()->isVisible());
        return forms::vbOK;
    });
    clica(f->botaoImprimir());
    // The two checks work together: nothing unanswered proves that the message came, and a single
    // record proves that nothing else did.
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    ASSERT_EQ(prompts().records().size(), 1) << "no question, no preview";
    EXPECT_FALSE(barra()->isVisible());
    EXPECT_TRUE(impressora().jobs().isEmpty());
    EXPECT_TRUE(f->isVisible()) << "the form stays open";
}

TEST_F(QuadroListagem, CancelOrEscAtTheQuestionPrintsNothing)
{
    tipos(3);
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // Both ways out must end alike. Esc goes to the widget with the focus, as a real key press
    // would, and to the window itself when nothing has it.
    const std::function<void(QWidget &)> respostas[] = {
        [](QWidget &w) { QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdCancelar")), Qt::LeftButton); },
        [](QWidget &w) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape); },
    };
    for (const auto &resposta : respostas) {
        // Both passes share one form and one prompt log, so the log is emptied to make the count
        // of one below hold for this pass alone.
        prompts().clear();
        // The checks inside the handler run only if the window appears; the flag makes a missing
        // question fail by itself.
        bool perguntou = false;
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [&](QWidget &w) {
            perguntou = true;
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Confirmação"));
            EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("cmdCancelar"))->isVisible());
            resposta(w);
            settle();
        });
        clica(f->botaoImprimir());
        EXPECT_TRUE(perguntou);
        EXPECT_EQ(prompts().records().size(), 1) << "no preview after the question";
        EXPECT_FALSE(barra()->isVisible());
        EXPECT_TRUE(impressora().jobs().isEmpty());
    }
}

TEST_F(QuadroListagem, EnterAtTheQuestionChoosesTheScreen)
{
    tipos(2);
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    prompts().expectWindow(QStringLiteral("frmMsgBox"), [](QWidget &w) {
        auto *ecran = qobject_cast<QPushButton *>(QApplication::focusWidget());
        // ASSERT_NE leaves only this lambda, not the test; it keeps a null pointer from being used
        // in the lines below.
        ASSERT_NE(ecran, nullptr);
        EXPECT_EQ(ecran->text(), QStringLiteral("&Ecrãn"));
        EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("cmdBotao2"))->text(), QStringLiteral("&Impressora"));
        QTest::keyClick(ecran, Qt::Key_Return);
        settle();
    });
    int vistas = 0;
    prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
        ++vistas;
        EXPECT_EQ(w.windowTitle(), FrmImpTabOcorrencias::Caption);
        w.hide();
    });
    clica(f->botaoImprimir());
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(impressora().jobs().isEmpty());
}

TEST_F(QuadroListagem, FiftyThreeRowsFillAPageOf270AndTheFiftyFourthOpensTheNext)
{
    // Rows start at 38 and step by 4, so row 53 stands at 38 + 4 * 52 = 246. Row 54 would stand at
    // 250, where the page breaks instead.
    tipos(54);
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    const std::vector<print::Page> paginas = imprimeNoEcran(*f, QStringLiteral("frmImpTabOcorrencias_preview"));
    ASSERT_EQ(paginas.size(), 2u);
    EXPECT_TRUE(vistaMaximizada);
    EXPECT_TRUE(barraVisivelNaVista == false) << "the bar is hidden before the preview opens";
    // Header, rules and footer must be the same on both pages; only the counter changes.
    for (size_t p = 0; p < paginas.size(); ++p) {
        const auto t = textosDe(paginas[p]);
        SCOPED_TRACE(test::dump(paginas[p]));
        // Header.
        const test::TextoImpresso *empresa = test::texto(t, gNomeEmpresa());
        ASSERT_NE(empresa, nullptr);
        EXPECT_NEAR(empresa->x, 10, 0.01);
        EXPECT_NEAR(empresa->y, 10, 0.01);
        EXPECT_EQ(empresa->tamanho, 14);
        EXPECT_TRUE(empresa->negrito);
        EXPECT_EQ(linha(t, 20), QStringList{FrmImpTabOcorrencias::Caption});
        EXPECT_EQ(linha(t, 33), (QStringList{QStringLiteral("Cód."), QStringLiteral("Descrição")}));
        EXPECT_TRUE(test::texto(t, QStringLiteral("Cód."))->negrito);
        EXPECT_EQ(test::texto(t, QStringLiteral("Cód."))->tamanho, 10);
        // Footer: rule at mY - 14, issue date at - 10, processing line at - 6.
        const auto emissao = linha(t, 260);
        // Asserted rather than expected, since front() on an empty list is undefined.
        ASSERT_EQ(emissao.size(), 1);
        EXPECT_TRUE(emissao.front().startsWith(QStringLiteral("Data Emissão : ")));
        ASSERT_EQ(linha(t, 264).size(), 1);
        EXPECT_TRUE(linha(t, 264).front().startsWith(QStringLiteral("Processado por Computador  -  STN")));
        std::vector<double> reguas;
        for (const test::Regua &r : test::reguasDe(paginas[p])) {
            reguas.push_back(r.y);
            EXPECT_NEAR(r.de, 10, 0.01);
            EXPECT_NEAR(r.ate, 190, 0.01);
        }
        // Compared as a whole, so a missing, extra or misplaced rule fails too. With the page at
        // 270 the footer rule falls at 270 - 14 = 256.
        EXPECT_EQ(reguas, (std::vector<double>{28, 33, 256}));
        // Page 1 must already show the total, as "Página: 1 / 2", although the second page comes
        // after it.
        EXPECT_EQ(test::contadorDe(paginas[p]), QStringLiteral("Página: %1 / 2").arg(p + 1));
    }
    const auto um = textosDe(paginas[0]);
    for (int i = 1; i <= 53; ++i) {
        const double y = 38 + 4 * (i - 1);
        EXPECT_EQ(linha(um, y), (QStringList{QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                                             QStringLiteral("Tipo %1").arg(i)}))
            << "row " << i << " at " << y;
    }
    EXPECT_TRUE(linha(um, 250).isEmpty());
    const auto dois = textosDe(paginas[1]);
    EXPECT_EQ(linha(dois, 38), (QStringList{QStringLiteral("00054"), QStringLiteral("Tipo 54")}));
    EXPECT_TRUE(linha(dois, 42).isEmpty());
    // The form stays open with its filters.
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->ordemCodigo()->isChecked());
}

TEST_F(QuadroListagem, ThePrinterGetsTheSamePagesAndNoPreview)
{
    tipos(54);
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // No preview is registered here, so one that opened would count as an unexpected prompt.
    prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Impressora"));
    clica(f->botaoImprimir());
    ASSERT_EQ(impressora().jobs().size(), 1);
    const auto &job = impressora().jobs().front();
    EXPECT_EQ(job.docName, FrmImpTabOcorrencias::Caption);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(test::contadorDe(job.pages[1]), QStringLiteral("Página: 2 / 2"));
    EXPECT_EQ(linha(textosDe(job.pages[1]), 38), (QStringList{QStringLiteral("00054"), QStringLiteral("Tipo 54")}));
    EXPECT_FALSE(barra()->isVisible());
}

TEST_F(QuadroListagem, ACancelInTheProgressWindowDeliversThePagesSoFarTheLastWithoutFooter)
{
    // A full run would take four pages, 53 + 53 + 53 + 41 rows, so a stop on the third leaves rows
    // unprinted.
    tipos(200);
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // The hook has to be set before printing starts, as imprimeNoEcran returns only with the
    // finished pages.
    naPagina(3, [] { printing::WVSProcessando::loaded()->cmdCancelar()->click(); });
    const std::vector<print::Page> paginas = imprimeNoEcran(*f);
    ASSERT_EQ(paginas.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        const auto t = textosDe(paginas[p]);
        EXPECT_EQ(linha(t, 20), QStringList{FrmImpTabOcorrencias::Caption}) << "page " << p + 1;
        // The total counts the 3 pages delivered, not the four of a full run.
        EXPECT_EQ(test::contadorDe(paginas[p]), QStringLiteral("Página: %1 / 3").arg(p + 1));
        EXPECT_EQ(linha(t, 260).size(), p < 2 ? 1 : 0) << "footer of page " << p + 1;
    }
    // Two full pages hold 2 * 53 = 106 rows, so the third starts with row 107. value(0) gives an
    // empty string if the line is missing, and the comparison then fails normally.
    EXPECT_EQ(linha(textosDe(paginas[2]), 38).value(0), QStringLiteral("00107"));
    EXPECT_FALSE(barra()->isVisible());
}

TEST_F(QuadroListagem, ASecondClickOrACloseDuringARunWaitsForItsEnd)
{
    // The rows make three pages, 53 + 53 + 14, so page 2 lies inside the run with work still to
    // come.
    tipos(120);
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // Starts as true, so the check after the run fails both when the hook never ran and when
    // unload closed the form at once.
    bool fechou = true;
    naPagina(2, [&] {
        EXPECT_TRUE(f->emCorrida());
        // No second question: an unexpected prompt would fail the test.
        QTest::mouseClick(f->botaoImprimir(), Qt::LeftButton);
        fechou = f->unload(forms::UnloadMode::FormControlMenu);
    });
    const std::vector<print::Page> paginas = imprimeNoEcran(*f);
    EXPECT_FALSE(fechou);
    ASSERT_EQ(paginas.size(), 3u);
    EXPECT_EQ(test::contadorDe(paginas[2]), QStringLiteral("Página: 3 / 3"));
    EXPECT_EQ(prompts().records().size(), 2) << "one question, one preview";
    // The close asked for during the run happens once it has ended.
    test::settle(3);
    // The form is looked up by name because f may no longer point to a living object.
    EXPECT_EQ(forms::FormRegistry::instance().find(QString::fromLatin1(FrmImpTabOcorrencias::FormName)), nullptr);
}

TEST_F(QuadroListagem, TheProgressBarCountsTheRowsWhileTheyArePrinted)
{
    tipos(30);
    FrmImpTabOcorrencias *f = abre();
    ASSERT_NE(f, nullptr);
    // Both values are taken in the hook and checked afterwards, because the bar is hidden again by
    // the time the click returns.
    double maximo = 0;
    bool visivel = false;
    prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Ecrãn"));
    prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) { w.hide(); });
    naPagina(1, [&] {
        visivel = barra()->isVisible();
        maximo = barra()->max();
    });
    clica(f->botaoImprimir());
    EXPECT_TRUE(visivel);
    EXPECT_EQ(maximo, 30);
    EXPECT_FALSE(barra()->isVisible());
}

} // namespace listagem_quadro_test
