// The points of a sale document as a person meets them: the points control
// hands the document to the points window, which records at once or after
// the operator has confirmed, changed or refused them.

#include "pontos_documento_fixture.h"

#include "janelas_pontos.h"
#include "loyalty/points/frm_pontos_calculos.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "support/screenshot.h"

#include <QTabWidget>

namespace wd::test {
namespace {

using namespace janelas;

// C1 asks to confirm; the sale VDS spends 3 points a unit of P1 (4 units:
// 12 points, incidence 20.00) from K1's 12; the invoice FAC earns 1 point
// per 10.00 of P2's net value less discount.
class PontosDeDocumento : public PontosDocumentoTest {
protected:
    // The same name serves to announce the window to the prompts and to ask afterwards whether it
    // is still loaded.
    static inline const QString kJanela = QString::fromLatin1(loyalty::frmPontosCalculos::FormName);

    // Each test starts from this one set of rows: K1 holds 12 points, VDS takes them and FAC adds
    // 8. A changed quantity, price or balance here shifts the figures that the tests below expect.
    void SetUp() override
    {
        PontosDocumentoTest::SetUp();
        // The parameters outlive the test, so the old value is kept for TearDown. The two decimals
        // set next are why the list shows the quantity 4 as "4.00".
        m_casasQuant = parametrosGerais().gCasasDecimaisQuant;
        parametrosGerais().gCasasDecimaisQuant = 2;
        configuracao({}, {});
        // With this flag the window opens for C1. The test of recording at once sets it back to 0.
        exec(QStringLiteral("update Clientes set PedeConfirmacaoLancamentos=1"));
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo) values ('VDS','Venda a Pontos','FC')"));
        // Ties VDS to the spending side and FAC to the earning side of the customer, so the
        // document type alone decides the sign of the points.
        tipoDoCliente("TipoSubtrai", QStringLiteral("VDS"), QStringLiteral("1"));
        tipoDoCliente("TipoSoma", QStringLiteral("FAC"), QStringLiteral("2"));
        regra(QStringLiteral("P1"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
              QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("1,0,0,3,3,0,0,0,0"));
        regra(QStringLiteral("P2"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
              QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("1,1,0,0,0,1,10,1,10"));
        linha(QStringLiteral("VDS"), QStringLiteral("00000001"), QStringLiteral("P1"), QStringLiteral("4"),
              QStringLiteral("20"));
        // Value 100 less discount 20 leaves 80, and 80 / 10 gives 8 points. The 18.4 is shown as
        // VAT and adds nothing to that base.
        linha(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("P2"), QStringLiteral("1"),
              QStringLiteral("100"), QStringLiteral("20"), QStringLiteral("18.4"));
        // Exactly what VDS spends, 4 x 3 = 12: the computed points empty the card, and 13 is
        // already one too many.
        movimento(QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("+"), QStringLiteral("12"));
    }

    void TearDown() override
    {
        // Put back before the base class takes its own set-up down, so that the next test finds
        // the quantity decimals as they were.
        parametrosGerais().gCasasDecimaisQuant = m_casasQuant;
        PontosDocumentoTest::TearDown();
    }

    // The points control as the documents call it: the customer, the card
    // and the affect code as given, then as settled.
    struct Controlo {
        QString cliente = QStringLiteral("C1");
        QString cartao = QStringLiteral("K1");
        // Goes in empty and comes back with the sign of the movement, "-" for the sale VDS.
        QString afecta;
        bool resultado = true;
    };
    static Controlo controla(const QString &tipo) { return controla(tipo, Controlo()); }
    // Taken by value: the call may change customer, card and affect code, and the caller gets the
    // changed copy back together with the result.
    static Controlo controla(const QString &tipo, Controlo k)
    {
        // The date goes in as year-month-day here, whereas the direct calls to CalcularPontos
        // below pass day-month-year.
        k.resultado = pontos().ControloPontos(k.cliente, k.cartao, tipo, QStringLiteral("00000001"),
                                              QStringLiteral("2024-03-10"), 0, Currency(), k.afecta);
        settle(3);
        return k;
    }
    // The window as it shows, `pessoa` acting on it.
    void naJanela(const std::function<void(QWidget &)> &pessoa)
    {
        // Only announces what to do, so it has to run before the call that opens the window. The
        // action is captured by value because naJanela has returned long before the window
        // appears.
        prompts().expectWindow(kJanela, [pessoa](QWidget &w) {
            showActive(w);
            settle(3);
            pessoa(w);
        });
    }
    static QList<QStringList> historico()
    {
        // Rows with an empty type are left out, so the 12 points laid down by SetUp do not count
        // as a recording and an empty list means that nothing was written.
        return rows(QStringLiteral("select Terceiro,NumCartao,Tipo,Afecta,Pontos,ValorIncid from PontosHistorico "
                                   "where Tipo<>'' order by NumRegisto"));
    }

private:
    // Follows the type of the parameter itself, so that saving and restoring cannot convert it.
    decltype(ParametrosGerais::gCasasDecimaisQuant) m_casasQuant{};
};

TEST_F(PontosDeDocumento, APersonConfirmsTheSpendingOfASaleAsTheWindowShowsIt)
{
    // These checks run while controla is still inside its call. What was recorded can only be read
    // after that call returns.
    naJanela([](QWidget &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Processamento de Pontos"));
        EXPECT_EQ(texto(w, "lblClienteDescricao"), QStringLiteral("Cliente C1"));
        EXPECT_EQ(texto(w, "lblSaldoPontos"), QStringLiteral("12 Pontos"));
        EXPECT_EQ(texto(w, "lblSituacaoMovimento"), QStringLiteral("Desconto de Pontos"));
        EXPECT_EQ(texto(w, "txtValorIliquido"), QStringLiteral("20.00"));
        EXPECT_EQ(texto(w, "txtValorIncidencia"), QStringLiteral("20.00"));
        // As computed, a spending carries its sign behind the number. Leaving the box turns it
        // round, as checked further down.
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("12-"));
        EXPECT_EQ(texto(w, "lblLimite"), QString());
        // Only an earning can go on to a credit note, so the button is off for a spending. The FAC
        // test clicks it.
        EXPECT_FALSE(controlo<QPushButton>(w, "cmdProcessarComCredito")->isEnabled());
        auto *paginas = controlo<QTabWidget>(w, "tabPagina");
        EXPECT_TRUE(paginas->isTabEnabled(1)) << "an invoice's lines are seen";
        auto *lista = controlo<forms::ListView>(w, "lvwProdutos");
        // Rows count from 1, and the cells read next need one to exist, hence an assertion that
        // stops the action here.
        ASSERT_EQ(lista->itemCount(), 1);
        EXPECT_EQ(lista->subItem(1, 1), QStringLiteral("P1"));
        EXPECT_EQ(lista->subItem(1, 3), QStringLiteral("12-"));
        EXPECT_EQ(lista->subItem(1, 4), QStringLiteral("4.00"));
        EXPECT_EQ(lista->subItem(1, 8), QStringLiteral("20.00"));
        // Left, the spending reads as a negative number; 12 is still recorded.
        focusOn(controlo<QLineEdit>(w, "txtPontos"));
        // Leaving the box is what reformats it: "12-" becomes "-12" although nothing was typed.
        QTest::keyClick(controlo<QLineEdit>(w, "txtPontos"), Qt::Key_Tab);
        settle(3);
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("-12"));
        saveScreenshot(w, QStringLiteral("frmPontosCalculos"));
        paginas->setCurrentIndex(1);
        settle(3);
        saveScreenshot(w, QStringLiteral("frmPontosCalculos_produtos"));
        // Recording closes the window by itself, so no cancel follows as it does in the refusal
        // tests.
        clica(w, "cmdProcessar");
        EXPECT_FALSE(w.isVisible());
    });
    const Controlo k = controla(QStringLiteral("VDS"));
    // The answer is false although the points were recorded, so it must not be read as success or
    // failure of the recording.
    EXPECT_FALSE(k.resultado);
    EXPECT_EQ(k.afecta, QStringLiteral("-"));
    // The sign is stored in Afecta and the points stay positive: "-" and 12, not -12.
    EXPECT_EQ(historico(), (QList<QStringList>{{QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("VDS"),
                                                QStringLiteral("-"), QStringLiteral("12"), QStringLiteral("20")}}));
    EXPECT_EQ(rows(QStringLiteral("select Produto,Afecta,Pontos,ValorIncid from PontosHistoricoProdutos")),
              (QList<QStringList>{{QStringLiteral("P1"), QStringLiteral("-"), QStringLiteral("12"),
                                   QStringLiteral("20")}}));
    // 12 held less 12 spent is 0. Spending the last point is allowed; only going below zero is
    // refused.
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("K1")), Currency()) << "the whole balance may go";
    EXPECT_FALSE(forms::isLoaded(kJanela));
}

