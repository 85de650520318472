// The reflection form as a person uses it: the entry and the nine totals,
// the list's rows, unticking, "&Alterar", "&Inverte Sel.", "&Gravar" and
// "&Cancelar", the keys; and in quiet mode, as the caller uses it.

#include "accounting/reflexao_empresa_fixture.h"

#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace wd::test {
namespace frm_tab_template_reflexao_processa_test {

using accounting::frmTabTemplateReflexaoProcessa;
namespace campo = accounting::campo;

// Drives the form through synthesised mouse and key events and reads back what it shows. A
// windowed test seeds the template, registers a callback with prompts().expectWindow and then
// calls mostra; the callback works the window while it is shown, and the checks after mostra look
// at Refletiu and at the rows left in the tables. The registration has to come before mostra,
// because that call opens the window. The list's own methods count rows and columns from 1, Qt's
// model and header from 0, so the helpers subtract 1.
class FormReflexao : public ReflexaoEmpresaTest {
protected:
    // Looks the control up by object name at any depth below w. A missing name is reported but
    // does not stop the test, and the null pointer is still returned, so a caller that
    // dereferences it straight away crashes after the report.
    template <class T = QWidget> static T *c(QWidget &w, const char *nome)
    {
        T *x = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    static QString texto(QWidget &w, const char *nome) { return c<QLabel>(w, nome)->text(); }
    // Three levels of three texts, each level as debit, credit, balance: first the general one,
    // then the A labels, then the O labels. The quiet-mode test expects the same nine texts in the
    // same order from lancamentos()->totais().
    static QStringList totais(QWidget &w)
    {
        QStringList t;
        for (const char *n : {"lblDeb", "lblCred", "lblSaldo", "lblDebA", "lblCredA", "lblSaldoA", "lblDebO",
                              "lblCredO", "lblSaldoO"})
            t << texto(w, n);
        return t;
    }
    static void clica(QWidget &w, const char *botao)
    {
        // With no position given, QTest clicks the centre of the widget, so this serves the check
        // box chkListagem as well as the push buttons.
        QTest::mouseClick(c(w, botao), Qt::LeftButton);
        settle(3);
    }
    // Clicks the check box of a row as a person does.
    static void marca(forms::ListView &lista, int linha)
    {
        lista.refresh();
        // Row 4 of the list is model row 3; column 0 is the one that holds the check box.
        const QModelIndex i = lista.model()->index(linha - 1, 0);
        lista.scrollTo(i);
        // visualRect gives viewport coordinates for the current scroll position, so it has to be
        // read after scrollTo. The click lands 10 pixels in from the cell's left edge, on the box
        // rather than on the text.
        const QRect r = lista.visualRect(i);
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
        settle(2);
    }
    static void selecciona(forms::ListView &lista, int linha)
    {
        lista.refresh();
        // Aims at the middle of the fourth column, away from the box that marca clicks, so that
        // the row is selected without its tick changing.
        const QModelIndex i = lista.model()->index(linha - 1, 3);
        lista.scrollTo(i);
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.visualRect(i).center());
        settle(2);
    }
    // Each column as the list shows it: caption, width, alignment, hidden.
    static QStringList colunas(const forms::ListView &lista)
    {
        QStringList out;
        // Both the width in twips and the header's size in pixels go into the text, so a column
        // widened by hand differs from the designed one when two snapshots are compared.
        for (int k = 1; k <= lista.columnHeaderCount(); ++k)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(lista.columnText(k))
                       .arg(lista.columnWidthTwips(k))
                       .arg(int(lista.columnAlignment(k)))
                       .arg(lista.horizontalHeader()->isSectionHidden(k - 1))
                       .arg(lista.horizontalHeader()->sectionSize(k - 1));
        return out;
    }
    // Each row's tick, colour and selection.
    static QStringList linhas(const forms::ListView &lista)
    {
        QStringList out;
        // A ticked green row that is not selected gives "1|#008000|0". The colour goes through
        // cor, so a row without a colour of its own reads as black, "#000000".
        for (int linha = 1; linha <= lista.itemCount(); ++linha)
            out << QStringLiteral("%1|%2|%3").arg(lista.isChecked(linha)).arg(cor(lista, linha).name())
                       .arg(lista.isSelected(linha));
        return out;
    }
    // Drags the right edge of a column's header as a person does.
    static void alarga(forms::ListView &lista, int coluna, int pixels)
    {
        QHeaderView *h = lista.horizontalHeader();
        // The last pixel inside the section, where the header takes a press as a resize: a section
        // starting at 100 and 80 wide gives 179.
        const int borda = h->sectionViewportPosition(coluna - 1) + h->sectionSize(coluna - 1) - 1;
        const int y = h->height() / 2;
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(borda, y));
        // The move is made in two steps with the button held, as a drag would be: for 40 pixels,
        // first to 20 and then to 40.
        QTest::mouseMove(h->viewport(), QPoint(borda + pixels / 2, y));
        QTest::mouseMove(h->viewport(), QPoint(borda + pixels, y));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(borda + pixels, y));
        settle(2);
    }
    static QColor cor(const forms::ListView &lista, int linha)
    {
        // An invalid colour means that the row has none set. Turning it into black lets the tests
        // compare such a row with QColor(0, 0, 0).
        const QColor x = lista.foreColor(linha);
        return x.isValid() ? x : QColor(0, 0, 0);
    }
};

