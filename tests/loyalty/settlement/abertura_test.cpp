// The opening of a settlement: which settling documents it settles, silently
// or in the window; the work rows' life for two users; the links stamped;
// failures rolled back whole.

#include "loyalty/settlement/atribuicao_fixture.h"
#include "loyalty/settlement/frm_atribui_novo.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::Atribuicao;
using loyalty::frmAtribuiNovo;

// What the injected failure makes the engine report.
const QString kRecusada = QStringLiteral("conflicted with a constraint of table 'dbo.AtribuiIvaCaixa'");

// Tests reach a settlement by two routes: abre runs the whole opening through the form, while
// those that inspect the lists or the confirmation drive an Atribuicao themselves with prepara,
// CarregaAbertura and, where needed, ConfirmaIvaCaixa_bln and Descarrega.
class Abertura : public AtribuicaoTest {
protected:
    static void abre(const QString &tipo, const QString &numero, bool mostra = true,
                     const QString &terceiro = QStringLiteral("C1"))
    {
        frmAtribuiNovo::Abrir(mostra, terceiro, tipo, numero, k2024, ado::Connection(), gConnEmpresa());
    }
    // The window shown: closed with "&Fechar".
    void esperaJanelaFechada()
    {
        // Registered before abre is called, because the window comes and goes within that call.
        // Closing by this button confirms nothing, so the settlement must leave no rows and no
        // stamp.
        prompts().expectWindow(QString::fromLatin1(frmAtribuiNovo::FormName), [](QWidget &w) {
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdFechar")), Qt::LeftButton);
        });
    }
    static QString carimbo(const QString &tipo1, const QString &num1)
    {
        // An unstamped link gives an empty text and a missing link "?", so the two cannot be
        // confused. Only side 1 is matched, and the first row found is returned.
        const auto r = rows(QStringLiteral("Select IsNull(Identifica,'') from Atribui where Tipo1='%1' and Num1='%2'")
                                .arg(tipo1, num1));
        return r.isEmpty() ? QStringLiteral("?") : r[0][0];
    }
};

// Each case writes the same invoice and credit note, links the invoice to a settling document of
// its own type and opens that settlement. The prompts used up, the split rows left and the stamp
// on the link tell the outcome.
TEST_F(Abertura, TheGatesDecideWhetherTheSettlementIsSkippedConfirmedSilentlyOrShown)
{
    // NadaFeito and Mostrado end with the same empty tables; what tells them apart is the window
    // awaited for Mostrado.
    enum Fim { NadaFeito, Confirmado, Mostrado, DiferencaMostrada };
    struct Caso {
        const char *nome;
        const char *tipo, *terceiro;
        bool mostra;
        const char *valor; // of the link to the invoice
        Fim fim;
    };
    // The refusals come from the fixture's records: MST has module ST, while C0 and REX have
    // IvaCaixa 0. Of the types that pass, REC follows the caller's flag, RGR is confirmed silently
    // even with the flag true, and NCC depends on the difference: 15.004 against a split of 15.00
    // leaves 0.004, which is 0.00 to two decimals.
    const Caso casos[] = {
        {"a module of neither side", "MST", "C1", true, "33.33", NadaFeito},
        {"a party outside the regime", "REC", "C0", true, "33.33", NadaFeito},
        {"a type outside the regime", "REX", "C1", true, "33.33", NadaFeito},
        {"a receipt RC the caller lets be shown", "REC", "C1", true, "33.33", Mostrado},
        {"a receipt RC the caller keeps unseen", "REC", "C1", false, "33.33", Confirmado},
        {"a receipt RG", "RGR", "C1", true, "33.33", Confirmado},
        {"a credit note with a difference", "NCC", "C1", true, "15", DiferencaMostrada},
        {"a credit note whose difference shows as 0.00", "NCC", "C1", true, "15.004", Confirmado},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The cases reuse number 00000001, so rows of the case before would be read as this one's:
        // an old confirmed split would fill divisao and an old link could answer carimbo.
        exec(QStringLiteral("delete from MovCliente; delete from Atribui; delete from AtribuiIvaCaixa"));
        facturaExemplo();
        // The credit note's own VAT: 24.60 at 23 % and 6.30 at 6 %; its
        // split of 15.00 falls short of the 15.00 plus the second link's.
        documento(kNCC, k1, QStringLiteral("2024-04-01"), QStringLiteral("30.9"),
                  {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("20"), QStringLiteral("4.6")},
                   {QStringLiteral("06"), QStringLiteral("6"), QStringLiteral("6"), QStringLiteral("0.3")}});
        const QString tipo = QLatin1String(k.tipo);
        liga(tipo, k1, kFAC, k1, QLatin1String(k.valor));
        // A second link between the same two documents brings the total to 15 + 1 = 16 against a
        // split of 15.00, a difference of 1.00.
        if (k.fim == DiferencaMostrada)
            liga(tipo, k1, kFAC, k1, QStringLiteral("1"));
        if (k.fim == Mostrado || k.fim == DiferencaMostrada)
            esperaJanelaFechada();
        if (k.fim == DiferencaMostrada)
            prompts().expectMessage(QStringLiteral("Foi detectada uma diferença. Note que a atribuição do IVA de "
                                                   "Caixa irá ficar inconsistente."),
                                    [](const forms::Prompt &p) {
                                        EXPECT_EQ(p.title, QStringLiteral("CONTROLO DO REGIME DE IVA DE CAIXA"));
                                        return forms::vbOK;
                                    });
        abre(tipo, k1, k.mostra, QLatin1String(k.terceiro));
        // An awaited window or message that never came would still be listed here.
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        if (k.fim == Confirmado) {
            EXPECT_FALSE(divisao().isEmpty());
            EXPECT_TRUE(divisao(QStringLiteral("and Processado<>'S'")).isEmpty());
            // The stamp is checked by its length; an unstamped link would give 0 and a missing one
            // 1.
            EXPECT_EQ(carimbo(kFAC, k1).size(), 38);
        } else {
            // Skipped, or closed without confirming: nothing left.
            EXPECT_TRUE(divisao().isEmpty());
            EXPECT_EQ(carimbo(kFAC, k1), QString());
        }
        EXPECT_FALSE(gEmTransaccao());
    }
}

