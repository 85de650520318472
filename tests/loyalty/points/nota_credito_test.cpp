// The credit note from points as a person makes it: points, value and
// percentage kept in step, the type and salesperson checked, the note posted
// once with its reasons, number, cash, points debit and the settlement of
// the origin invoice.

#include "nota_credito_fixture.h"

#include "fiscal/gate/servicos_assinatura_porta.h"
#include "fiscal/gate/validar_layout_impressao.h"
#include "fiscal/signing/pode_imprimir_documento.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "platform/settings/settings_store.h"
#include "printing/jobs/print_doc_2004.h"
#include "printing/jobs/receipt_lock.h"
#include "printing/layouts/porta_impressao.h"
#include "printing/layouts/print_doc_2004.h"
#include "support/print_record.h"
#include "platform/forms/list_view.h"
#include "ui/search/wpesquisa_nova.h"
#include "support/screenshot.h"

namespace wd::test {
namespace {

class NotaCredito : public NotaCreditoTest {};

// The note printed as the program prints it: the layout printer, the print
// gate of the signing, a fixed printer list and a recording page device in
// place of the printer.
class NotaCreditoImpressa : public NotaCreditoTest {
protected:
    // The base set-up comes first, since the settings, the engine and the tables used below belong
    // to it.
    void SetUp() override
    {
        NotaCreditoTest::SetUp();
        // The copies window's remembered choices of earlier tests (a voucher
        // test's currency) are not this workstation's.
        settings::deleteSetting(appName(), QStringLiteral("IMPVIAS"));
        // The setters hand back what stood before. Each old value is kept in a member so that
        // TearDown can put it back for the tests that follow.
        m_catalogo = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Impressora Teste"), QSizeF(11906, 16838)}},
            QStringLiteral("Impressora Teste")));
        auto gravacao = std::make_unique<print::RecordingPrintBackend>();
        // The plain pointer is taken before ownership moves to the print module; afterwards the
        // unique_ptr is empty and the recorded jobs could not be reached.
        m_gravacao = gravacao.get();
        m_dispositivo = print::setPrintBackend(std::move(gravacao));
        printing::registerAppLock(engine());
        m_fabrica = printing::setPrintDoc2004Factory([] { return std::make_unique<printing::layouts::PrintDoc_2004>(); });
        // Each of these three calls puts an empty one in place and returns the one that stood.
        // They run before instalaPortaImpressao, so that the values saved are those from before
        // this set-up.
        m_porta = printing::definePortaImpressao({});
        m_assinaturaPorta = fiscal::defineValidarAssinaturaPorta({});
        m_controloPorta = fiscal::defineValidarControloDocumentoPorta({});
        fiscal::instalaPortaImpressao();
        // The note's layout: the customer's name in the header.
        exec(QStringLiteral("insert into PDocumentos (Codigo,Nome,MainTable,linhainicial,alturalinhas,saltolinhas,"
                            "TPapelSt,OriPort,OriLand,TPapelDef,SemQuebraPagina) values ('NC','Nota de Crédito',"
                            "'MovCliente',100,100,5,1,1,0,0,0)"));
        exec(QStringLiteral("insert into PCampos (codigodoc,posdoc,tipo,x,y,fname,fsize,fbold,fitalic,funderline,fcolor,"
                            "fieldid,comprimento,align,enabled,obsc) values ('NC',0,1,10,30,'Arial',9,0,0,0,0,"
                            "'MovCliente.Descricao',80,0,1,0)"));
        // The layout is validated after its rows in PDocumentos and PCampos are in, as it is these
        // rows that are checked.
        ado::Connection empresa = gConnEmpresa();
        EXPECT_TRUE(fiscal::ValidarLayoutImpressao(empresa, QStringLiteral("NC"), false));
        // A credit type that moves no cash, printed in two copies.
        tipo(QStringLiteral("NCX"), QStringLiteral("Crédito sem Caixa"), QStringLiteral("CL"), QStringLiteral("D-"),
             QStringLiteral("NA"), QStringLiteral("NC"));
        // The copies dialog proposes these values: Vias gives the "2" and ImpDoc the "NC" that
        // imprime expects to find in it.
        exec(QStringLiteral("update TabTipoMov set Vias=2,ImpDoc='NC' where Codigo='NCX'"));
        // Without this row NCX would not be a spending type of C1 and the form would refuse it.
        exec(QStringLiteral("insert into PontosTiposClientes (Cliente,TipoSubtrai) values ('C1','NCX')"));
    }
    void TearDown() override
    {
        // Put back in the reverse order of SetUp, and before the base class takes down what these
        // were built on. The recorder is destroyed with its replacement, so m_gravacao must not be
        // used after this.
        fiscal::defineValidarControloDocumentoPorta(std::move(m_controloPorta));
        fiscal::defineValidarAssinaturaPorta(std::move(m_assinaturaPorta));
        printing::definePortaImpressao(std::move(m_porta));
        printing::setPrintDoc2004Factory(std::move(m_fabrica));
        print::setPrintBackend(std::move(m_dispositivo));
        print::setPrinterCatalogue(std::move(m_catalogo));
        NotaCreditoTest::TearDown();
    }
    int paginasImpressas() const
    {
        // A job counts its pages once for each copy, so one page in two copies gives 2, whether it
        // comes as one job of two copies or as two jobs of one.
        int paginas = 0;
        for (const print::RecordingPrintBackend::Job &j : m_gravacao->jobs())
            paginas += int(j.pages.size()) * j.copies;
        return paginas;
    }
    // "&Sim" to the print question; the copies dialog, its two copies
    // proposed, left with `botao` ("&Imprimir" or "&Cancelar").
    void imprime(QWidget &w, const QString &pontos, const char *botao)
    {
        // Both windows open while the save is running, so their answers are queued before grava
        // clicks the button.
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Sim"));
        prompts().expectWindow(QStringLiteral("frmImpVias"), [&](QWidget &d) {
            EXPECT_EQ(texto(d, "txtVias"), QStringLiteral("2"));
            EXPECT_EQ(texto(d, "txtPapel"), QStringLiteral("NC"));
            EXPECT_EQ(texto(d, "txtCambio"), QStringLiteral("EUR"));
            clica(d, botao);
        });
        grava(w, pontos, QStringLiteral("NCX"), QString());
    }