// Runs each refusal against the same sale VDS and cancels after it, so the next case meets an
// untouched balance of 12.
TEST_F(PontosDeDocumento, EachButtonRefusalSaysWhyAndRecordsNothing)
{
    struct Caso {
        const char *nome;
        // These statements stay in force for later cases, which is why the expired card comes last
        // and its date control is switched off after the loop.
        QStringList prepara;
        QString pontos;  // typed before the click; empty: as computed
        const char *botao;
        QString mensagem;
        const char *foco;
    };
    // The second case asks 13 of a card holding 12. The third keeps the computed 12, which the
    // balance allows, so only the dates can refuse it: the document of 2024-03-10 falls after the
    // card's end on 2024-03-01.
    const QList<Caso> casos{
        {"no points", {}, QStringLiteral("0"), "cmdProcessar", QStringLiteral("Não tem Pontos para Atribuir!"),
         "txtPontos"},
        {"more than the card holds", {}, QStringLiteral("13"), "cmdProcessar",
         QStringLiteral("O Saldo deste Cartão não permeite efectuar este lançamento."), "txtPontos"},
        {"an expired card",
         {QStringLiteral("update PontosConfig set ControlaDataValidade=1"),
          QStringLiteral("update PontosCartoes set DataValidadeInicial='2024-01-01',DataValidadeFinal='2024-03-01'")},
         {},
         "cmdProcessar", QStringLiteral("Cartão Expirado!\r[Datas de Validade]"), "txtPontos"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        for (const QString &sql : k.prepara)
            exec(sql);
        // Capturing by reference holds because the window opens and closes inside the controla
        // call of the same turn of the loop.
        naJanela([&](QWidget &w) {
            if (!k.pontos.isEmpty())
                escreve(w, "txtPontos", k.pontos);
            // Announced before the click, since the message appears while the click is being
            // handled.
            prompts().expectMessage(k.mensagem, [](const forms::Prompt &p) {
                // The mask keeps only the icon bits of the style, so the choice of buttons does
                // not matter to the comparison.
                EXPECT_EQ(p.style & 0x70, forms::vbCritical);
                return forms::vbOK;
            });
            clica(w, k.botao);
            // A refusal leaves the window open with the focus on the points, ready for the
            // operator to correct them.
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(focado(w), QString::fromLatin1(k.foco));
            clica(w, "cmdCancelar");
        });
        controla(QStringLiteral("VDS"));
        EXPECT_TRUE(historico().isEmpty());
    }
    // Without a card a button says so; the close box records nothing.
    exec(QStringLiteral("update PontosConfig set ControlaDataValidade=0"));
    naJanela([this](QWidget &w) {
        prompts().expectMessage(QStringLiteral("Não definiu o Nº do Cartão!"), forms::vbOK);
        clica(w, "cmdProcessar");
        EXPECT_TRUE(w.isVisible());
        // Stands for the close box, the one way out of this window that the cases above do not
        // take.
        w.close();
    });
    // Calls the window's own entry with an empty card number, since controla would fill in K1.
    loyalty::frmPontosCalculos::CalcularPontos(QStringLiteral("C1"), QString(), QStringLiteral("VDS"),
                                               QStringLiteral("00000001"), QStringLiteral("10-03-2024"));
    settle(3);
    EXPECT_TRUE(historico().isEmpty());
    EXPECT_FALSE(forms::isLoaded(kJanela));
}

TEST_F(PontosDeDocumento, AnEarningRecordedAndTurnedIntoACreditNoteForTheNetValue)
{
    naJanela([this](QWidget &w) {
        EXPECT_EQ(texto(w, "lblSituacaoMovimento"), QStringLiteral("Somatório de Pontos"));
        EXPECT_EQ(texto(w, "txtValorDesconto"), QStringLiteral("20.00"));
        EXPECT_EQ(texto(w, "txtValorIVA"), QStringLiteral("18.40"));
        // (100 - 20) / 10 = 8, the proposal that the operator replaces with 9 below.
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("8"));
        // The operator's points are what is recorded.
        escreve(w, "txtPontos", QStringLiteral("9"));
        // The note opens during the click on cmdProcessarComCredito, so it is announced from
        // inside the first window's action.
        prompts().expectWindow(QStringLiteral("frmPontosCalculosNotaCredito"), [](QWidget &nota) {
            showActive(nota);
            settle(3);
            EXPECT_EQ(texto(nota, "lblClienteCodigo"), QStringLiteral("C1"));
            EXPECT_EQ(texto(nota, "lblNumCartao"), QStringLiteral("K1"));
            // The note starts from the net value, 100 - 20 = 80, without the 18.40 of VAT.
            EXPECT_EQ(texto(nota, "txtTotalDocumento"), QStringLiteral("80.00"));
            // 12 held plus the 9 typed make 21, so the balance already counts this earning when
            // the note opens.
            EXPECT_EQ(texto(nota, "lblSaldoPontos"), QStringLiteral("21 Pontos")) << "recorded before it opens";
            // The note is closed without saving. The earning stays recorded all the same, as the
            // history shows below.
            clica(nota, "cmdFechar");
        });
        clica(w, "cmdProcessarComCredito");
        EXPECT_FALSE(w.isVisible());
    });
    controla(QStringLiteral("FAC"));
    // The typed points change only the points: 9 are stored beside the computed incidence of 80.
    EXPECT_EQ(historico(), (QList<QStringList>{{QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("FAC"),
                                                QStringLiteral("+"), QStringLiteral("9"), QStringLiteral("80")}}));
}