// The receipt RGR 00000001 stands on side 0 of one link and on side 1 of the other. Both invoices
// are split, but only the first link gets a stamp, which is why the second turns up again at the
// next opening.
TEST_F(Abertura, OnlyUnstampedLinksAreListedAndOnlyFirstSideLinksAreStamped)
{
    facturaExemplo(k1);
    facturaExemplo(k2);
    liga(QStringLiteral("RGR"), k1, kFAC, k1, QStringLiteral("20"));
    // The receipt on the second side, as the points' credit note writes it.
    liga(kFAC, k2, QStringLiteral("RGR"), k1, QStringLiteral("10"));
    abre(QStringLiteral("RGR"), k1);
    EXPECT_EQ(carimbo(kFAC, k1).size(), 38);
    EXPECT_EQ(rows(QStringLiteral("Select IsNull(Identifica,'') from Atribui where Tipo0='FAC'")),
              (QList<QStringList>{{QString()}}));
    // The split names this invoice on side 1 although its link has it on side 0. There are two
    // rows, one for each VAT code of the invoice.
    EXPECT_EQ(divisao(QStringLiteral("and Num1='00000002'")).size(), 2);

    // Opened again: the second-side link alone is listed, split once more.
    Atribuicao a;
    ASSERT_TRUE(prepara(a, QStringLiteral("RGR"), k1));
    ASSERT_TRUE(a.CarregaAbertura());
    ASSERT_EQ(a.lvmDocumentos.count(), 1);
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("Numero")), k2);
    EXPECT_EQ(a.lngNumLigacoes, 1);
}

TEST_F(Abertura, ALinkWhoseFirstSideHasTheTypeAndNumberInAnotherYearCountsAsTheFirstSide)
{
    documento(kREC, k1, QStringLiteral("2024-05-01"), QStringLiteral("12.3"),
              {{QStringLiteral("23"), QStringLiteral("23"), QStringLiteral("10"), QStringLiteral("2.3")}});
    // The link joins REC 00000001 of 2023 to REC 00000001 of 2024, and the one opened is that of
    // 2024, on side 1. Type and number alone match side 0 as well, so side 1 is taken for the
    // counterpart.
    liga(kREC, k1, kREC, k1, QStringLiteral("5"), QStringLiteral("2023"), k2024);
    Atribuicao a;
    ASSERT_TRUE(prepara(a, kREC, k1));
    ASSERT_TRUE(a.CarregaAbertura());
    // The other side is taken as side 1: the settling document itself.
    ASSERT_EQ(a.lvmDocumentos.count(), 1);
    EXPECT_EQ(a.lvmDocumentos.valor(QStringLiteral("Data")), QStringLiteral("2024-05-01"));
}

