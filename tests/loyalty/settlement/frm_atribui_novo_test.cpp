// The settlement window as a person uses it: a document and a VAT row
// picked, the incidence typed with and without VAT, the values written
// within their limits, recalculated, confirmed or closed; the VAT lists and
// the difference as the window shows them.

#include "loyalty/settlement/atribuicao_fixture.h"
#include "loyalty/settlement/frm_atribui_novo.h"
#include "platform/forms/list_view.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::Atribuicao;
using loyalty::frmAtribuiNovo;

// The helpers drive the real window through its child widgets: they find a control by name, act on
// it as a person would, then let the event loop settle before a value is read. Row and column
// numbers passed to them count from 1. Database state is read apart from the window, through
// porPagar, so a test can tell what is shown from what is stored.
class JanelaAtribuicao : public AtribuicaoTest {
protected:
    // The window's handler must be queued with expectWindow before this call, because the handler
    // runs while Abrir is in progress. What a test checks after abre() is therefore the state once
    // the window has closed.
    static void abre()
    {
        frmAtribuiNovo::Abrir(true, QStringLiteral("C1"), kREC, k1, k2024, ado::Connection(), gConnEmpresa());
    }
    template <class T> static T *c(QWidget &w, const char *nome)
    {
        // findChild matches the class as well as the object name, so a control that exists under
        // another type fails here too, with its name in the message.
        T *x = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    static void clica(QWidget &w, const char *nome)
    {
        QTest::mouseClick(c<QPushButton>(w, nome), Qt::LeftButton);
        settle(3);
    }
    static void clicaLinha(QWidget &w, const char *lista, int linha)
    {
        auto *l = c<forms::ListView>(w, lista);
        // Row numbers start at 1 but model indexes at 0, hence the subtraction. The click lands in
        // the middle of the cell and goes to the viewport, which is the widget that receives an
        // item view's mouse events.
        const QRect r = l->visualRect(l->model()->index(linha - 1, 1));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        settle(3);
    }
    // Types into a box (its text replaced) and leaves it with Tab.
    static void escreve(QWidget &w, const char *caixa, const QString &texto)
    {
        auto *t = c<QLineEdit>(w, caixa);
        focusOn(t);
        // With the old text selected, typing replaces it instead of adding to it. The Tab that
        // follows takes the focus away, and the tests read converted or recomputed boxes only
        // after that.
        t->selectAll();
        typeText(t, texto);
        QTest::keyClick(t, Qt::Key_Tab);
        settle(3);
    }
    static QString texto(QWidget &w, const char *caixa) { return c<QLineEdit>(w, caixa)->text(); }
    static QString celula(QWidget &w, const char *lista, int linha, int coluna)
    {
        return c<forms::ListView>(w, lista)->cellText(linha, coluna);
    }
    // What the window shows: every list's rows of cells, then the labels and boxes.
    static QList<QStringList> mostrado(QWidget &w)
    {
        // Each row starts with the name of its list, so equal cells in two lists stay
        // distinguishable and a row that moves to another list makes two snapshots differ.
        QList<QStringList> out;
        for (const char *nome : {"lvwDocumentos", "lvwIvasLanc", "lvwIvasPago", "lvwIvasPendentes", "lvwIvasPagar",
                                 "lvwIvasTotal"}) {
            auto *l = c<forms::ListView>(w, nome);
            for (int i = 1; i <= l->itemCount(); ++i) {
                QStringList linha{QLatin1String(nome)};
                for (int coluna = 1; coluna <= l->columnHeaderCount(); ++coluna)
                    linha << l->cellText(i, coluna);
                out << linha;
            }
        }
        out << QStringList{c<QLabel>(w, "lblDiferenca")->text(), c<QLabel>(w, "lblTotalAPagar")->text(),
                           texto(w, "txtIncidencia"), texto(w, "txtMontante")};
        return out;
    }
    static QList<QStringList> porPagar()
    {
        // No filter on user or state: pending (N) and confirmed (S) rows both come back. Ordering
        // by NumRegisto keeps them in the order they were written, which the tests rely on when
        // they pick a row by index.
        return rows(QStringLiteral("Select Num1,TabIva,Incidencia,Montante,Processado from AtribuiIvaCaixa "
                                   "order by NumRegisto"));
    }
};

// The receipt pays 12.30 of the first invoice, a tenth of it (10.00 + 2.30), and all 176.00 of the
// second (100.00 + 23.00 and 50.00 + 3.00). That makes three rows and a total of 188.30, with the
// second invoice's 23 % row at index 1 of porPagar.
TEST_F(JanelaAtribuicao, APersonEditsRecalculatesClosesReopensAndConfirms)
{
    documento(kFAC, k1, QStringLiteral("2024-02-01"), QStringLiteral("123"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")}});
    facturaExemplo(k2);
    liga(kREC, k1, kFAC, k1, QStringLiteral("12.3"));
    liga(kREC, k1, kFAC, k2, QStringLiteral("176"));
    const QString nome = QString::fromLatin1(frmAtribuiNovo::FormName);

    prompts().expectWindow(nome, [&](QWidget &w) {
        showActive(w);
        settle(3);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Atribuições de Documentos"));
        EXPECT_EQ(c<QLabel>(w, "lblCaptionDocumentos")->text(),
                  QStringLiteral("Lista de Documentos Atribuidos   (REC 00000001 / 2024)"));
        EXPECT_TRUE(c<QWidget>(w, "fraAltera")->isVisible());
        // The second document, its 23 % row (rates sort as text: 23.00, 6.00).
        clicaLinha(w, "lvwDocumentos", 2);
        EXPECT_EQ(celula(w, "lvwDocumentos", 2, 2), QStringLiteral("01-03-2024"));
        EXPECT_EQ(celula(w, "lvwIvasLanc", 1, 2), QStringLiteral("23.00"));
        EXPECT_EQ(celula(w, "lvwIvasLanc", 2, 2), QStringLiteral("6.00"));
        clicaLinha(w, "lvwIvasPagar", 1);
        // Picking a row to pay copies its incidence into the edit box.
        EXPECT_EQ(texto(w, "txtIncidencia"), QStringLiteral("100.00"));
        saveScreenshot(w, QStringLiteral("frmAtribuiNovo"));

        // Ticked, the typed amount is taken as including VAT: 123.00 / 1.23 gives 100.00 and 23.00
        // of VAT. Once unticked, the same 123.00 is the incidence itself, and its VAT is 123.00 x
        // 0.23 = 28.29.
        QTest::mouseClick(c<QCheckBox>(w, "chkIvaIncluido"), Qt::LeftButton);
        settle(3);
        escreve(w, "txtIncidencia", QStringLiteral("123.00"));
        EXPECT_EQ(texto(w, "txtIncidencia"), QStringLiteral("100.00"));
        EXPECT_EQ(texto(w, "txtMontante"), QStringLiteral("23.00"));
        QTest::mouseClick(c<QCheckBox>(w, "chkIvaIncluido"), Qt::LeftButton);
        settle(3);
        escreve(w, "txtIncidencia", QStringLiteral("123.00"));
        EXPECT_EQ(texto(w, "txtMontante"), QStringLiteral("28.29"));

        // At the limit (issued less paid) accepted, one cent above refused.
        escreve(w, "txtIncidencia", QStringLiteral("100.01"));
        // The VAT is set to 23, exactly what was issued, so the refusal can only concern the
        // incidence. The message has to be expected before the click that raises it.
        escreve(w, "txtMontante", QStringLiteral("23"));
        prompts().expectMessage(QStringLiteral("Não pode ultrapassar a incidência!\r\nValor: 100.00"), forms::vbOK);
        clica(w, "cmdContinua");
        escreve(w, "txtIncidencia", QStringLiteral("50"));
        clica(w, "cmdContinua");
        // The VAT was not typed this time: 11.50 follows from the 50.00 of incidence at 23 %. The
        // row is still pending.
        EXPECT_EQ(porPagar()[1], (QStringList{k2, QStringLiteral("23"), QStringLiteral("50"), QStringLiteral("11.5"),
                                              QStringLiteral("N")}));
        // The row fell from 123.00 to 61.50 while the amount paid stayed the same, so the other
        // 61.50 is left without a row.
        EXPECT_EQ(c<QLabel>(w, "lblDiferenca")->text(), QStringLiteral("61.50"));

        // Recalculated: the edit is lost, one set of rows.
        clica(w, "cmdReclacular");
        EXPECT_EQ(porPagar().size(), 3);
        EXPECT_EQ(porPagar()[1][2], QStringLiteral("100"));
        EXPECT_EQ(c<QLabel>(w, "lblDiferenca")->text(), QStringLiteral("0.00"));
        EXPECT_EQ(c<QLabel>(w, "lblTotalAPagar")->text(), QStringLiteral("188.30"));
        // Edited again, then closed without confirming.
        clicaLinha(w, "lvwDocumentos", 2);
        escreve(w, "txtIncidencia", QStringLiteral("50"));
        clica(w, "cmdContinua");
        // Ticked just before closing, so that the reopened window can show that the tick outlives
        // a close without confirmation, whereas the pending rows do not.
        QTest::mouseClick(c<QCheckBox>(w, "chkIvaIncluido"), Qt::LeftButton);
        clica(w, "cmdFechar");
    });
    abre();
    EXPECT_TRUE(porPagar().isEmpty());

    // Reopened: the split recomputed, the tick kept; a difference asked about.
    prompts().expectWindow(nome, [&](QWidget &w) {
        showActive(w);
        settle(3);
        EXPECT_TRUE(c<QCheckBox>(w, "chkIvaIncluido")->isChecked());
        clicaLinha(w, "lvwDocumentos", 2);
        // No VAT row was clicked: picking the document is enough to fill the box. The 100.00 also
        // shows that the 50.00 written before closing was dropped.
        EXPECT_EQ(texto(w, "txtIncidencia"), QStringLiteral("100.00"));
        // Two clicks leave the box ticked as it was, so 61.50 is read with VAT included and
        // becomes 61.50 / 1.23 = 50.00.
        QTest::mouseClick(c<QCheckBox>(w, "chkIvaIncluido"), Qt::LeftButton);
        QTest::mouseClick(c<QCheckBox>(w, "chkIvaIncluido"), Qt::LeftButton);
        escreve(w, "txtIncidencia", QStringLiteral("61.50"));
        EXPECT_EQ(texto(w, "txtIncidencia"), QStringLiteral("50.00"));
        clica(w, "cmdContinua");
        // Answering Não leaves the window open and the three rows in place. Nothing is edited
        // before the second click, so the difference is still there and is asked about again; Sim
        // then confirms and closes.
        prompts().expectWindowButton(QStringLiteral("Atenção que existe uma diferença!"), QStringLiteral("Não"));
        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(porPagar().size(), 3);
        prompts().expectWindowButton(QStringLiteral("CONTINUAR O PROCESSAMENTO?"), QStringLiteral("Sim"));
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    abre();
    const QList<QStringList> confirmadas = porPagar();
    ASSERT_EQ(confirmadas.size(), 3);
    EXPECT_EQ(confirmadas[1], (QStringList{k2, QStringLiteral("23"), QStringLiteral("50"), QStringLiteral("11.5"),
                                           QStringLiteral("S")}));
    // The tick is this user's: another starts unticked.
    Atribuicao outro;
    // The user has to change before prepara, since the tick is checked right after it.
    gUtilizador() = QStringLiteral("02");
    ASSERT_TRUE(prepara(outro, kREC, k1));
    EXPECT_FALSE(outro.chkIvaIncluido);
}

// Works on Atribuicao directly, without a window. No link is stored, so nothing is split: the list
// line is added by hand and the rows to pay stay empty throughout.
TEST_F(JanelaAtribuicao, TheVatListsAndTheDifferenceOfTheSelectedDocument)
{
    documento(kFAC, k1, QStringLiteral("2024-02-01"), QStringLiteral("200"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")},
               {QStringLiteral("13"), QStringLiteral("13"), QStringLiteral("50"), QStringLiteral("6.5")},
               {QStringLiteral("06"), QStringLiteral("6"), QStringLiteral("19.34"), QStringLiteral("1.16")}});
    // Paid before under two rates of one code: only the first counts.
    for (const char *taxa : {"22", "23"})
        exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                            "Montante,Processado,Utilizador) values ('REC','00000009','2024','FAC','00000001','2024',"
                            "'23',%1,10,2,'S','02')")
                 .arg(QLatin1String(taxa)));
    Atribuicao a;
    ASSERT_TRUE(prepara(a, kREC, k1));
    // For the percentage both earlier payments count, unlike in the pending list: 200.00 issued
    // less 2 x 12.00 leaves 176.00 open, and 44.00 is 25 % of that.
    EXPECT_EQ(a.CarregaTaxasIvaDocumento(kFAC, k1, k2024, Currency::fromInt(44)), Currency::fromInt(25));
    a.lvmDocumentos.adiciona();
    a.lvmDocumentos.define(QStringLiteral("Tipo"), kFAC);
    a.lvmDocumentos.define(QStringLiteral("Numero"), k1);
    a.lvmDocumentos.define(QStringLiteral("Data"), QStringLiteral("2024-02-01"));
    // Collects one field from the first line to the last, so that a list's order is checked along
    // with its values.
    const auto coluna = [](const loyalty::ListaCampos &l, const char *campo) {
        QStringList v;
        for (int i = 1; i <= l.count(); ++i)
            v << l.valor(QLatin1String(campo), i);
        return v;
    };

    // The difference from the cells and the settling document's shares.
    struct Caso {
        const char *irs, *pp, *df, *oi;
        Currency totOi, totDf, totIrs;
        const char *diferenca;
    };
    const Currency um = Currency::fromInt(1), dois = Currency::fromInt(2), sete = Currency::fromInt(7);
    // The cells give 100 + 5 + 1 + 2 - 3 = 105: other taxes are subtracted, the rest added. The
    // settling document's totals work the opposite way for other taxes only in sign: 105 - 1 + 7 =
    // 111 in the second case, 105 + 2 = 107 in the third. In the first, the 7 of withholding
    // stands without other taxes or discount and is left out.
    const Caso casos[] = {
        {"5.00", "1.00", "2.00", "3.00", {}, {}, sete, "105.00"}, // its withholding alone does not count
        {"5.00", "1.00", "2.00", "3.00", um, {}, sete, "111.00"},
        {"5.00", "1.00", "2.00", "3.00", {}, dois, {}, "107.00"},
        {"0.00", "0.00", "0.00", "0.00", {}, {}, {}, "100.00"},
    };
    // The same object serves all the cases, so each pass sets every cell and total again before
    // CarregarDocumento; a value left from the previous case would shift the difference.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.diferenca);
        a.lvmDocumentos.define(QStringLiteral("ValorIRS"), QLatin1String(k.irs));
        a.lvmDocumentos.define(QStringLiteral("DescontoPP"), QLatin1String(k.pp));
        a.lvmDocumentos.define(QStringLiteral("DescFinanceiro"), QLatin1String(k.df));
        a.lvmDocumentos.define(QStringLiteral("OutImpostos"), QLatin1String(k.oi));
        a.curTotalAtribuido = Currency::fromInt(100);
        a.curTotOutImpostos = k.totOi;
        a.curTotDescFinanceiro = k.totDf;
        a.curTotValorIRS = k.totIrs;
        a.CarregarDocumento();
        EXPECT_EQ(a.lblDiferenca, QLatin1String(k.diferenca));
        EXPECT_EQ(a.lblTotalAPagar, QStringLiteral("0.00"));
    }
    // Issued as 23, 13 and 6, but listed in text order, where 6.00 comes after 23.00.
    EXPECT_EQ(coluna(a.lvmIvasLanc, "TaxaIva"),
              (QStringList{QStringLiteral("13.00"), QStringLiteral("23.00"), QStringLiteral("6.00")}));
    EXPECT_EQ(coluna(a.lvmIvasPago, "TaxaIva"), (QStringList{QStringLiteral("22.00"), QStringLiteral("23.00")}));
    // 100.00 - 10.00 of the first paid row; the 13 % and 6 % untouched.
    EXPECT_EQ(coluna(a.lvmIvasPendentes, "Incidencia"),
              (QStringList{QStringLiteral("50.00"), QStringLiteral("90.00"), QStringLiteral("19.34")}));
    EXPECT_TRUE(a.lvmIvasPagar.vazia());
}

// Guards against values kept from the first load: after the data changes, a recalculation in the
// open window must show the same as a newly opened one. Both links pay half of their invoice,
// 61.50 of 123.00 and 88.00 of 176.00.
TEST_F(JanelaAtribuicao, RecalculatedAfterWritesTheWindowShowsWhatAFreshOneShows)
{
    documento(kFAC, k1, QStringLiteral("2024-02-01"), QStringLiteral("123"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("100"), QStringLiteral("23")}});
    facturaExemplo(k2);
    liga(kREC, k1, kFAC, k1, QStringLiteral("61.5"));
    liga(kREC, k1, kFAC, k2, QStringLiteral("88"));
    const QString nome = QString::fromLatin1(frmAtribuiNovo::FormName);

    QList<QStringList> antes, recalculado, fresco;
    prompts().expectWindow(nome, [&](QWidget &w) {
        showActive(w);
        settle(3);
        // Taken before the writes, as the reference that proves later that they changed something.
        antes = mostrado(w);
        // Between the loads, what each load reads once: another settlement
        // confirms part of the second invoice's 23 %, the invoice's 6 % is
        // issued anew, the customer's VAT lines round to whole units.
        exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                            "Montante,Processado,Utilizador) values ('REC','00000009','2024','FAC','00000002',"
                            "'2024','23',23,40,9.2,'S','02')"));
        exec(QStringLiteral("update MovCliente set Valor2=60, ValIva2=3.6 where Tipo='FAC' and Numero='00000002'"));
        exec(QStringLiteral("update Clientes set decmerlin=0 where Codigo='C1'"));
        clica(w, "cmdReclacular");
        recalculado = mostrado(w);
        clica(w, "cmdFechar");
    });
    abre();
    // Nothing is written between the two windows except what closing the first one does, so any
    // mismatch comes from how the values were loaded.
    prompts().expectWindow(nome, [&](QWidget &w) {
        showActive(w);
        settle(3);
        fresco = mostrado(w);
        clica(w, "cmdFechar");
    });
    abre();

    EXPECT_EQ(recalculado, fresco);
    // Without this check the equality above would also hold if the writes had reached neither
    // window.
    EXPECT_NE(recalculado, antes);
    // The second invoice, selected: its 23 % paid before and its 6 % as issued now.
    EXPECT_TRUE(recalculado.contains(QStringList{QStringLiteral("lvwIvasPago"), QStringLiteral("23"),
                                                 QStringLiteral("23.00"), QStringLiteral("40.00"),
                                                 QStringLiteral("9.20")}));
    // The updated Valor2 and ValIva2 appear as the incidence and VAT of the 06 line.
    EXPECT_TRUE(recalculado.contains(QStringList{QStringLiteral("lvwIvasLanc"), QStringLiteral("06"),
                                                 QStringLiteral("6.00"), QStringLiteral("60.00"),
                                                 QStringLiteral("3.60")}));
}

} // namespace
} // namespace wd::test