    // Not owned here: the print module holds the recorder. Valid from SetUp until TearDown puts
    // the old backend back.
    print::RecordingPrintBackend *m_gravacao = nullptr;

private:
    // From here on, what stood before SetUp, held only to be put back.
    std::unique_ptr<print::PrinterCatalogue> m_catalogo;
    std::unique_ptr<print::PrintBackend> m_dispositivo;
    printing::PrintDoc2004Factory m_fabrica;
    printing::PortaImpressao m_porta;
    fiscal::ServicoValidarAssinatura m_assinaturaPorta;
    fiscal::ServicoValidarControloDocumento m_controloPorta;
};

TEST_F(NotaCredito, APersonRedeemsPointsIntoASignedCreditNoteThatSettlesTheInvoice)
{
    abre([&](QWidget &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Lançamento de Crédito na Conta Corrente do Cliente"));
        EXPECT_EQ(texto(w, "lblSaldoPontos"), QStringLiteral("120 Pontos"));
        EXPECT_EQ(texto(w, "txtVendedor"), QStringLiteral("03"));
        EXPECT_EQ(texto(w, "lblVendedor"), QStringLiteral("Vendedor Três"));
        EXPECT_EQ(texto(w, "txtTotalDocumento"), QStringLiteral("80.00"));
        EXPECT_EQ(texto(w, "txtData"), QStringLiteral("10-03-2024"));
        // Ten points are worth one unit of currency for this customer, so 40 points give 4.00.
        escreve(w, "txtPontos", QStringLiteral("40"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("4.00"));
        // The percentage is taken of the document's total and the points follow from the value:
        // 12.5 % of 80.00 is 10.00, and 10.00 at ten points each is 100 points. The 40 points
        // typed before are replaced.
        escreve(w, "txtDesconto", QStringLiteral("12.5"));
        EXPECT_EQ(texto(w, "txtDesconto"), QStringLiteral("12.50"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("10.00"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("100"));
        escreve(w, "txtTipo", QStringLiteral("NCP"));
        EXPECT_EQ(texto(w, "lblTipo"), QStringLiteral("Nota de Crédito de Pontos"));
        saveScreenshot(w, QStringLiteral("frmPontosCalculosNotaCredito"));
        // The print question comes up inside the click on cmdGravar, so its answer has to be
        // waiting beforehand.
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Não"));
        clica(w, "cmdGravar");
        // The form is off the screen but its widgets still exist inside this callback, which lets
        // the button's state be read after the save.
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(c<QPushButton>(w, "cmdGravar")->isEnabled()) << "saved once";
    });

    // The note carries the origin invoice's date and salesperson, not today's date or the
    // customer's salesperson. Its 10 has no VAT table and a rate of 0, so an exemption reason,
    // M07, has to stand beside it.
    EXPECT_EQ(rows(QStringLiteral("select Codigo,Data,Valor1,TabIva1,TaxIva1,ValIva1,TotalDoc,Vendedor,Afecta,"
                                  "TabIva1MotivoIse,HashControl from MovCliente where Tipo='NCP'")),
              (QList<QStringList>{{QStringLiteral("C1"), QStringLiteral("2024-03-10"), QStringLiteral("10"), QString(),
                                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("03"),
                                   QStringLiteral("D-"), QStringLiteral("M07"), QStringLiteral("1")}}));
    // The signature is checked for being there, not for its text.
    EXPECT_FALSE(daNota("Hash").isEmpty());
    // The type's counter has moved on to the number the note took.
    EXPECT_EQ(valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo='NCP'")), kNota);
    EXPECT_EQ(rows(QStringLiteral("select Tipo,Numero,ValorTotal,Afecta,Caixa from MovCaixa")),
              (QList<QStringList>{{QStringLiteral("NCP"), kNota, QStringLiteral("10"), QStringLiteral("S-"),
                                   QStringLiteral("01")}}));
    // The debit names the note by type and number, and holds both measures of the same redemption:
    // 100 points, worth 10.
    EXPECT_EQ(rows(QStringLiteral("select NumCartao,Tipo,Numero,Data,Pontos,ValorIncid,LancManual from "
                                  "PontosHistorico where Afecta='-'")),
              (QList<QStringList>{{QStringLiteral("K1"), QStringLiteral("NCP"), kNota, QStringLiteral("2024-03-10"),
                                   QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("0")}}));
    // In the link the fields ending in 0 are the invoice and those ending in 1 the note; Avalor is
    // the amount the one takes off the other.
    EXPECT_EQ(rows(QStringLiteral("select Tipo0,Ano0,Num0,Data0,Tipo1,Ano1,Num1,Data1,Avalor,CliFor,Terceiro,"
                                  "Utilizador from Atribui")),
              (QList<QStringList>{{QStringLiteral("FAC"), QStringLiteral("2024"), kOrigem, QStringLiteral("2024-03-10"),
                                   QStringLiteral("NCP"), QStringLiteral("2024"), kNota, QStringLiteral("2024-03-10"),
                                   QStringLiteral("10"), QStringLiteral("C"), QStringLiteral("C1"),
                                   QStringLiteral("01")}}));
    // The link's moment is the server's.
    EXPECT_EQ(valor(QStringLiteral("select Convert(varchar(10),DataSys,120) from Atribui")),
              valor(QStringLiteral("select Convert(varchar(10),GetDate(),120)")));
    // The link's 10 comes off both documents: the invoice is left with 40 open, and the note,
    // whose whole value was 10, with nothing.
    EXPECT_EQ(saldoOrigem(), QStringLiteral("40"));
    EXPECT_EQ(daNota("SaldoDoc"), QStringLiteral("0"));
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("K1")), c("20"));
    // A save that went through leaves no transaction open and no form loaded.
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(forms::isLoaded(kForm));
}

TEST_F(NotaCredito, TheOpeningProposesTheSalespersonTheDateTheLastTypeAndTheBalanceOfEveryUsableCard)
{
    // A second usable card counts in the balance; a blocked one does not.
    cartao(QStringLiteral("C1"), QStringLiteral("K2"));
    // K2 adds 30 to the 120 of K1, which gives the 150 expected below. The 1000 points of the
    // blocked K3 would be plain to see if they were counted.
    movimento(QStringLiteral("C1"), QStringLiteral("K2"), QStringLiteral("+"), QStringLiteral("30"));
    cartao(QStringLiteral("C1"), QStringLiteral("K3"), QStringLiteral("BLQ"));
    movimento(QStringLiteral("C1"), QStringLiteral("K3"), QStringLiteral("+"), QStringLiteral("1000"));
    // Without an origin: today's date, the customer's salesperson, no total.
    abre(
        [&](QWidget &w) {
            EXPECT_EQ(texto(w, "lblSaldoPontos"), QStringLiteral("150 Pontos"));
            EXPECT_EQ(texto(w, "txtData"), QStringLiteral("15-03-2024"));
            // The customer's own salesperson is 05 and the invoice's is 03, so the two sources can
            // be told apart.
            EXPECT_EQ(texto(w, "txtVendedor"), QStringLiteral("05"));
            EXPECT_EQ(texto(w, "lblVendedor"), QStringLiteral("Vendedor Cinco"));
            EXPECT_EQ(texto(w, "txtTotalDocumento"), QStringLiteral("0.00"));
            EXPECT_EQ(texto(w, "txtTipo"), QString());
            // Without a total the percentage changes nothing.
            escreve(w, "txtDesconto", QStringLiteral("50"));
            EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("0.00"));
            escreve(w, "txtTipo", QStringLiteral("NCP"));
            clica(w, "cmdFechar");
        },
        QString(), "0");
    // The type is remembered although the form was closed without saving: typing it and leaving by
    // cmdFechar is enough. The next opening depends on this.
    EXPECT_EQ(settings::getSetting(appName(), kForm, QStringLiteral("TipoDesc")), QStringLiteral("NCP"));
    EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCP'")), 0);
    EXPECT_EQ(conta(QStringLiteral("PontosHistorico"), QStringLiteral("Afecta='-'")), 0);

    // The type used last is proposed; an origin without a salesperson gives
    // the customer's; closed by its title bar the form is unloaded.
    exec(QStringLiteral("update MovCliente set Vendedor='' where Tipo='FAC'"));
    abre([&](QWidget &w) {
        EXPECT_EQ(texto(w, "txtTipo"), QStringLiteral("NCP"));
        EXPECT_EQ(texto(w, "lblTipo"), QStringLiteral("Nota de Crédito de Pontos"));
        EXPECT_EQ(texto(w, "txtVendedor"), QStringLiteral("05"));
        w.close();
    });
    EXPECT_FALSE(forms::isLoaded(kForm));

    // No longer a spending type of the customer, or one the user may not
    // use: emptied with the rule's message. An unknown salesperson too.
    exec(QStringLiteral("update MovCliente set Vendedor='77' where Tipo='FAC'"));
    // The remembered NCP stays in the settings while the customer's spending type becomes XXX, so
    // the proposal itself is what gets refused.
    exec(QStringLiteral("update PontosTiposClientes set TipoSubtrai='XXX'"));
    // Both messages appear while the form is opening, before the callback runs, so they are queued
    // ahead of abre.
    prompts().expectMessage(QStringLiteral("Vendedor Inexistente"), forms::vbOK);
    prompts().expectMessage(QStringLiteral("Tipo de Movimento Inexistente ou não pertence a estas condições"),
                            forms::vbOK);
    abre([&](QWidget &w) {
        EXPECT_EQ(texto(w, "txtTipo"), QString());
        EXPECT_EQ(texto(w, "lblTipo"), QString());
        EXPECT_EQ(texto(w, "txtVendedor"), QString());
    });
    // NCP is a spending type again and is put back as the remembered type, since the form before
    // ended with an empty type box. That leaves the user's own list as the one rule that can
    // refuse it.
    exec(QStringLiteral("update PontosTiposClientes set TipoSubtrai='NCP'"));
    settings::saveSetting(appName(), kForm, QStringLiteral("TipoDesc"), QStringLiteral("NCP"));
    // User 01 now has a list of types holding FAC alone, and NCP, not being on it, is refused.
    exec(QStringLiteral("insert into TabTipoMovUtilizador (Tipo,Util) values ('FAC','01')"));
    // The invoice still names salesperson 77, so this message comes at this opening too.
    prompts().expectMessage(QStringLiteral("Vendedor Inexistente"), forms::vbOK);
    prompts().expectMessage(QStringLiteral("Não pode Movimentar este Tipo de Movimento (NCP)"), forms::vbOK);
    abre([&](QWidget &w) { EXPECT_EQ(texto(w, "txtTipo"), QString()); });
}

TEST_F(NotaCredito, TheTypeSearchOffersTheCustomersSpendingTypesOfTheCurrentAccountOnly)
{
    // Another current-account type the customer does not spend with, and
    // one that spends but opens balances.
    tipo(QStringLiteral("NCO"), QStringLiteral("Outro Crédito"), QStringLiteral("CL"), QStringLiteral("D-"),
         QStringLiteral("NA"), QStringLiteral("NC"));
    // NSI is made a spending type of C1 just below, so it is missing from the search only because
    // ParamGeral names it as the type for opening balances.
    tipo(QStringLiteral("NSI"), QStringLiteral("Saldo Inicial"), QStringLiteral("CL"), QStringLiteral("D-"),
         QStringLiteral("NA"), QStringLiteral("NC"));
    // NCO is given to another customer, C9. Of the three credit types NCP alone then meets both
    // conditions for C1.
    exec(QStringLiteral("insert into PontosTiposClientes (Cliente,TipoSubtrai) values ('C1','NSI'),('C9','NCO')"));
    exec(QStringLiteral("update ParamGeral set TipoSICliC='NSI'"));
    abre([&](QWidget &w) {
        // Enter moves on, Esc back.
        focusOn(c<QLineEdit>(w, "txtVendedor"));
        QTest::keyClick(c<QLineEdit>(w, "txtVendedor"), Qt::Key_Return);
        settle(3);
        EXPECT_EQ(focado(w), QStringLiteral("txtTipo"));
        QTest::keyClick(c<QLineEdit>(w, "txtTipo"), Qt::Key_Escape);
        settle(3);
        EXPECT_EQ(focado(w), QStringLiteral("txtVendedor"));
        QStringList oferecidos;
        // The search runs inside the click on cmdTipo, so what to do in it is laid down first. The
        // list is copied out before a row is chosen, and compared after the window has gone.
        prompts().expectWindow(QString::fromLatin1(ui::WPesquisaNOVA::FormName), [&](QWidget &g) {
            auto &grelha = static_cast<ui::WPesquisaNOVA &>(g);
            showActive(grelha);
            auto *lista = grelha.lista();
            // The list counts its rows from 1, while the model index used below for the same first
            // row counts from 0.
            for (int i = 1; i <= lista->itemCount(); ++i)
                oferecidos << lista->text(i);
            const QRect r = lista->visualRect(lista->model()->index(0, 1));
            // The click picks the row and the double click takes it, which closes the search and
            // brings the type back to the form.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            settle(3);
        });
        clica(w, "cmdTipo");
        EXPECT_EQ(oferecidos, QStringList{QStringLiteral("NCP")});
        EXPECT_EQ(texto(w, "txtTipo"), QStringLiteral("NCP"));
        EXPECT_EQ(texto(w, "lblTipo"), QStringLiteral("Nota de Crédito de Pontos"));
    });
}

TEST_F(NotaCredito, PointsValueAndPercentageFollowEachOtherAsTheyAreTyped)
{
    abre([&](QWidget &w) {
        // The leading number of the text; the value from it.
        escreve(w, "txtPontos", QStringLiteral("15abc"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("15"));
        // The letters are dropped and 15 points at ten to the unit make 1.50.
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("1.50"));
        // The value as shown; the whole points it is worth, the value kept.
        escreve(w, "txtValor", QStringLiteral("2.345"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("2.35"));
        // 2.345 is rounded to 2.35, which is worth 23.5 points; the half point is cut off and 23
        // remain. The value is not recalculated from them yet, so for a moment the two boxes do
        // not match.
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("23"));
        // Left, the points box gives the value of its points again.
        focusOn(c<QLineEdit>(w, "txtDesconto"));
        settle(3);
        // 23 points are worth 2.30, so the odd 0.05 is lost as soon as the points box is left.
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("2.30"));
        // 100 % and 0 % change nothing.
        for (const char *p : {"100", "0"}) {
            escreve(w, "txtDesconto", QString::fromLatin1(p));
            // The percentage tried is added to the failure text, as both go through the same
            // check.
            EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("2.30")) << p;
        }
        escreve(w, "txtTotalDocumento", QStringLiteral("1234.5"));
        EXPECT_EQ(texto(w, "txtTotalDocumento"), QStringLiteral("1,234.50"));
        escreve(w, "txtDesconto", QStringLiteral("10"));
        // 10 % of 1,234.50 is 123.45, so the total was read back correctly despite its thousands
        // separator.
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("123.45"));
        // 123.45 is worth 1234.5 points and again the half is cut off, not rounded up.
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("1234"));
    });
    // The points are rounded by the configured mode after the value was
    // taken from them as typed.
    exec(QStringLiteral("update PontosConfig set Arrendodamento=1"));
    // With mode 1 the order shows: the value is taken from 12.5 points and is 1.25, and then the
    // points become 13. Rounding first would have given 1.30.
    abre([&](QWidget &w) {
        escreve(w, "txtPontos", QStringLiteral("12.5"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("1.25"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("13"));
    });
    // A handler's error is reported under the handler's name.
    exec(QStringLiteral("update PontosConfig set Arrendodamento=NULL"));
    // With the rounding mode null the handler fails on reading it. The form stays usable: the
    // error ends in a message whose title is the form's caption and the handler's name.
    abre([&](QWidget &w) {
        prompts().expectMessage(QStringLiteral("Nulo"), [](const forms::Prompt &p) {
            EXPECT_EQ(p.title, QStringLiteral("Lançamento de Crédito na Conta Corrente do Cliente -> "
                                              "txtPontos_LostFocus"));
            return forms::vbOK;
        });
        escreve(w, "txtPontos", QStringLiteral("12"));
    });
}

TEST_F(NotaCredito, EachRefusalSaysWhyPutsTheFocusWhereItBelongsAndWritesNothing)
{
    struct Caso {
        const char *nome;
        // SQL run before the form opens and after the case is checked. All cases share one
        // database, so whatever a case changes that would disturb the next has to be undone in
        // desfaz.
        QStringList prepara, desfaz;
        QString pontos, tipoNota;
        // Given to the form as the origin's date, which becomes the note's date; the 2099 case
        // reaches the date rule this way.
        QString pDataOrigem;
        std::function<void()> espera;  // the message or window the refusal shows
        // The box that must have the focus after the refusal, or null where the focus is not
        // checked.
        const char *foco;
    };
    // Builds the expectation without queuing it: the returned function does that when the loop
    // calls it. The text is captured by value because the parameter is gone by then.
    const auto mensagem = [this](const QString &texto) {
        return [this, texto] { prompts().expectMessage(texto, forms::vbOK); };
    };
    // The case without a type stays first: the form proposes the type used last, and the later
    // cases type NCP. The figures sit just past their limits: 121 points against a card of 120,
    // and a card that ended on 2024-03-01 for a note of 2024-03-10. The expired card's dates are
    // left as they are, since switching the date control off again is enough for the cases after
    // it.
    const QList<Caso> casos{
        {"no type", {}, {}, QStringLiteral("40"), QString(), QStringLiteral("2024-03-10"),
         mensagem(QStringLiteral("Não definiu o Tipo de Movimento!")), "txtTipo"},
        {"expired card",
         {QStringLiteral("update PontosConfig set ControlaDataValidade=1"),
          QStringLiteral("update PontosCartoes set DataValidadeInicial='2024-01-01',DataValidadeFinal='2024-03-01'")},
         {QStringLiteral("update PontosConfig set ControlaDataValidade=0")}, QStringLiteral("40"),
         QStringLiteral("NCP"), QStringLiteral("2024-03-10"),
         mensagem(QStringLiteral("Cartão Expirado!\r[Datas de Validade]")), "txtPontos"},
        {"no points", {}, {}, QStringLiteral("0"), QStringLiteral("NCP"), QStringLiteral("2024-03-10"),
         mensagem(QStringLiteral("Não definiu os Pontos!")), "txtPontos"},
        {"points worth nothing", {QStringLiteral("update Clientes set PontosSubtraiValor=0")},
         {QStringLiteral("update Clientes set PontosSubtraiValor=10")}, QStringLiteral("40"), QStringLiteral("NCP"),
         QStringLiteral("2024-03-10"), mensagem(QStringLiteral("Não definiu o Valor!")), "txtValor"},
        {"more points than the card holds", {}, {}, QStringLiteral("121"), QStringLiteral("NCP"),
         QStringLiteral("2024-03-10"), mensagem(QStringLiteral("Não tem Pontos Disponíveis para Descontar")),
         "txtPontos"},
        {"a SAF-T class not allowed on the date",
         {QStringLiteral("update TabTipoMov set TipoMovClassifica='DC' where Codigo='NCP'")},
         {QStringLiteral("update TabTipoMov set TipoMovClassifica='NC' where Codigo='NCP'")}, QStringLiteral("40"),
         QStringLiteral("NCP"), QStringLiteral("2024-03-10"),
         mensagem(QStringLiteral("Documentos de Conferência (DC) apenas podem ser movimentados até 30-06-2017!")),
         nullptr},
        {"a date past the server's", {QStringLiteral("update ParamGeral set ControloDiasData=0")},
         {QStringLiteral("update ParamGeral set ControloDiasData=NULL")}, QStringLiteral("40"), QStringLiteral("NCP"),
         QStringLiteral("2099-01-10"),
         mensagem(QStringLiteral("Definiu como data de encerramento do documento o dia 10-01-2099")), nullptr},
        {"the VAT-liable question cancelled",
         {QStringLiteral("update ParamGeral set ObrigaSujPassivo=1"),
          QStringLiteral("update Clientes set SujeitoPassivo=-1")},
         {QStringLiteral("update ParamGeral set ObrigaSujPassivo=0"),
          QStringLiteral("update Clientes set SujeitoPassivo=1")},
         QStringLiteral("40"), QStringLiteral("NCP"), QStringLiteral("2024-03-10"),
         [this] { prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Cancelar")); }, nullptr},
    };
    // Each case opens a form of its own, so no text or focus is carried over from the refusal
    // before.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        for (const QString &sql : k.prepara)
            exec(sql);
        abre(
            [&](QWidget &w) {
                escreve(w, "txtPontos", k.pontos);
                if (!k.tipoNota.isEmpty())
                    escreve(w, "txtTipo", k.tipoNota);
                // Queued after the boxes are filled in, so the message belongs to the save and not
                // to the typing.
                k.espera();
                clica(w, "cmdGravar");
                EXPECT_TRUE(w.isVisible());
                if (k.foco) {
                    EXPECT_EQ(focado(w), QString::fromLatin1(k.foco));
                }
            },
            k.pDataOrigem);
        // Checked before the undo statements run, while the database is still as the refused save
        // left it.
        nadaEscrito();
        for (const QString &sql : k.desfaz)
            exec(sql);
    }
}

TEST_F(NotaCredito, AHeaderTheWriterRefusesLeavesNothingAndItsReasonIsShown)
{
    // The type's next number is taken already.
    exec(QStringLiteral("insert into MovCliente (Codigo,Tipo,Numero,Ano,Data,HashControl,TotalDoc,SaldoDoc) values "
                        "('C9','NCP','00000001','2024','2024-01-02',1,5,5)"));
    // The type's counter would give 00000001, which the row of C9 already holds. The writer gives
    // its own reason first, and the form then adds that the process could not be finished.
    abre([&](QWidget &w) {
        prompts().expectMessage(QStringLiteral("Documento já existente !\rNCP - 00000001"),
                                [](const forms::Prompt &p) {
                                    // The bits under 0x70 hold the message's icon; the mask leaves
                                    // out the buttons, so only the exclamation mark is compared.
                                    EXPECT_EQ(p.style & 0x70, forms::vbExclamation);
                                    return forms::vbOK;
                                });
        prompts().expectMessage(QStringLiteral("Não foi possivel terminar o Processo"), [](const forms::Prompt &p) {
            EXPECT_EQ(p.title, QStringLiteral("Lançamento de Crédito na Conta Corrente do Cliente -> Gravar"));
            return forms::vbOK;
        });
        grava(w, QStringLiteral("40"), QStringLiteral("NCP"), QString());
        EXPECT_TRUE(w.isVisible());
    });
    // The reason was shown and then cleared, so a later failure cannot show it again as its own.
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    // The one NCP document is the row of C9 put in above, which the next check confirms.
    EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCP'")), 1);
    EXPECT_EQ(valor(QStringLiteral("select Codigo from MovCliente where Tipo='NCP'")), QStringLiteral("C9"));
    nadaEscrito();
}

TEST_F(NotaCredito, APointsDebitThatCannotBeWrittenTakesTheWholeNoteBack)
{
    // The note's movement is in the history already: it is not written twice.
    movimento(QStringLiteral("C9"), QStringLiteral("K9"), QStringLiteral("+"), QStringLiteral("0"),
              QStringLiteral("0"), QStringLiteral("2024-03-10"), QStringLiteral("NCP"), kNota);
    // The row put in above has the type, number and date the note is about to take. It adds 0
    // points and belongs to C9, so it leaves the balance of C1 alone while it blocks the debit.
    abre([&](QWidget &w) {
        prompts().expectMessage(QStringLiteral("Não foi possível Registar no Histórico de Pontos"), forms::vbOK);
        prompts().expectMessage(QStringLiteral("Não foi possivel terminar o Processo"), forms::vbOK);
        grava(w, QStringLiteral("40"), QStringLiteral("NCP"), QString());
    });
    nadaEscrito();
    // With that row still there the debit would be given up before any insert, and the trigger
    // below would not be reached.
    exec(QStringLiteral("delete from PontosHistorico where Terceiro='C9'"));

    // The history refuses the row: a database error, rolled back whole.
    noFicheiro(QStringLiteral("CREATE TRIGGER falha_injectada BEFORE INSERT ON PontosHistorico BEGIN "
                              "SELECT RAISE(ABORT, 'falha injectada'); END"));
    // The trigger refuses any insert into PontosHistorico, so it is made after the card's own
    // movements are in. This time the failure comes as an exception, and its message is the
    // database's, under the name of Gravar.
    abre([&](QWidget &w) {
        prompts().expectMessage(QStringLiteral("conflicted with a constraint of table 'dbo.PontosHistorico'"),
                                [](const forms::Prompt &p) {
            EXPECT_EQ(p.title, QStringLiteral("Lançamento de Crédito na Conta Corrente do Cliente -> Gravar"));
            return forms::vbOK;
        });
        grava(w, QStringLiteral("40"), QStringLiteral("NCP"), QString());
        EXPECT_TRUE(w.isVisible());
    });
    nadaEscrito();
    // The card still has its full 120: neither failed attempt took the 40 points.
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("K1")), c("120"));
}