TEST_F(Abertura, WorkRowsLiveFromTheOpeningToTheConfirmationOrTheUnloadPerUser)
{
    facturaExemplo(k1);
    facturaExemplo(k2);
    liga(kREC, k1, kFAC, k1, QStringLiteral("33.33"));
    liga(kREC, k2, kFAC, k2, QStringLiteral("17.6"));
    // Each of these rows takes 1.00 of base and 0.23 of VAT at code 23 from invoice 00000002; they
    // vary in user, settling document and state.
    const auto linhaDe = [](const char *utilizador, const char *num0, const char *processado) {
        exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                            "Montante,Processado,Utilizador) values ('REC','%1','2024','FAC','00000002','2024','23',"
                            "23,1,0.23,'%2','%3')")
                 .arg(QLatin1String(num0), QLatin1String(processado), QLatin1String(utilizador)));
    };
    linhaDe("01", "00000002", "N"); // this user's, of another settling document
    linhaDe("01", "00000001", "S"); // this user's, confirmed before
    linhaDe("02", "00000001", "N"); // another user's, of this settling document
    const auto contagem = [](const char *condicao) {
        return rows(QStringLiteral("Select count(*) from AtribuiIvaCaixa where ") + QLatin1String(condicao))[0][0];
    };
    Atribuicao a;
    ASSERT_TRUE(prepara(a, kREC, k1));
    ASSERT_TRUE(a.CarregaAbertura());
    // The opening took this user's unconfirmed rows of every settling document.
    EXPECT_EQ(contagem("Utilizador='01' and Num0='00000002'"), QStringLiteral("0"));
    EXPECT_EQ(contagem("Utilizador='02'"), QStringLiteral("1"));
    // The other user's row lowers the open balance this split sees; its own
    // lists show none of it.
    EXPECT_EQ(a.lvmIvasPagar.count(), 2);
    // Of the invoice's 100.00 at code 23, the row confirmed before and the other user's row take
    // 1.00 each, leaving 98. Had the row deleted by the opening still counted, the result would be
    // 97.
    Currency aberto, iva;
    gRavo().IvaCaixa_SaldoDisponivelTabIva(QStringLiteral("23"), aberto, iva, kFAC, k2, k2024, QStringLiteral("C"),
                                           gConnEmpresa(), {});
    EXPECT_EQ(aberto, Currency::fromInt(98));

    ASSERT_TRUE(a.ConfirmaIvaCaixa_bln());
    // The row confirmed before and the two of this split, one for each VAT code, make three; the
    // unload below must leave them alone.
    EXPECT_EQ(contagem("Utilizador='01' and Num0='00000001' and Processado='S'"), QStringLiteral("3"));
    EXPECT_EQ(contagem("Utilizador='02' and Processado='N'"), QStringLiteral("1"));
    a.Descarrega();
    EXPECT_EQ(contagem("Utilizador='01' and Num0='00000001'"), QStringLiteral("3"));

    // A second settlement closed without confirming leaves none of its rows.
    Atribuicao b;
    ASSERT_TRUE(prepara(b, kREC, k2));
    ASSERT_TRUE(b.CarregaAbertura());
    // The split is in the table before any confirmation, so it is the unload that has to remove
    // these two rows.
    EXPECT_EQ(contagem("Utilizador='01' and Num0='00000002' and Processado='N'"), QStringLiteral("2"));
    b.Descarrega();
    EXPECT_EQ(contagem("Utilizador='01' and Num0='00000002'"), QStringLiteral("0"));
    EXPECT_EQ(contagem("Utilizador='01' and Num0='00000001'"), QStringLiteral("3"));
    EXPECT_EQ(contagem("Utilizador='02'"), QStringLiteral("1"));
}