TEST_F(FormReflexao, APersonReviewsTheLinesAndWritesThemToTheJournal)
{
    modeloTresNiveis();
    auto &f = formulario();
    // Set inside the callback and checked after mostra. Without it, a window that did not open
    // would leave the checks in the callback unrun and unnoticed.
    bool vista = false;
    prompts().expectWindow(QString::fromLatin1(frmTabTemplateReflexaoProcessa::FormName), [&](QWidget &w) {
        vista = true;
        showActive(w);
        settle(3);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Lançamento de Templates de Reflexão"));
        EXPECT_EQ(texto(w, "lblConta"), QStringLiteral("62.1.1"));
        EXPECT_EQ(texto(w, "lblValor"), QStringLiteral("123.00"));
        EXPECT_EQ(c<QLineEdit>(w, "txtAfecta")->text(), QStringLiteral("D"));
        EXPECT_FALSE(c<QLineEdit>(w, "txtAfecta")->isEnabled());
        EXPECT_EQ(texto(w, "lblNumero"), QStringLiteral("FT 2024/7"));
        EXPECT_TRUE(c(w, "fraIva")->isHidden());
        // Each level balances by itself. On the A level the debits 20.50 + 20.50 + 81.99 make
        // 122.99 against one credit of 122.99, a cent less than the entry's 123.00.
        EXPECT_EQ(totais(w), (QStringList{"123.00", "123.00", "0.00", "122.99", "122.99", "0.00", "123.00", "123.00",
                                          "0.00"}));
        auto *lista = c<forms::ListView>(w, "lvwLancamentos");
        // A failed ASSERT in here returns from the lambda, not from the test body.
        ASSERT_EQ(lista->itemCount(), 10);
        EXPECT_EQ(cor(*lista, 7), QColor(0, 128, 0));
        EXPECT_EQ(cor(*lista, 9), QColor(255, 0, 255));
        EXPECT_EQ(cor(*lista, 10), QColor(255, 0, 0));
        EXPECT_FALSE(lista->isChecked(10));
        saveScreenshot(w, QStringLiteral("frmTabTemplateReflexaoProcessa"));

        // Unticking a row takes it out of its level's totals.
        marca(*lista, 4);
        EXPECT_FALSE(lista->isChecked(4));
        EXPECT_EQ(texto(w, "lblDebA"), QStringLiteral("102.49"));
        EXPECT_EQ(texto(w, "lblSaldoA"), QStringLiteral("-20.50"));
        marca(*lista, 4);
        EXPECT_EQ(texto(w, "lblSaldoA"), QStringLiteral("0.00"));

        // "&Alterar": the green row passes the check and turns black; the
        // refused row stays red.
        selecciona(*lista, 7);
        clica(w, "cmdAlterar");
        EXPECT_EQ(cor(*lista, 7), QColor(0, 0, 0));
        selecciona(*lista, 10);
        clica(w, "cmdAlterar");
        EXPECT_EQ(cor(*lista, 10), QColor(255, 0, 0));

        // "&Inverte Sel." twice.
        clica(w, "InverteSeleccao");
        EXPECT_TRUE(lista->isChecked(10));
        EXPECT_FALSE(lista->isChecked(1));
        EXPECT_EQ(texto(w, "lblDeb"), QStringLiteral("12.30"));
        clica(w, "InverteSeleccao");
        EXPECT_FALSE(lista->isChecked(10));
        EXPECT_EQ(texto(w, "lblDeb"), QStringLiteral("123.00"));

        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isHidden());
    });
    mostra(f, false);
    EXPECT_TRUE(vista);
    // 1 for the accounts that start with 9 and 2 for those that start with 0; both kinds are
    // written here, which gives 3.
    EXPECT_EQ(f.Refletiu(), 3);
    EXPECT_EQ(contagem("IntegraDiario"), 0);
    // The order of these columns fixes the indexes used on each row below, from l[0] for Contacp
    // to l[19] for ObservacaoGeral. The isnull turns a null RefIntData into the text 'NULL', so
    // that it can be told from an empty string.
    const QList<QStringList> linhas = diario(QStringLiteral(
        "Contacp, Contasp, valor, afecta, sinal, descricao, utilizador, isnull(RefIntData, 'NULL'), valiva, codiva, "
        "valrecap, sinalrecap, Contribuinte, integracao, Convert(varchar(19), datasys, 120), dataintegracao, data, "
        "numero, diario, ObservacaoGeral"));
    // Ten rows in the list less the refused row 10, which stays unticked.
    ASSERT_EQ(linhas.size(), 9);
    // The journal takes the first 40 characters of the description; IntegraDiario takes it whole,
    // as the listing test checks.
    const QString d40 = kDescricao.left(40);
    struct Linha {
        const char *conta, *semPontos, *valor, *afecta, *sinal;
    };
    const Linha esperadas[] = {
        {"22.1.1", "2211", "123", "C", "-1"},   {"62.1.1.1", "62111", "100", "D", "1"},
        {"24.3.2.1", "24321", "23", "D", "1"},  {"9.1.1", "911", "20.5", "D", "1"},
        {"9.1.2", "912", "20.5", "D", "1"},     {"9.1.3", "913", "81.99", "D", "1"},
        {"9.9", "99", "122.99", "C", "-1"},     {"01.1", "011", "123", "D", "1"},
        {"02.1", "021", "123", "C", "-1"},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(esperadas[i].conta);
        const QStringList &l = linhas[i];
        EXPECT_EQ(l[0], QString::fromLatin1(esperadas[i].conta));
        EXPECT_EQ(l[1], QString::fromLatin1(esperadas[i].semPontos));
        // Compared as Currency and not as text, so the number of decimals the database prints does
        // not matter.
        EXPECT_EQ(Currency::parse(l[2]), dinheiro(esperadas[i].valor));
        EXPECT_EQ(l[3], QString::fromLatin1(esperadas[i].afecta));
        EXPECT_EQ(l[4], QString::fromLatin1(esperadas[i].sinal));
        EXPECT_EQ(l[5], d40);
        EXPECT_EQ(l[6], QStringLiteral("SA"));
        EXPECT_EQ(l[7], QString()) << "RefIntData set, empty";
        EXPECT_EQ(l[13], QStringLiteral("1"));
        EXPECT_EQ(l[14], QStringLiteral("2024-03-06 10:20:30"));
        EXPECT_EQ(l[15], QStringLiteral("2024-03-06"));
        EXPECT_EQ(l[16], QStringLiteral("2024-03-05"));
        EXPECT_EQ(l[17], QStringLiteral("FT 2024/7"));
        EXPECT_EQ(l[18], QStringLiteral("00001"));
        EXPECT_EQ(l[19], QStringLiteral("Observação do documento"));
    }
    EXPECT_EQ(Currency::parse(linhas[1][8]), dinheiro("23"));
    EXPECT_EQ(linhas[1][9], QStringLiteral("N23"));
    EXPECT_EQ(Currency::parse(linhas[0][10]), dinheiro("123"));
    EXPECT_EQ(linhas[0][11], QStringLiteral("1"));
    EXPECT_EQ(linhas[0][12], QStringLiteral("501964843"));
}