TEST_F(NotaCredito, TheOriginIsSettledOnlyWhenOpenUntouchedByReceiptsAndCoveringTheValue)
{
    // The cases spend 600, 500 and seven times 100 points, 1800 in all, far more than the card's
    // usual 120. Without the extra points the save would be refused before the settlement.
    movimento(QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("+"), QStringLiteral("10000"));
    // NNA moves cash but not the customer's account, and FNA moves neither. Each makes one side of
    // the link unfit: the note's in one case, the origin's in the other.
    tipo(QStringLiteral("NNA"), QStringLiteral("Crédito sem conta"), QStringLiteral("CL"), QStringLiteral("NA"),
         QStringLiteral("S-"), QStringLiteral("NC"));
    tipo(QStringLiteral("FNA"), QStringLiteral("Factura sem conta"), QStringLiteral("FC"), QStringLiteral("NA"),
         QStringLiteral("NA"), QStringLiteral("FT"));
    exec(QStringLiteral("insert into PontosTiposClientes (Cliente,TipoSubtrai) values ('C1','NNA')"));
    struct Caso {
        const char *nome;
        QString numero;  // the origin invoice, empty for none
        QString saldo, afecta;
        QString tipoOrigem, tipoNota;
        QString recibo;  // "rec": a receipt of it; "doc": a receipt settling it
        QString pontos;
        // Whether a link between the origin and the note must be in Atribui.
        bool liga;
        QString saldoOrigem, saldoNota;  // afterwards; an empty note balance is not compared
    };
    // The quotes are part of the text: afecta is handed over as an SQL literal, as the salesperson
    // '03' is in the loop.
    const QString fac = QStringLiteral("FAC"), ncp = QStringLiteral("NCP"), dMais = QStringLiteral("'D+'");
    // At ten points to the unit, 600 points make 60, more than the 50 open, so there is no link at
    // all, not even a partial one, and the note keeps its 60. 500 points make exactly 50 and
    // settle both documents to 0. Where a case of 100 points is not linked, the invoice stays at
    // 50 and the note at 10.
    const QList<Caso> casos{
        {"a value above the open balance", QStringLiteral("00000011"), QStringLiteral("50"), dMais, fac, ncp, {},
         QStringLiteral("600"), false, QStringLiteral("50"), QStringLiteral("60")},
        {"the whole open balance", QStringLiteral("00000012"), QStringLiteral("50"), dMais, fac, ncp, {},
         QStringLiteral("500"), true, QStringLiteral("0"), QStringLiteral("0")},
        {"named as a receipt", QStringLiteral("00000013"), QStringLiteral("50"), dMais, fac, ncp,
         QStringLiteral("rec"), QStringLiteral("100"), false, QStringLiteral("50"), QStringLiteral("10")},
        {"settled by a receipt", QStringLiteral("00000014"), QStringLiteral("50"), dMais, fac, ncp,
         QStringLiteral("doc"), QStringLiteral("100"), false, QStringLiteral("50"), QStringLiteral("10")},
        {"an Afecta beginning with S", QStringLiteral("00000015"), QStringLiteral("50"), QStringLiteral("'SX'"), fac,
         ncp, {}, QStringLiteral("100"), true, QStringLiteral("0"), QStringLiteral("0")},
        {"an Afecta of S+", QStringLiteral("00000016"), QStringLiteral("50"), QStringLiteral("'S+'"), fac, ncp, {},
         QStringLiteral("100"), false, QStringLiteral("50"), QStringLiteral("10")},
        {"an origin type outside the account", QStringLiteral("00000017"), QStringLiteral("50"), dMais,
         QStringLiteral("FNA"), ncp, {}, QStringLiteral("100"), false, QStringLiteral("50"), QStringLiteral("10")},
        {"a note type outside the account", QStringLiteral("00000018"), QStringLiteral("50"), dMais, fac,
         QStringLiteral("NNA"), {}, QStringLiteral("100"), false, QStringLiteral("50"), {}},
        {"no origin", {}, {}, {}, fac, ncp, {}, QStringLiteral("100"), false, {}, QStringLiteral("10")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case has an invoice of its own, so a settlement or receipt of one cannot change the
        // balance another starts from.
        if (!k.numero.isEmpty())
            origem(k.saldo, k.afecta, QStringLiteral("'03'"), k.numero, k.tipoOrigem);
        // Here the origin stands on the receipt's side of LinRec, as if it were itself a receipt
        // for another document.
        if (k.recibo == QLatin1String("rec"))
            exec(QStringLiteral("insert into LinRec (TipoRec,NumRec,AnoRec,DataRec,Tipo,Num,Ano,Data) values "
                                "(%1,%2,'2024','2024-03-10','FAC','00000099','2024','2024-03-01')")
                     .arg(q(k.tipoOrigem), q(k.numero)));
        // Here it stands on the other side, as the document that receipt 00000099 pays. Either row
        // is enough to prevent the link.
        if (k.recibo == QLatin1String("doc"))
            exec(QStringLiteral("insert into LinRec (TipoRec,NumRec,AnoRec,DataRec,Tipo,Num,Ano,Data) values "
                                "('REC','00000099','2024','2024-03-12',%1,%2,'2024','2024-03-10')")
                     .arg(q(k.tipoOrigem), q(k.numero)));
        abre([&](QWidget &w) { grava(w, k.pontos, k.tipoNota); },
             k.numero.isEmpty() ? QString() : QStringLiteral("2024-03-10"), "80", k.numero, k.tipoOrigem);
        // The notes of one type are numbered on from case to case, so the counter is read back
        // after each save to find the note just made.
        const QString nota = valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo=%1").arg(q(k.tipoNota)));
        // An assertion, because the checks below look the note up by this number and would mean
        // nothing without it.
        ASSERT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo=%1 and Numero=%2").arg(q(k.tipoNota), q(nota))),
                  1);
        EXPECT_EQ(conta(QStringLiteral("Atribui"), QStringLiteral("Tipo1=%1 and Num1=%2").arg(q(k.tipoNota), q(nota))),
                  k.liga ? 1 : 0);
        if (!k.numero.isEmpty()) {
            // The number alone finds the invoice: the origins are 11 to 18 and the NCP notes of
            // this test reach 8. More cases would have to keep the two ranges apart.
            EXPECT_EQ(valor(QStringLiteral("select SaldoDoc from MovCliente where Numero=%1").arg(q(k.numero))),
                      k.saldoOrigem);
        }
        if (!k.saldoNota.isEmpty()) {
            EXPECT_EQ(valor(QStringLiteral("select SaldoDoc from MovCliente where Tipo=%1 and Numero=%2")
                                .arg(q(k.tipoNota), q(nota))),
                      k.saldoNota);
        }
    }
}