// The opening writes the rows of the 33.33 receipt, and four more are then written by hand: two
// that must be left out and two that must be added.
TEST_F(Abertura, TheVatToPayOfADocumentIsThisUsersUnconfirmedRowsOfItOnEitherSideEachOnce)
{
    facturaExemplo(k1);
    liga(kREC, k1, kFAC, k1, QStringLiteral("33.33"));
    Atribuicao a;
    ASSERT_TRUE(prepara(a, kREC, k1));
    ASSERT_TRUE(a.CarregaAbertura());
    const auto linhaDe = [](const char *tipo0, const char *num0, const char *tabIva, const char *taxa,
                            const char *incidencia, const char *montante, const char *processado,
                            const char *utilizador) {
        exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                            "Montante,Processado,Utilizador) values ('%1','%2','2024','FAC','00000001','2024','%3',"
                            "%4,%5,%6,'%7','%8')")
                 .arg(QLatin1String(tipo0), QLatin1String(num0), QLatin1String(tabIva), QLatin1String(taxa),
                      QLatin1String(incidencia), QLatin1String(montante), QLatin1String(processado),
                      QLatin1String(utilizador)));
    };
    linhaDe("REC", "00000009", "23", "23", "7", "1.61", "N", "02"); // another user's
    linhaDe("REC", "00000009", "23", "23", "8", "1.84", "S", "01"); // confirmed
    linhaDe("FAC", "00000001", "05", "6", "1", "0.06", "N", "01");  // the document on both sides
    // The document settling another one: on the first side.
    exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,"
                        "Montante,Processado,Utilizador) values ('FAC','00000001','2024','NCC','00000003','2024',"
                        "'13',13,5,0.65,'N','01')"));
    // The opening filled the lists before the rows above existed, so they are loaded again.
    a.CarregarDocumento();
    QList<QStringList> aPagar;
    for (int i = 1; i <= a.lvmIvasPagar.count(); ++i) {
        QStringList linha;
        for (const QString &campo : Atribuicao::camposIvas())
            linha << a.lvmIvasPagar.valor(campo, i);
        aPagar << linha;
    }
    // By code and rate, then by the rate's text.
    EXPECT_EQ(aPagar, (QList<QStringList>{{"13", "13.00", "5.00", "0.65"},
                                          {"23", "23.00", "18.94", "4.35"},
                                          {"05", "6.00", "1.00", "0.06"},
                                          {"06", "6.00", "9.47", "0.57"}}));
    EXPECT_EQ(a.txtIncidencia, QStringLiteral("5.00"));
}

// The receipt settles a tenth of three invoices, 17.60 of 176.00 each. With only the third
// refused, rows already written for the others have to be undone too.
TEST_F(Abertura, AFailureMidLoadingOrInTheConfirmationRollsTheSettlementBackWhole)
{
    for (const QString &n : {k1, k2, k3}) {
        facturaExemplo(n);
        liga(QStringLiteral("RGR"), k1, kFAC, n, QStringLiteral("17.6"));
    }
    // The third document's rows cannot be written.
    noFicheiro(QStringLiteral("CREATE TRIGGER falha_injectada BEFORE INSERT ON AtribuiIvaCaixa WHEN "
                              "NEW.Num1='00000003' BEGIN SELECT RAISE(ABORT, 'falha injectada'); END"));
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so the empty
    // table checked below must come from the settlement's own rollback.
    prompts().expectMessage(kRecusada, [](const forms::Prompt &p) {
        EXPECT_EQ(p.title, QStringLiteral("Atribuições de Documentos -> Carregar Documentos"));
        return forms::vbOK;
    });
    abre(QStringLiteral("RGR"), k1);
    EXPECT_TRUE(divisao().isEmpty());
    EXPECT_EQ(carimbo(kFAC, k1), QString());
    EXPECT_FALSE(gEmTransaccao());
    // The trigger has to go before the second half, whose loading must write rows for invoice
    // 00000003 as well.
    noFicheiro(QStringLiteral("DROP TRIGGER falha_injectada"));

    // The confirmation's marking fails: nothing marked, nothing stamped.
    noFicheiro(QStringLiteral("CREATE TRIGGER falha_injectada BEFORE UPDATE ON AtribuiIvaCaixa WHEN "
                              "NEW.Processado='S' BEGIN SELECT RAISE(ABORT, 'falha injectada'); END"));
    Atribuicao a;
    ASSERT_TRUE(prepara(a, QStringLiteral("RGR"), k1));
    a.blnMostraForm = true;
    // The new trigger is already in place but refuses only a change to 'S', so the loading can
    // write its rows, two for each of three invoices, and the marking is left to the call below.
    ASSERT_TRUE(a.CarregaAbertura());
    const auto antes = divisao();
    ASSERT_EQ(antes.size(), 6);
    prompts().expectMessage(kRecusada, [](const forms::Prompt &p) {
        EXPECT_EQ(p.title, QStringLiteral("Atribuições de Documentos -> Gravar"));
        return forms::vbOK;
    });
    EXPECT_FALSE(a.ConfirmaIvaCaixa_bln());
    // Unlike a failure while loading, a failed confirmation keeps the split; the comparison
    // includes Processado, so a row left marked would show.
    EXPECT_EQ(divisao(), antes);
    for (const QString &n : {k1, k2, k3})
        EXPECT_EQ(carimbo(kFAC, n), QString());
    EXPECT_FALSE(gEmTransaccao());
}

} // namespace
} // namespace wd::test