TEST_F(PontosDeDocumento, AnEarningBelowTheCustomersMinimumIsAnnouncedASpendingNever)
{
    // Both documents stay below this minimum, FAC with 80 and VDS with 20, so the difference
    // between the two windows comes from the direction of the points alone.
    exec(QStringLiteral("update Clientes set ValorMinimoPontos=100"));
    naJanela([](QWidget &w) {
        EXPECT_EQ(texto(w, "lblLimite"), QStringLiteral("Não Atingiu o Valor do Limite Mínimo para atribuição de Pontos"));
        clica(w, "cmdCancelar");
    });
    controla(QStringLiteral("FAC"));
    naJanela([](QWidget &w) {
        // An incidence of 20 is under 100 too, yet a spending gets no announcement.
        EXPECT_EQ(texto(w, "lblLimite"), QString());
        clica(w, "cmdCancelar");
    });
    controla(QStringLiteral("VDS"));
    EXPECT_TRUE(historico().isEmpty());
}

TEST_F(PontosDeDocumento, ARecordingThatFailsIsReportedAndTheWindowStays)
{
    // The trigger strikes on the product lines and not on the history header, so an empty history
    // afterwards shows that the header did not survive alone.
    noFicheiro(QStringLiteral("CREATE TRIGGER falha_injectada BEFORE INSERT ON PontosHistoricoProdutos BEGIN "
                              "SELECT RAISE(ABORT, 'falha injectada'); END"));
    naJanela([this](QWidget &w) {
        prompts().expectMessage(QStringLiteral("PontosHistoricoProdutos"), [](const forms::Prompt &p) {
            // The title names the handler that failed, which tells this report apart from the
            // refusals that the same button gives.
            EXPECT_EQ(p.title, QStringLiteral("Processamento de Pontos -> cmdProcessar_Click"));
            return forms::vbOK;
        });
        clica(w, "cmdProcessar");
        EXPECT_TRUE(w.isVisible()) << "the points were not recorded";
        clica(w, "cmdCancelar");
    });
    controla(QStringLiteral("VDS"));
    EXPECT_TRUE(historico().isEmpty()) << "header and lines are one unit";
    // The balance is back to the 12 of SetUp: a failed spending takes nothing from the card.
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("K1")), c("12"));
}