TEST_F(FormReflexao, CancelAfterAWriteGivesZeroAndTheKeysMoveOrStay)
{
    modeloTresNiveis();
    auto &f = formulario();
    prompts().expectWindow(QString::fromLatin1(frmTabTemplateReflexaoProcessa::FormName), [&](QWidget &w) {
        showActive(w);
        settle(3);
        auto *lista = c<forms::ListView>(w, "lvwLancamentos");
        // Esc in the list moves the focus back.
        focusOn(lista);
        ASSERT_EQ(QApplication::focusWidget(), lista);
        QTest::keyClick(lista, Qt::Key_Escape);
        settle(3);
        EXPECT_NE(QApplication::focusWidget(), lista);
        EXPECT_EQ(QApplication::focusWidget(), c(w, "cmdCancelar")) << "the previous control, round the tab order";
        // Esc on an option does nothing (the options are hidden when the form
        // is shown; here they are shown to reach one).
        c(w, "fraIva")->setVisible(true);
        auto *opcao = c<QRadioButton>(w, "optIvaIncluido");
        focusOn(opcao);
        QTest::keyClick(opcao, Qt::Key_Escape);
        settle(3);
        EXPECT_EQ(QApplication::focusWidget(), opcao);
        // Giving the option the focus and pressing Esc on it must not choose it: the earlier
        // choice stands.
        EXPECT_TRUE(c<QRadioButton>(w, "optNaoAfecta")->isChecked());
        c(w, "fraIva")->setVisible(false);

        // The caller writes while the form is shown; "&Cancelar" then gives 0.
        EXPECT_TRUE(f.GravaLancamentosRefletidos(false));
        EXPECT_EQ(f.Refletiu(), 3);
        clica(w, "cmdCancelar");
        EXPECT_TRUE(w.isHidden());
    });
    mostra(f, false);
    // Cancelling resets the result but undoes no write, so 0 from Refletiu does not prove that the
    // journal is empty: the nine lines are still there.
    EXPECT_EQ(f.Refletiu(), 0);
    EXPECT_EQ(contagem("MovDiario"), 9) << "what was written stays";
}