TEST_F(NotaCreditoImpressa, ATypeWithoutCashIsNumberedAndPrintedInTheCopiesAsked)
{
    // In the copies dialog cmdFechar is the button that goes on to print and cmdCancelar the one
    // that gives up, as the page counts after the two notes show.
    abre([&](QWidget &w) { imprime(w, QStringLiteral("100"), "cmdFechar"); });
    EXPECT_EQ(conta(QStringLiteral("MovCaixa")), 0);
    EXPECT_EQ(valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo='NCX'")), kNota);
    EXPECT_EQ(conta(QStringLiteral("PontosHistorico"), QStringLiteral("Afecta='-' and Tipo='NCX'")), 1);
    // The note fills one page and was asked for in two copies.
    EXPECT_EQ(paginasImpressas(), 2);
    // An assertion, since taking the first job of an empty list would crash the test.
    ASSERT_FALSE(m_gravacao->jobs().isEmpty());
    // The layout has this single field, the note's Descricao, so finding the customer's name shows
    // that the note's own data reached the page.
    EXPECT_TRUE(textList(m_gravacao->jobs().front().pages.front()).contains(QStringLiteral("Cliente C1")));

    // No copies (the dialog cancelled): nothing printed; the tax
    // authority's step runs all the same.
    abre([&](QWidget &w) { imprime(w, QStringLiteral("10"), "cmdCancelar"); });
    // The second note takes 10 of the 20 points the first one left, so it is posted like the first
    // even though its printing was cancelled.
    EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCX'")), 2);
    // Still the two pages of the first note.
    EXPECT_EQ(paginasImpressas(), 2);
    // The sibling program's test finds Saft_Envio empty where the step did not run, so a 0 in both
    // notes shows that it ran for each.
    EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCX' and Saft_Envio=0")), 2);
}

TEST_F(NotaCredito, TheSiblingProgramSkipsOnlyTheTaxAuthority)
{
    // The program counts as a sibling when its executable's name is in this list. The two
    // spellings differ in case, WIRMAO and wIrmao, and still match.
    gRavo().setProgramasIrmaos({{}, {}, {}, QStringLiteral("WIRMAO")});
    gRavo().setNomeExecutavel(QStringLiteral("wIrmao"));
    abre([&](QWidget &w) { grava(w, QStringLiteral("40")); });
    // The transport data are written in the sibling program as well; the step left out is the one
    // checked next.
    EXPECT_EQ(conta(QStringLiteral("DadosTransporte"), QStringLiteral("Tipo='NCP' and Numero='00000001'")), 1);
    EXPECT_EQ(daNota("Saft_Envio"), QString()) << "never handed to the tax authority";

    // The same save under a name that is not in the list: Saft_Envio now becomes 0, so the
    // program's name is what makes the difference. The two notes take 80 of the 120 points.
    gRavo().setNomeExecutavel(QStringLiteral("WDomvar"));
    abre([&](QWidget &w) { grava(w, QStringLiteral("40")); });
    EXPECT_EQ(conta(QStringLiteral("DadosTransporte"), QStringLiteral("Tipo='NCP' and Numero='00000002'")), 1);
    EXPECT_EQ(valor(QStringLiteral("select Saft_Envio from MovCliente where Tipo='NCP' and Numero='00000002'")),
              QStringLiteral("0"));
}

TEST_F(NotaCredito, ASettlementThatFailsAfterTheCommitLeavesTheNoteAndClosesTheForm)
{
    // Customer and types under cash-basis VAT, the note's type settling as
    // a receipt does: its settlement splits the invoice's VAT, and that split
    // cannot be written.
    exec(QStringLiteral("update Clientes set IVACaixa=1"));
    // This changes all the types, the invoice's as well as the note's, because both sides have to
    // be under the cash-basis rule for the settlement to split the VAT.
    exec(QStringLiteral("update TabTipoMov set IVACaixa=1"));
    exec(QStringLiteral("update TabTipoMov set TipoMovClassifica='RG' where Codigo='NCP'"));
    exec(QStringLiteral("insert into TabIva (Codigo,Descricao,Taxa) values ('N','Normal',23)"));
    // The amounts fit together: 23 % of 65.04 is 14.96, and the two make the invoice's total of
    // 80.00. The settlement needs a VAT amount here to have something to split.
    exec(QStringLiteral("update MovCliente set TabIva1='N',TaxIva1=23,Valor1=65.04,ValIva1=14.96,Iva=14.96 "
                        "where Tipo='FAC'"));
    // Only the table of the VAT split refuses rows. The note, the points debit and the link itself
    // can still be written, so the failure falls after the commit.
    noFicheiro(QStringLiteral("CREATE TRIGGER falha_injectada BEFORE INSERT ON AtribuiIvaCaixa BEGIN "
                              "SELECT RAISE(ABORT, 'falha injectada'); END"));
    abre([&](QWidget &w) {
        prompts().expectMessage(QStringLiteral("conflicted with a constraint of table 'dbo.AtribuiIvaCaixa'"),
                                [](const forms::Prompt &p) {
                                    // The title is that of the settlement's own window: the error
                                    // is reported there and does not reach the handler of Gravar,
                                    // which would have put its own name on it.
                                    EXPECT_EQ(p.title, QStringLiteral("Atribuições de Documentos -> Carregar Documentos"));
                                    return forms::vbOK;
                                });
        grava(w, QStringLiteral("100"));
        // Unlike a failure before the commit, this one does not leave the form open; the note
        // exists, and a second save would post it again.
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(forms::isLoaded(kForm));
    EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCP'")), 1);
    EXPECT_EQ(conta(QStringLiteral("PontosHistorico"), QStringLiteral("Afecta='-'")), 1);
    // The link and the invoice's new balance, 50 less 10, stay in place although the VAT split
    // failed.
    EXPECT_EQ(conta(QStringLiteral("Atribui")), 1);
    EXPECT_EQ(saldoOrigem(), QStringLiteral("40"));
    EXPECT_EQ(daNota("Saft_Envio"), QStringLiteral("0")) << "the steps after it still ran";
}

} // namespace
} // namespace wd::test