TEST_F(PontosDeDocumento, WithoutConfirmationOrInTheRestaurantProgramTheWindowNeverShows)
{
    // The restaurant program records at once whatever the customer asks,
    // and never offers to change the customer.
    exec(QStringLiteral("update PontosConfig set PermiteAlterarCliente=1"));
    // The customer still has PedeConfirmacaoLancamentos at 1 here, so only the program's name
    // keeps the window away. The two spellings, WREST and wRest, differ in case.
    gRavo().setProgramasIrmaos({{}, {}, QStringLiteral("WREST")});
    gRavo().setNomeExecutavel(QStringLiteral("wRest"));
    controla(QStringLiteral("VDS"));
    EXPECT_EQ(historico().size(), 1);

    exec(QStringLiteral("update PontosConfig set PermiteAlterarCliente=0"));
    // Back under another program name, where the customer's flag decides again. It is set to 0 so
    // that FAC is recorded without a window.
    gRavo().setNomeExecutavel(QStringLiteral("WDomvar"));
    exec(QStringLiteral("update Clientes set PedeConfirmacaoLancamentos=0"));
    controla(QStringLiteral("FAC"));
    EXPECT_EQ(historico().size(), 2);
    // Without a card nothing is recorded, and nothing asked.
    linha(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("P2"), QStringLiteral("1"),
          QStringLiteral("100"));
    // This invoice has a line of its own, so the missing card is what keeps it out of the history.
    loyalty::frmPontosCalculos::CalcularPontos(QStringLiteral("C1"), QString(), QStringLiteral("FAC"),
                                               QStringLiteral("00000002"), QStringLiteral("10-03-2024"));
    EXPECT_EQ(historico().size(), 2);
    EXPECT_FALSE(forms::isLoaded(kJanela));
}