TEST_F(FormReflexao, TheListingCheckBoxSendsTheLinesToIntegraDiario)
{
    // Set apart from the 2024-03-06 10:20:30 that the journal lines carry in datasys, so that the
    // DataSys read below shows which clock stamped the row.
    engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)); });
    modeloTresNiveis();
    auto &f = formulario();
    prompts().expectWindow(QString::fromLatin1(frmTabTemplateReflexaoProcessa::FormName), [&](QWidget &w) {
        showActive(w);
        settle(3);
        // The box has to be ticked before the write, since its state then decides the table. The
        // nine rows counted below also prove that this callback ran.
        clica(w, "chkListagem");
        EXPECT_TRUE(c<QCheckBox>(w, "chkListagem")->isChecked());
        clica(w, "cmdGravar");
    });
    mostra(f, false);
    EXPECT_EQ(contagem("MovDiario"), 0);
    EXPECT_EQ(contagem("IntegraDiario"), 9);
    EXPECT_EQ(f.Refletiu(), 3);
    // Ordered by NumRegisto so that r[0] is the first row written, the 22.1.1 line whose fields
    // are checked one by one.
    const QList<QStringList> r = rows(QStringLiteral(
        "select contacp, contasp, Tipo, descricao, valor, sinal, Integracao, dataIntegracao, Reflete, ligacao, "
        "ObservaDoc, Raminho, Utilizador, Convert(varchar(19), DataSys, 120), ccusto from IntegraDiario order by "
        "NumRegisto"));
    EXPECT_EQ(r[0][0], QStringLiteral("22.1.1"));
    EXPECT_EQ(r[0][1], QStringLiteral("2211"));
    EXPECT_EQ(r[0][2], QStringLiteral("FTC"));
    EXPECT_EQ(r[0][3], kDescricao) << "the whole description";
    EXPECT_EQ(Currency::parse(r[0][4]), dinheiro("123"));
    EXPECT_EQ(r[0][5], QStringLiteral("-1"));
    EXPECT_EQ(r[0][6], QStringLiteral("1"));
    EXPECT_EQ(r[0][7], QStringLiteral("2024-03-06"));
    EXPECT_EQ(r[0][8], QStringLiteral("0"));
    EXPECT_EQ(r[0][9], QString());
    EXPECT_EQ(r[0][10], QString());
    EXPECT_EQ(r[0][11], QStringLiteral("S"));
    EXPECT_EQ(r[0][12], QStringLiteral("01"));
    EXPECT_EQ(r[0][13], QStringLiteral("2024-03-05 09:15:00")) << "the server's clock";
    EXPECT_EQ(r[0][14], QString());
}

