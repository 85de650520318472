// The credit note from points as a person makes it: points, value and
// percentage kept in step, the type and salesperson checked, the note posted
// once with its reasons, number, cash, points debit and the settlement of
// the origin invoice.

#include "nota_credito_fixture.h"

#include "support/screenshot.h"

namespace wd::test {
namespace {

class NotaCredito : public NotaCreditoTest {};

TEST_F(NotaCredito, APersonRedeemsPointsIntoASignedCreditNoteThatSettlesTheInvoice)
{
    abre([&](QWidget &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Lançamento de Crédito na Conta Corrente do Cliente"));
        EXPECT_EQ(texto(w, "lblSaldoPontos"), QStringLiteral("120 Pontos"));
        EXPECT_EQ(texto(w, "txtVendedor"), QStringLiteral("03"));
        EXPECT_EQ(texto(w, "lblVendedor"), QStringLiteral("Vendedor Três"));
        EXPECT_EQ(texto(w, "txtTotalDocumento"), QStringLiteral("80.00"));
        EXPECT_EQ(texto(w, "txtData"), QStringLiteral("10-03-2024"));
        escreve(w, "txtPontos", QStringLiteral("40"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("4.00"));
        escreve(w, "txtDesconto", QStringLiteral("12.5"));
        EXPECT_EQ(texto(w, "txtDesconto"), QStringLiteral("12.50"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("10.00"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("100"));
        escreve(w, "txtTipo", QStringLiteral("NCP"));
        EXPECT_EQ(texto(w, "lblTipo"), QStringLiteral("Nota de Crédito de Pontos"));
        saveScreenshot(w, QStringLiteral("frmPontosCalculosNotaCredito"));
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("Não"));
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });

    EXPECT_EQ(rows(QStringLiteral("select Codigo,Data,Valor1,TabIva1,TaxIva1,ValIva1,TotalDoc,Vendedor,Afecta,"
                                  "TabIva1MotivoIse,HashControl from MovCliente where Tipo='NCP'")),
              (QList<QStringList>{{QStringLiteral("C1"), QStringLiteral("2024-03-10"), QStringLiteral("10"), QString(),
                                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("03"),
                                   QStringLiteral("D-"), QStringLiteral("M07"), QStringLiteral("1")}}));
    EXPECT_FALSE(daNota("Hash").isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo='NCP'")), kNota);
    EXPECT_EQ(rows(QStringLiteral("select Tipo,Numero,ValorTotal,Afecta,Caixa from MovCaixa")),
              (QList<QStringList>{{QStringLiteral("NCP"), kNota, QStringLiteral("10"), QStringLiteral("S-"),
                                   QStringLiteral("01")}}));
    EXPECT_EQ(rows(QStringLiteral("select NumCartao,Tipo,Numero,Data,Pontos,ValorIncid,LancManual from "
                                  "PontosHistorico where Afecta='-'")),
              (QList<QStringList>{{QStringLiteral("K1"), QStringLiteral("NCP"), kNota, QStringLiteral("2024-03-10"),
                                   QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("0")}}));
    EXPECT_EQ(rows(QStringLiteral("select Tipo0,Ano0,Num0,Data0,Tipo1,Ano1,Num1,Data1,Avalor,CliFor,Terceiro,"
                                  "Utilizador from Atribui")),
              (QList<QStringList>{{QStringLiteral("FAC"), QStringLiteral("2024"), kOrigem, QStringLiteral("2024-03-10"),
                                   QStringLiteral("NCP"), QStringLiteral("2024"), kNota, QStringLiteral("2024-03-10"),
                                   QStringLiteral("10"), QStringLiteral("C"), QStringLiteral("C1"),
                                   QStringLiteral("01")}}));
    // The link's moment is the server's.
    EXPECT_EQ(valor(QStringLiteral("select Convert(varchar(10),DataSys,120) from Atribui")),
              valor(QStringLiteral("select Convert(varchar(10),GetDate(),120)")));
    EXPECT_EQ(saldoOrigem(), QStringLiteral("40"));
    EXPECT_EQ(daNota("SaldoDoc"), QStringLiteral("0"));
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("K1")), c("20"));
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(forms::isLoaded(kForm));
}

TEST_F(NotaCredito, TheOpeningProposesTheSalespersonTheDateTheLastTypeAndTheBalanceOfEveryUsableCard)
{
    // A second usable card counts in the balance; a blocked one does not.
    cartao(QStringLiteral("C1"), QStringLiteral("K2"));
    movimento(QStringLiteral("C1"), QStringLiteral("K2"), QStringLiteral("+"), QStringLiteral("30"));
    cartao(QStringLiteral("C1"), QStringLiteral("K3"), QStringLiteral("BLQ"));
    movimento(QStringLiteral("C1"), QStringLiteral("K3"), QStringLiteral("+"), QStringLiteral("1000"));
    // Without an origin: today's date, the customer's salesperson, no total.
    abre(
        [&](QWidget &w) {
            EXPECT_EQ(texto(w, "lblSaldoPontos"), QStringLiteral("150 Pontos"));
            EXPECT_EQ(texto(w, "txtData"), QStringLiteral("15-03-2024"));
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
    exec(QStringLiteral("update PontosTiposClientes set TipoSubtrai='XXX'"));
    prompts().expectMessage(QStringLiteral("Vendedor Inexistente"), forms::vbOK);
    prompts().expectMessage(QStringLiteral("Tipo de Movimento Inexistente ou não pertence a estas condições"),
                            forms::vbOK);
    abre([&](QWidget &w) {
        EXPECT_EQ(texto(w, "txtTipo"), QString());
        EXPECT_EQ(texto(w, "lblTipo"), QString());
        EXPECT_EQ(texto(w, "txtVendedor"), QString());
    });
    exec(QStringLiteral("update PontosTiposClientes set TipoSubtrai='NCP'"));
    settings::saveSetting(appName(), kForm, QStringLiteral("TipoDesc"), QStringLiteral("NCP"));
    exec(QStringLiteral("insert into TabTipoMovUtilizador (Tipo,Util) values ('FAC','01')"));
    prompts().expectMessage(QStringLiteral("Vendedor Inexistente"), forms::vbOK);
    prompts().expectMessage(QStringLiteral("Não pode Movimentar este Tipo de Movimento (NCP)"), forms::vbOK);
    abre([&](QWidget &w) { EXPECT_EQ(texto(w, "txtTipo"), QString()); });
}

TEST_F(NotaCredito, PointsValueAndPercentageFollowEachOtherAsTheyAreTyped)
{
    abre([&](QWidget &w) {
        // The leading number of the text; the value from it.
        escreve(w, "txtPontos", QStringLiteral("15abc"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("15"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("1.50"));
        // The value as shown; the whole points it is worth, the value kept.
        escreve(w, "txtValor", QStringLiteral("2.345"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("2.35"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("23"));
        // Left, the points box gives the value of its points again.
        focusOn(c<QLineEdit>(w, "txtDesconto"));
        settle(3);
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("2.30"));
        // 100 % and 0 % change nothing.
        for (const char *p : {"100", "0"}) {
            escreve(w, "txtDesconto", QString::fromLatin1(p));
            EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("2.30")) << p;
        }
        escreve(w, "txtTotalDocumento", QStringLiteral("1234.5"));
        EXPECT_EQ(texto(w, "txtTotalDocumento"), QStringLiteral("1,234.50"));
        escreve(w, "txtDesconto", QStringLiteral("10"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("123.45"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("1234"));
    });
    // The points are rounded by the configured mode after the value was
    // taken from them as typed.
    exec(QStringLiteral("update PontosConfig set Arrendodamento=1"));
    abre([&](QWidget &w) {
        escreve(w, "txtPontos", QStringLiteral("12.5"));
        EXPECT_EQ(texto(w, "txtValor"), QStringLiteral("1.25"));
        EXPECT_EQ(texto(w, "txtPontos"), QStringLiteral("13"));
    });
}

TEST_F(NotaCredito, EachRefusalSaysWhyPutsTheFocusWhereItBelongsAndWritesNothing)
{
    struct Caso {
        const char *nome;
        QStringList prepara, desfaz;
        QString pontos, tipoNota;
        QString pDataOrigem;
        std::function<void()> espera;  // the message or window the refusal shows
        const char *foco;
    };
    const auto mensagem = [this](const QString &texto) {
        return [this, texto] { prompts().expectMessage(texto, forms::vbOK); };
    };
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
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        for (const QString &sql : k.prepara)
            exec(sql);
        abre(
            [&](QWidget &w) {
                escreve(w, "txtPontos", k.pontos);
                if (!k.tipoNota.isEmpty())
                    escreve(w, "txtTipo", k.tipoNota);
                k.espera();
                clica(w, "cmdGravar");
                EXPECT_TRUE(w.isVisible());
                if (k.foco) {
                    EXPECT_EQ(focado(w), QString::fromLatin1(k.foco));
                }
            },
            k.pDataOrigem);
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
    abre([&](QWidget &w) {
        prompts().expectMessage(QStringLiteral("Documento já existente !\rNCP - 00000001"),
                                [](const forms::Prompt &p) {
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
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCP'")), 1);
    EXPECT_EQ(valor(QStringLiteral("select Codigo from MovCliente where Tipo='NCP'")), QStringLiteral("C9"));
    nadaEscrito();
}

TEST_F(NotaCredito, APointsDebitThatCannotBeWrittenTakesTheWholeNoteBack)
{
    // The note's movement is in the history already: it is not written twice.
    movimento(QStringLiteral("C9"), QStringLiteral("K9"), QStringLiteral("+"), QStringLiteral("0"),
              QStringLiteral("0"), QStringLiteral("2024-03-10"), QStringLiteral("NCP"), kNota);
    abre([&](QWidget &w) {
        prompts().expectMessage(QStringLiteral("Não foi possível Registar no Histórico de Pontos"), forms::vbOK);
        prompts().expectMessage(QStringLiteral("Não foi possivel terminar o Processo"), forms::vbOK);
        grava(w, QStringLiteral("40"), QStringLiteral("NCP"), QString());
    });
    nadaEscrito();
    exec(QStringLiteral("delete from PontosHistorico where Terceiro='C9'"));

    // The history refuses the row: a database error, rolled back whole.
    noFicheiro(QStringLiteral("CREATE TRIGGER falha_injectada BEFORE INSERT ON PontosHistorico BEGIN "
                              "SELECT RAISE(ABORT, 'falha injectada'); END"));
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
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("K1")), c("120"));
}

} // namespace
} // namespace wd::test