TEST_F(PontosDeDocumento, AComputationRefusedStillShowsTheWindowToConfirmWithZeroTotals)
{
    // Makes LCL the earning type in place of FAC, so that the computation turns to the customer's
    // account, which the next statement excludes from points.
    tipoDoCliente("TipoSoma", QStringLiteral("LCL"), QStringLiteral("2"));
    exec(QStringLiteral("update Clientes set ControlaContaCorrente=0"));
    // The refusal is only a message: the window still opens after it, so both have to be announced
    // before the call.
    prompts().expectMessage(QStringLiteral("Cliente não Controla Pontos na sua Conta Corrente (CL)"), forms::vbOK);
    naJanela([](QWidget &w) {
        // The untouched total reads "0.00", unlike the whole number "8" of a computed earning.
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("0.00"));
        EXPECT_EQ(texto(w, "txtValorIncidencia"), QStringLiteral("0.00"));
        EXPECT_FALSE(controlo<QTabWidget>(w, "tabPagina")->isTabEnabled(1)) << "no lines for the account";
        clica(w, "cmdCancelar");
    });
    loyalty::frmPontosCalculos::CalcularPontos(QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("LCL"),
                                               QStringLiteral("00000001"), QStringLiteral("10-03-2024"));
    EXPECT_TRUE(historico().isEmpty());
}

} // namespace
} // namespace wd::test