TEST_F(FormReflexao, QuietModeShowsNothingBuildsTheListAndTheCallerWrites)
{
    modeloTresNiveis();
    auto &f = formulario();
    // The second argument asks for quiet mode: the list and its totals are built, but nothing is
    // shown and nothing is written until the caller asks for it.
    mostra(f, true); // no window is expected: any would fail the test
    EXPECT_FALSE(f.isVisible());
    ASSERT_NE(f.lancamentos(), nullptr);
    EXPECT_EQ(f.lancamentos()->linhas(), 10);
    QStringList t;
    // The texts are trimmed so that any padding around the amounts does not count in the
    // comparison.
    for (const QString &x : f.lancamentos()->totais().textos)
        t << x.trimmed();
    EXPECT_EQ(t, (QStringList{"123.00", "123.00", "0.00", "122.99", "122.99", "0.00", "123.00", "123.00", "0.00"}));
    // Building the list leaves the result at 0; it is the write on the next line that makes it 3.
    EXPECT_EQ(f.Refletiu(), 0);
    EXPECT_TRUE(f.GravaLancamentosRefletidos(false));
    EXPECT_EQ(f.Refletiu(), 3);
    EXPECT_EQ(contagem("MovDiario"), 9);
}

TEST_F(FormReflexao, AnUnbalancedLevelOrARefusedRowTickedAgainWritesNothing)
{
    // 10.01 on the debit against 10.00 on the credit, settled on the marked
    // row of 0 % that the person then unticks.
    contab.ramo(ramo("\\6211\\1", "62.1.1.1", "100", "O"));
    contab.ramo(ramo("\\6211\\2", "21.1", "99.9", "I"));
    contab.ramo(ramo("\\6211\\3", "21.2", "0", "I", 2));
    RamoTemplate recusado = ramo("\\6211\\4", "21.9", "10", "O");
    recusado.sinalRecap = 1;
    contab.ramo(recusado);
    auto &f = formulario();
    QString caixa;
    // Keeps the title and the text of the box, so that they can be checked after the click that
    // raises it.
    prompts().expectMessage(QStringLiteral("Saldo :"), [&](const forms::Prompt &p) {
        caixa = p.title + u'|' + p.text;
        return forms::vbOK;
    });
    prompts().expectWindow(QString::fromLatin1(frmTabTemplateReflexaoProcessa::FormName), [&](QWidget &w) {
        showActive(w);
        settle(3);
        auto *lista = c<forms::ListView>(w, "lvwLancamentos");
        ASSERT_EQ(lista->itemCount(), 4);
        EXPECT_EQ(f.lancamentos()->numero(campo::Valor, 3), dinheiro("0.01")) << "the marked row settled it";
        // Taking out the row of 0.01 leaves 10.01 against 10.00, and "&Gravar" must then name the
        // level and its balance and keep the window open.
        marca(*lista, 3);
        EXPECT_EQ(texto(w, "lblSaldo"), QStringLiteral("0.01"));
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isHidden()) << "the form stays to show why";
        EXPECT_EQ(caixa, QStringLiteral("Lançamento de Templates de Reflexão|Geral\rSaldo : 0.01"));

        // The refused row ticked again is refused again: red, unticked, selected.
        marca(*lista, 3);
        marca(*lista, 4);
        ASSERT_TRUE(lista->isChecked(4));
        // Another row is selected before the write, so that finding row 4 selected afterwards
        // shows that the refusal moved the selection.
        selecciona(*lista, 1);
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isHidden());
        EXPECT_FALSE(lista->isChecked(4));
        EXPECT_EQ(cor(*lista, 4), QColor(255, 0, 0));
        EXPECT_EQ(lista->selectedItem(), 4);
        EXPECT_EQ(texto(w, "lblDeb"), QStringLiteral("10.01")) << "the totals shown again";
        saveScreenshot(w, QStringLiteral("frmTabTemplateReflexaoProcessa_recusa"));
        clica(w, "cmdCancelar");
    });
    mostra(f, false, "10.01");
    EXPECT_EQ(f.Refletiu(), 0);
    EXPECT_EQ(contagem("MovDiario"), 0);
    EXPECT_EQ(contagem("IntegraDiario"), 0);
}

