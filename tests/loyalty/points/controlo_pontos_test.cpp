// The points control of a document: which window it opens, what it says and
// what reaches the points window; the card chooser and the customer change
// as a person uses them.

#include "pontos_documento_fixture.h"

#include "janelas_pontos.h"
#include "loyalty/points/frm_browse_cartoes_pontos.h"
#include "loyalty/points/frm_pontos_altera_cliente.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "platform/forms/list_view_model.h"
#include "support/screenshot.h"

#include <QFont>

namespace wd::test {
namespace {

using namespace janelas;

// C1 earns from FAC (1 point per 10.00 of P1, 40.00 on the invoice: 4
// points), recorded at once; K1 moves, K2 is blocked.
class ControloDePontos : public PontosDocumentoTest {
protected:
    // The same rule serves both directions, one point per 10 earned through FAC or spent through
    // DEV. K9 belongs to C2, which makes it a wrong card for C1 and a right one once the customer
    // is changed.
    void SetUp() override
    {
        PontosDocumentoTest::SetUp();
        configuracao({}, {});
        tipoDoCliente("TipoSoma", QStringLiteral("FAC"), QStringLiteral("2"));
        tipoDoCliente("TipoSubtrai", QStringLiteral("DEV"), QStringLiteral("2"));
        regra(QStringLiteral("P1"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
              QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("1,0,0,0,0,1,10,1,10"));
        linha(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("P1"), QStringLiteral("1"),
              QStringLiteral("40"));
        cartao(QStringLiteral("C1"), QStringLiteral("K2"), QStringLiteral("BLQ"));
        cliente(QStringLiteral("C2"));
        cartao(QStringLiteral("C2"), QStringLiteral("K9"));
    }
    // Ordered by record number, so that several rows would compare in the order they were written.
    static QList<QStringList> historico()
    {
        return rows(QStringLiteral("select Terceiro,NumCartao,Tipo,Afecta,Pontos from PontosHistorico order by "
                                   "NumRegisto"));
    }
    // Puts the history on one line, cells parted by | and rows by ;. An empty history gives an
    // empty text, which is why a case with an empty gravado expects nothing recorded.
    static QString rowText(const QList<QStringList> &r)
    {
        QStringList out;
        for (const QStringList &l : r)
            out << l.join(u'|');
        return out.join(u';');
    }
};

TEST_F(ControloDePontos, EachPathOpensItsWindowSaysItsMessageOrRecords)
{
    // The cases share one database: prepara is SQL run before the call and desfaz takes back what
    // would disturb later cases. The last two fields are what the caller's affect code and card
    // must hold after the call.
    struct Caso {
        const char *nome;
        QStringList prepara, desfaz;
        QString cliente, cartao, tipo, afecta;
        std::function<void(forms::ScriptedAnswerer &)> espera;  // the window or message the path shows
        QString gravado;                                  // the history rows afterwards
        QString afectaDepois, cartaoDepois;
    };
    // Builds the expectation of one message with the critical icon. The mask 0x70 picks the icon
    // bits out of the style, so the buttons asked for don't matter here.
    const auto mensagem = [](const QString &texto) {
        return [texto](forms::ScriptedAnswerer &p) {
            p.expectMessage(texto, [](const forms::Prompt &m) {
                EXPECT_EQ(m.style & 0x70, forms::vbCritical);
                return forms::vbOK;
            });
        };
    };
    // For paths that show neither a window nor a message, whether the points were recorded or the
    // document was passed over.
    const auto nada = [](forms::ScriptedAnswerer &) {};
    const QString c1 = QStringLiteral("C1"), k1 = QStringLiteral("K1"), fac = QStringLiteral("FAC");
    const QString gravado = QStringLiteral("C1|K1|FAC|+|4");
    // The invoice is 40, so FAC gives 40 / 10 = 4. The affect code tells how far a path got: it
    // stays empty when the document is passed over in silence, but is "+" after a refused card
    // although nothing is recorded. Some changes outlive their case: the cards keep their expired
    // dates, which count only while ControlaDataValidade is 1, and the DEV line stays. Keep that
    // in mind when adding or moving a case.
    const QList<Caso> casos{
        {"recorded at once", {}, {}, c1, k1, fac, {}, nada, gravado, QStringLiteral("+"), k1},
        {"not a points customer", {QStringLiteral("update Clientes set ClientePontos=0 where Codigo='C1'")},
         {QStringLiteral("update Clientes set ClientePontos=1 where Codigo='C1'")}, c1, k1, fac, {}, nada, {}, {}, k1},
        {"an unknown customer", {}, {}, QStringLiteral("C7"), k1, fac, {}, nada, {}, {}, k1},
        {"an account document without account control",
         {QStringLiteral("update Clientes set ControlaContaCorrente=0"),
          QStringLiteral("update TabTipoMov set Modulo='CL' where Codigo='FAC'")},
         {QStringLiteral("update Clientes set ControlaContaCorrente=1"),
          QStringLiteral("update TabTipoMov set Modulo='FC' where Codigo='FAC'")},
         c1, k1, fac, {}, nada, {}, {}, k1},
        {"an empty account control is not 0",
         {QStringLiteral("update Clientes set ControlaContaCorrente=null")},
         {QStringLiteral("update Clientes set ControlaContaCorrente=1")}, c1, k1, fac, {}, nada, gravado,
         QStringLiteral("+"), k1},
        {"a type the customer does not list", {}, {}, c1, k1, QStringLiteral("OUT"), {}, nada, {}, {}, k1},
        {"no type for a given code", {}, {}, c1, k1, QString(), QStringLiteral("+"),
         mensagem(QStringLiteral("Não definiu o Tipo de Movimento")), {}, QStringLiteral("+"), k1},
        {"a caller's + for a spending type", {}, {}, c1, k1, QStringLiteral("DEV"), QStringLiteral("+"),
         mensagem(QStringLiteral("Tipo de Mov. não Configurado para este Cliente")), {}, QStringLiteral("+"), k1},
        {"another customer's card", {}, {}, c1, QStringLiteral("K9"), fac, {},
         mensagem(QStringLiteral("Cartão Inexistente!")), {}, QStringLiteral("+"), QStringLiteral("K9")},
        {"a card that does not move", {}, {}, c1, QStringLiteral("K2"), fac, {},
         mensagem(QStringLiteral("Não de Movimentar este Cartão (Situação)")), {}, QStringLiteral("+"),
         QStringLiteral("K2")},
        {"no card: the one card listed", {}, {}, c1, {}, fac, {}, nada, gravado, QStringLiteral("+"), k1},
        {"an expired card at once: the history refuses it",
         {QStringLiteral("update PontosConfig set ControlaDataValidade=1"),
          QStringLiteral("update PontosCartoes set DataValidadeInicial='2024-01-01',DataValidadeFinal='2024-03-01'")},
         {QStringLiteral("update PontosConfig set ControlaDataValidade=0")}, c1, k1, fac, {},
         mensagem(QStringLiteral("Cartão Expirado!\r[Datas de Validade]")), {}, QStringLiteral("+"), k1},
        {"a spending beyond the balance recorded at once: the sale has happened",
         {QStringLiteral("insert into MovProduto (Codigo,Descricao,Tipo,Numero,Ano,Data,QuantNormal,ValorIliq,"
                         "TotalDesconto,ValorIva,CliFor,Armazem) values ('P1','Produto P1','DEV','00000001','2024',"
                         "'2024-03-10',1,40,0,0,'C','001')")},
         {}, c1, k1, QStringLiteral("DEV"), {}, nada, QStringLiteral("C1|K1|DEV|-|4"), QStringLiteral("-"), k1},
        {"no card and the chooser refused",
         {QStringLiteral("update PontosCartoes set Situacao='ACT' where NumCartao='K2'")},
         {QStringLiteral("update PontosCartoes set Situacao='BLQ' where NumCartao='K2'")}, c1, {}, fac, {},
         [](forms::ScriptedAnswerer &p) { p.expectWindowButton(QStringLiteral("frmBrowseCartoesPontos"), QStringLiteral("Não Atribuir Pontos")); },
         {}, QStringLiteral("+"), {}},
        {"the customer changed to another holder",
         {QStringLiteral("update PontosConfig set PermiteAlterarCliente=1"),
          QStringLiteral("insert into PontosTiposClientes (Cliente,TipoSoma,TipoControlo) values ('C2','FAC',2)"),
          QStringLiteral("insert into PontosClienteProduto (Cliente,Produto,Armazem,DataInicial,DataFinal,HoraInicial,"
                         "HoraFinal,ValorIliq,ValorDesc,ValorIVA,PontosSomaQty,PontosSubtraiQty,PontosSomaValor,"
                         "ValorCarrespondenteSoma,PontosSubtraiValor,ValorCarrespondenteSubtrai) values "
                         "('C2','P1','','','','','',1,0,0,0,0,1,5,0,0)")},
         {QStringLiteral("update PontosConfig set PermiteAlterarCliente=0")}, c1, QStringLiteral("K9"), fac, {},
         [](forms::ScriptedAnswerer &p) {
             // K9 isn't C1's card, but with the change of customer allowed this window opens in
             // place of the message. Once C2 is chosen the points are computed again by C2's own
             // rule, one per 5: 40 / 5 = 8, recorded for C2 and K9.
             p.expectWindow(QStringLiteral("frmPontosAlteraCliente"), [](QWidget &w) {
                 showActive(w);
                 escreve(w, "txtClienteCodigo", QStringLiteral("C2"));
                 // The search must run before continuing: the window goes on with a row of the
                 // list, not with the typed code.
                 clica(w, "cmdPesquisar");
                 clica(w, "cmdContinuar");
             });
         },
         QStringLiteral("C2|K9|FAC|+|8"), QStringLiteral("+"), QStringLiteral("K9")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case starts from an empty history, so the rows compared are its own. It also leaves
        // the spending case without any recorded points to draw on.
        exec(QStringLiteral("delete from PontosHistorico"));
        for (const QString &sql : k.prepara)
            exec(sql);
        // Queued before the call, because the windows and messages are answered while
        // ControloPontos is still running.
        k.espera(prompts());
        // ControloPontos can change these three, for instance filling in K1 when no card was
        // given, so it gets copies and the table stays as written.
        QString cliente = k.cliente, cartao = k.cartao, afecta = k.afecta;
        // The result is false in every case here, recorded or not, so it can't tell success from
        // refusal. The history rows and the two changed arguments do that.
        EXPECT_FALSE(pontos().ControloPontos(cliente, cartao, k.tipo, QStringLiteral("00000001"),
                                             QStringLiteral("2024-03-10"), 0, Currency(), afecta));
        settle(3);
        EXPECT_EQ(rowText(historico()), k.gravado);
        EXPECT_EQ(afecta, k.afectaDepois);
        EXPECT_EQ(cartao, k.cartaoDepois);
        // Runs after the assertions. These are EXPECT checks, which don't leave the loop, so a
        // failing case still puts its changes back.
        for (const QString &sql : k.desfaz)
            exec(sql);
    }
}

TEST_F(ControloDePontos, AnErrorOfTheComputationIsReportedAndNothingRecorded)
{
    // P1's rule loses its points per value, which the FAC line needs, so the computation meets a
    // Null where it expects a number.
    exec(QStringLiteral("update PontosClienteProduto set PontosSomaValor=null"));
    // The error reaches the person as a message whose title names the operation, and the caller
    // just gets false; no exception leaves ControloPontos.
    prompts().expectMessage(QStringLiteral("Utilização inválida de Nulo"), [](const forms::Prompt &p) {
        EXPECT_EQ(p.title, QStringLiteral("Lançamento no Histórico de Pontos -> Controlo de Pontos"));
        return forms::vbOK;
    });
    QString cliente = QStringLiteral("C1"), cartao = QStringLiteral("K1"), afecta;
    EXPECT_FALSE(pontos().ControloPontos(cliente, cartao, QStringLiteral("FAC"), QStringLiteral("00000001"),
                                         QStringLiteral("2024-03-10"), 0, Currency(), afecta));
    EXPECT_TRUE(historico().isEmpty());
}

class EscolhaDeCartao : public PontosDocumentoTest {
protected:
    // The cards get a card type with a description.
    void SetUp() override
    {
        PontosDocumentoTest::SetUp();
        exec(QStringLiteral("insert into PontosTiposCartoes (Codigo,Descricao,Periodicidade) values "
                            "('001','Cartão Cliente','360')"));
    }
    // Opens the chooser for a fixed day, 2024-03-10, against which the cards' dates are checked.
    // The result is the chosen number, or an empty text when there is none. With seleccao false it
    // only browses.
    static QString escolhe(bool seleccao = true, const QString &cliente = QStringLiteral("C1"))
    {
        const QString r = loyalty::frmBrowseCartoesPontos::SeleccionarCartao(cliente, seleccao,
                                                                             QStringLiteral("2024-03-10"));
        settle(3);
        return r;
    }
};

TEST_F(EscolhaDeCartao, NothingListedOrOneCardToSelectNeverAsks)
{
    // No window is queued for the calls up to the browse one: they must answer by themselves, with
    // the single usable card or with nothing.
    EXPECT_EQ(escolhe(true, QStringLiteral("C7")), QString()) << "no such customer";
    EXPECT_EQ(escolhe(), QStringLiteral("K1")) << "the one card";
    // The card is still there; the customer's points flag alone empties the answer.
    exec(QStringLiteral("update Clientes set ClientePontos=0"));
    EXPECT_EQ(escolhe(), QString());
    exec(QStringLiteral("update Clientes set ClientePontos=1"));
    // Only cards that do not move, or out of their dates.
    exec(QStringLiteral("update PontosCartoes set Situacao='VER'"));
    // K5 is in a situation that moves, but its dates ended on 2024-02-01, before the day asked
    // for. It is left out only because date control is switched on in the next step.
    cartao(QStringLiteral("C1"), QStringLiteral("K5"), QStringLiteral("ACT"), QStringLiteral("'2024-01-01'"),
           QStringLiteral("'2024-02-01'"));
    configuracao({QStringLiteral("ControlaDataValidade")}, {QStringLiteral("1")});
    EXPECT_EQ(escolhe(), QString());
    // Browse mode shows the one card; "&Fechar" gives nothing.
    exec(QStringLiteral("update PontosCartoes set Situacao='ACT' where NumCartao='K1'"));
    exec(QStringLiteral("update PontosConfig set ControlaDataValidade=0"));
    // In browse mode the window opens even though selecting would have answered without asking.
    // The number box and the select button are hidden, leaving a single way out.
    prompts().expectWindow(QString::fromLatin1(loyalty::frmBrowseCartoesPontos::FormName), [](QWidget &w) {
        showActive(w);
        EXPECT_FALSE(controlo<QLineEdit>(w, "txtNumCartao")->isVisible());
        EXPECT_FALSE(controlo<QPushButton>(w, "cmdSeleccionar")->isVisible());
        EXPECT_EQ(controlo<QPushButton>(w, "cmdCancelar")->text(), QStringLiteral("&Fechar"));
        clica(w, "cmdCancelar");
    });
    EXPECT_EQ(escolhe(false), QString());
}

// The first opening has no default card, the second has two; typed numbers are tried inside the
// second, while the window stays open.
TEST_F(EscolhaDeCartao, TheDefaultCardsAreBlueAndTheLastIsProposedAndTypedNumbersAreChecked)
{
    // The cards are inserted out of order, so the order of the list can't come from the order of
    // insertion. K4 and K5 are in situations the list leaves out, and they differ later: K5 is
    // accepted when typed, K4 is not.
    cartao(QStringLiteral("C1"), QStringLiteral("K3"));
    cartao(QStringLiteral("C1"), QStringLiteral("K2"));
    cartao(QStringLiteral("C1"), QStringLiteral("K4"), QStringLiteral("BLQ"));
    cartao(QStringLiteral("C1"), QStringLiteral("K5"), QStringLiteral("VER"));
    cliente(QStringLiteral("C2"));
    cartao(QStringLiteral("C2"), QStringLiteral("K9"));
    // Gives K2 a balance of 30, which the sixth column must show; the other listed cards show 0.
    movimento(QStringLiteral("C1"), QStringLiteral("K2"), QStringLiteral("+"), QStringLiteral("30"));
    const QString janela = QString::fromLatin1(loyalty::frmBrowseCartoesPontos::FormName);
    // No default card: the smallest number.
    prompts().expectWindow(janela, [](QWidget &w) {
        showActive(w);
        auto *lista = controlo<forms::ListView>(w, "lvwCartoes");
        QStringList numeros;
        // List rows count from 1 here; column 1 is the card number and column 6 its balance.
        for (int i = 1; i <= lista->itemCount(); ++i)
            numeros << lista->subItem(i, 1) + QLatin1Char('=') + lista->subItem(i, 6);
        EXPECT_EQ(numeros, (QStringList{QStringLiteral("K1=0"), QStringLiteral("K2=30"), QStringLiteral("K3=0")}));
        EXPECT_EQ(texto(w, "txtNumCartao"), QStringLiteral("K1"));
        clica(w, "cmdSeleccionar");
    });
    EXPECT_EQ(escolhe(), QStringLiteral("K1"));

    // With K1 and K2 both default, the proposal moves from the smallest number to K2, the last
    // default in the list.
    exec(QStringLiteral("update PontosCartoes set CartaoDefault=1 where NumCartao in ('K1','K2')"));
    prompts().expectWindow(janela, [this](QWidget &w) {
        showActive(w);
        auto *lista = controlo<forms::ListView>(w, "lvwCartoes");
        // The view counts rows from 1 and its model from 0, hence i - 1. Column 3 stands for the
        // row when checking the bold type.
        for (int i : {1, 2}) {
            EXPECT_EQ(lista->foreColor(i), QColor(0, 0, 255)) << i;
            EXPECT_TRUE(lista->listModel()
                            ->data(lista->listModel()->index(i - 1, 3), Qt::FontRole)
                            .value<QFont>()
                            .bold())
                << i;
        }
        // K3 isn't a default card, so its row must not take the blue.
        EXPECT_NE(lista->foreColor(3), QColor(0, 0, 255));
        EXPECT_EQ(texto(w, "txtNumCartao"), QStringLiteral("K2"));
        saveScreenshot(w, QStringLiteral("frmBrowseCartoesPontos"));
        // Typed: another customer's card, one that does not move, one of
        // the customer's not listed (accepted), then nothing.
        prompts().expectMessage(QStringLiteral("Cartão Inexistente!"), [](const forms::Prompt &p) {
            EXPECT_EQ(p.style & 0x70, forms::vbCritical);
            return forms::vbOK;
        });
        escreve(w, "txtNumCartao", QStringLiteral("K9"));
        // An unknown number is wiped and the focus returns to the box. For a card of the customer
        // that doesn't move, further down, the number stays to be corrected and the message has no
        // icon.
        EXPECT_EQ(texto(w, "txtNumCartao"), QString());
        EXPECT_EQ(focado(w), QStringLiteral("txtNumCartao"));
        prompts().expectMessage(QStringLiteral("Não pode Movimentar este Cartão (Situação)"),
                                [](const forms::Prompt &p) {
                                    EXPECT_EQ(p.style & 0x70, 0);
                                    return forms::vbOK;
                                });
        escreve(w, "txtNumCartao", QStringLiteral("K4"));
        EXPECT_EQ(texto(w, "txtNumCartao"), QStringLiteral("K4"));
        EXPECT_EQ(focado(w), QStringLiteral("txtNumCartao"));
        // Leaving the box empty raises no message; the missing card is reported when the select
        // button is pressed, and the window stays open for another try.
        escreve(w, "txtNumCartao", QString());
        prompts().expectMessage(QStringLiteral("Não Seleccionou o Cartão!"), forms::vbOK);
        clica(w, "cmdSeleccionar");
        EXPECT_TRUE(w.isVisible());
        // K5 isn't in the list, yet it belongs to the customer and passes the check, so what is
        // returned is the typed number and not a row of the list.
        escreve(w, "txtNumCartao", QStringLiteral("K5"));
        clica(w, "cmdSeleccionar");
    });
    EXPECT_EQ(escolhe(), QStringLiteral("K5"));
    // Closed by its close box: no card.
    prompts().expectWindow(janela, [](QWidget &w) { w.close(); });
    EXPECT_EQ(escolhe(), QString());
}

TEST_F(EscolhaDeCartao, TheRestaurantProgramWidensTheNumberAndBothTillProgramsUseALargerFont)
{
    const QString janela = QString::fromLatin1(loyalty::frmBrowseCartoesPontos::FormName);
    // Widths are in twips, for columns 2 and 3. A letra of 0 means no set font size is expected,
    // just that it isn't 12.
    struct Caso {
        const char *programa;
        int largura, tipo, letra;
    };
    // The names are given in capitals and the cases use "wrest" and "wpos", so the match must
    // ignore case.
    gRavo().setProgramasIrmaos({{}, {}, QStringLiteral("WREST"), {}, QStringLiteral("WPOS")});
    // The restaurant program takes the 800 of column 3 and adds it to column 2: 1200 + 800 = 2000,
    // so both columns together keep their width.
    for (const Caso &k : {Caso{"WDomvar", 1200, 800, 0}, Caso{"wrest", 2000, 0, 12}, Caso{"wpos", 1200, 800, 12}}) {
        SCOPED_TRACE(k.programa);
        // Set before the window opens, since the layout is checked on a newly opened chooser in
        // each round.
        gRavo().setNomeExecutavel(QString::fromLatin1(k.programa));
        prompts().expectWindow(janela, [&k](QWidget &w) {
            auto *lista = controlo<forms::ListView>(w, "lvwCartoes");
            EXPECT_EQ(lista->columnWidthTwips(2), k.largura);
            EXPECT_EQ(lista->columnWidthTwips(3), k.tipo);
            if (k.letra)
                EXPECT_EQ(lista->font().pointSize(), k.letra);
            else
                EXPECT_NE(lista->font().pointSize(), 12);
            clica(w, "cmdCancelar");
        });
        // Browse mode makes the window open although the customer may have a single card;
        // selecting would then return it without showing anything.
        escolhe(false);
    }
}

class AlteracaoDeCliente : public PontosDocumentoTest {
protected:
    // The customers are chosen to tell the searches apart: C3's name begins with SIL, C4's has it
    // further in, and C5's begins with it but C5 isn't a points customer. The padding setting is
    // kept first because a test changes it.
    void SetUp() override
    {
        PontosDocumentoTest::SetUp();
        m_zerar = parametrosGerais().gZerarClientes;
        cartao(QStringLiteral("C1"), QStringLiteral("K2"));
        cartao(QStringLiteral("C1"), QStringLiteral("K3"));
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao,ClientePontos) values ('C3','SILVA & FILHOS',1),"
                            "('C4','CASA SILVA',1),('C5','SILVEIRA',0)"));
        cartao(QStringLiteral("C3"), QStringLiteral("S1"));
        cartao(QStringLiteral("C4"), QStringLiteral("S2"));
        cartao(QStringLiteral("C5"), QStringLiteral("S3"));
    }
    // The padding setting is shared by the whole program, so it is put back here even after a
    // failed test, before the base fixture is taken down.
    void TearDown() override
    {
        parametrosGerais().gZerarClientes = m_zerar;
        PontosDocumentoTest::TearDown();
    }
    // One text per row, customer code and card number, such as "C1/K1". A customer with three
    // cards therefore appears three times.
    static QStringList linhas(QWidget &w)
    {
        auto *lista = controlo<forms::ListView>(w, "lvwClientes");
        QStringList out;
        for (int i = 1; i <= lista->itemCount(); ++i)
            out << lista->text(i) + QLatin1Char('/') + lista->subItem(i, 2);
        return out;
    }

private:
    // Takes its type from the setting itself, so saving and restoring lose nothing if that type
    // changes.
    decltype(ParametrosGerais::gZerarClientes) m_zerar{};
};

TEST_F(AlteracaoDeCliente, APersonSearchesByCodeNameAndCardAndContinuesWithTheHolder)
{
    const QString janela = QString::fromLatin1(loyalty::frmPontosAlteraCliente::FormName);
    prompts().expectWindow(janela, [this](QWidget &w) {
        showActive(w);
        settle(3);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Alteração de Cliente"));
        // The window opens with the customer handed in already searched for, before any button is
        // pressed.
        EXPECT_EQ(linhas(w), (QStringList{QStringLiteral("C1/K1"), QStringLiteral("C1/K2"), QStringLiteral("C1/K3")}));
        saveScreenshot(w, QStringLiteral("frmPontosAlteraCliente"));
        // The boxes filter together, so the earlier one is emptied before the next is tried; with
        // C1 left in it, the name SIL would find nobody.
        escreve(w, "txtClienteCodigo", QString());
        escreve(w, "txtClienteDescricao", QStringLiteral("SIL"));
        clica(w, "cmdPesquisar");
        EXPECT_EQ(linhas(w), QStringList{QStringLiteral("C3/S1")}) << "begins with, a points customer";
        escreve(w, "txtClienteDescricao", QString());
        escreve(w, "txtClienteCartao", QStringLiteral("S2"));
        clica(w, "cmdPesquisar");
        EXPECT_EQ(linhas(w), QStringList{QStringLiteral("C4/S2")});
        // S3 exists, but its holder C5 isn't a points customer, so the list is empty and
        // continuing has no row to take.
        escreve(w, "txtClienteCartao", QStringLiteral("S3"));
        clica(w, "cmdPesquisar");
        EXPECT_TRUE(linhas(w).isEmpty());
        prompts().expectMessage(QStringLiteral("Não Definiu o Cliente!"), forms::vbOK);
        clica(w, "cmdContinuar");
        EXPECT_TRUE(w.isVisible());
        // With the three boxes empty the search lists customers again, and the first row belongs
        // to C1.
        escreve(w, "txtClienteCartao", QString());
        clica(w, "cmdPesquisar");
        clica(w, "cmdContinuar");
    });
    EXPECT_EQ(loyalty::frmPontosAlteraCliente::AlterarClientePontos(QStringLiteral("C1")), QStringLiteral("C1"))
        << "the first of the list without a click";

    // Cancelling and closing by the close box both give an empty code, which the caller can tell
    // from a chosen customer.
    prompts().expectWindowButton(janela, QStringLiteral("Cancelar"));
    EXPECT_EQ(loyalty::frmPontosAlteraCliente::AlterarClientePontos(QStringLiteral("C1")), QString());
    prompts().expectWindow(janela, [](QWidget &w) { w.close(); });
    EXPECT_EQ(loyalty::frmPontosAlteraCliente::AlterarClientePontos(QStringLiteral("C1")), QString());
}

TEST_F(AlteracaoDeCliente, TheCodeBoxIsPaddedWhenLeftOnlyWhereTheCompanyPadsCodes)
{
    const QString janela = QString::fromLatin1(loyalty::frmPontosAlteraCliente::FormName);
    // Both settings run in one test, so each round sets the value before its window opens.
    for (const bool zera : {true, false}) {
        parametrosGerais().gZerarClientes = zera ? 1 : 0;
        prompts().expectWindow(janela, [zera](QWidget &w) {
            showActive(w);
            settle(3);
            EXPECT_EQ(texto(w, "txtClienteCodigo"), QStringLiteral("25")) << "handed in unchanged";
            // Typing the same code again and leaving with Tab is what sets off the padding: with
            // it on, "25" gets eight zeros in front to make ten digits, and with it off it stays
            // as typed.
            escreve(w, "txtClienteCodigo", QStringLiteral("25"));
            EXPECT_EQ(texto(w, "txtClienteCodigo"), zera ? QStringLiteral("0000000025") : QStringLiteral("25"));
            // Cancelled because the content of the box is what matters here; the returned code is
            // ignored.
            clica(w, "cmdCancelar");
        });
        loyalty::frmPontosAlteraCliente::AlterarClientePontos(QStringLiteral("25"));
    }
}

} // namespace
} // namespace wd::test