// Document after document the caller makes and unloads a form for each: the
// next form is as the first was, whatever a person did in the one before.
TEST_F(FormReflexao, TheFormAfterAnUnloadedOneIsAsTheFirstWas)
{
    modeloTresNiveis();
    const QString nome = QString::fromLatin1(frmTabTemplateReflexaoProcessa::FormName);
    QImage primeira;
    QStringList contas;
    QStringList colunasPrimeira;
    QStringList linhasPrimeira;
    // The snapshots are taken before anything in the window is touched; all that follows in this
    // callback is there to disturb the form.
    prompts().expectWindow(nome, [&](QWidget &w) {
        showActive(w);
        settle(3);
        primeira = w.grab().toImage();
        auto *lista = c<forms::ListView>(w, "lvwLancamentos");
        for (int linha = 1; linha <= lista->itemCount(); ++linha)
            contas << lista->cellText(linha, 3);
        colunasPrimeira = colunas(*lista);
        linhasPrimeira = linhas(*lista);
        // The account's column widened by hand.
        const int antes = lista->horizontalHeader()->sectionSize(2);
        alarga(*lista, 3, 40);
        ASSERT_GT(lista->horizontalHeader()->sectionSize(2), antes);
        // Sorted by the account, twice (descending), scrolled, a row unticked
        // and another selected, then left.
        const int conta = lista->horizontalHeader()->sectionViewportPosition(2) + 5;
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(lista->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(conta, 5));
            settle(2);
        }
        // Proof that the two clicks took effect: the list is sorted, and its first row no longer
        // holds the account it started with.
        ASSERT_TRUE(lista->sorted());
        ASSERT_NE(lista->cellText(1, 3), contas.front());
        lista->horizontalScrollBar()->setValue(lista->horizontalScrollBar()->maximum());
        marca(*lista, 1);
        selecciona(*lista, 4);
        clica(w, "chkListagem");
        ASSERT_TRUE(c<QCheckBox>(w, "chkListagem")->isChecked());
        clica(w, "cmdCancelar");
    });
    auto &f = formulario();
    mostra(f, false);
    // A null image would mean that the first window was not opened and that there is nothing to
    // compare with.
    ASSERT_FALSE(primeira.isNull());
    f.unload();
    // Runs the deletions that Qt has put off, so the old form is really gone before the next is
    // made. The reference f must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(forms::isLoaded(nome));

    bool vista = false;
    prompts().expectWindow(nome, [&](QWidget &w) {
        vista = true;
        showActive(w);
        // The same showActive and settle as before the first snapshot, because the two images are
        // compared pixel by pixel.
        settle(3);
        auto *lista = c<forms::ListView>(w, "lvwLancamentos");
        EXPECT_TRUE(lista->isVisible());
        EXPECT_FALSE(lista->sorted());
        EXPECT_EQ(lista->horizontalScrollBar()->value(), 0);
        QStringList agora;
        for (int linha = 1; linha <= lista->itemCount(); ++linha)
            agora << lista->cellText(linha, 3);
        EXPECT_EQ(agora, contas);
        EXPECT_EQ(forms::tag(lista), QStringLiteral("1")) << "Enter moves on from it as from the first";
        EXPECT_EQ(colunas(*lista), colunasPrimeira) << "the columns as designed and fitted, not as widened";
        EXPECT_EQ(linhas(*lista), linhasPrimeira) << "ticks, colours and the selection as in the first";
        EXPECT_TRUE(lista->isChecked(1));
        EXPECT_FALSE(c<QCheckBox>(w, "chkListagem")->isChecked());
        EXPECT_EQ(w.grab().toImage(), primeira) << "the window as the first one looked";
        // The tab order holds the list where it was.
        focusOn(lista);
        QTest::keyClick(lista, Qt::Key_Escape);
        settle(3);
        EXPECT_EQ(QApplication::focusWidget(), c(w, "cmdCancelar"));
        clica(w, "cmdCancelar");
    });
    auto &segunda = formulario();
    // Read before the second form is shown: its result starts at 0 and carries nothing over.
    EXPECT_EQ(segunda.Refletiu(), 0);
    mostra(segunda, false);
    EXPECT_TRUE(vista);
}

} // namespace frm_tab_template_reflexao_processa_test
} // namespace wd::test
