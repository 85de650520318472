// The voucher discount window as a person uses it: which of a customer's
// documents are listed, the credit type and number a choice proposes, the
// vouchers added with every refusal (its text, icon and focus), the totals
// and their colour, and the openings that show nothing.

#include "vales_fixture.h"

#include "loyalty/vouchers/frm_vales_desconta_vale.h"
#include "loyalty/vouchers/vales.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::frmVALES_DescontaVale;
using loyalty::Vales;

const QString kJanelaDesconto = QString::fromLatin1(frmVALES_DescontaVale::FormName);

class JanelaDesconto : public ValesTest {
protected:
    void SetUp() override
    {
        ValesTest::SetUp();
        documento("FAC", "00000001", "2024-02-10", "100", "100");
        documento("VDI", "00000001", "2024-02-05", "50", "0");
        // No balance, no effect on the account, not among the types, another customer.
        documento("FAC", "00000002", "2024-02-11", "70", "0");
        documento("NCV", "00000005", "2024-02-12", "30", "30");
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa) values "
                            "('FAX','Outra','FC','D+','NA')"));
        documento("FAX", "00000001", "2024-02-13", "40", "40");
        documento("FAC", "00000004", "2024-02-14", "90", "90", "C2");
        // Covered whole by a settlement: left out.
        documento("FAC", "00000003", "2024-02-12", "80", "80");
        exec(QStringLiteral("insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor,CliFor,Terceiro) values "
                            "('FAC','00000003','2024','REC','00000001','2024',80,'C','C1')"));
    }
    // The listed documents: type, number, total and balance.
    static QStringList documentos(QWidget &w)
    {
        QStringList out;
        auto *l = c<forms::ListView>(w, "lvwDocumentos");
        for (int i = 1; i <= l->itemCount(); ++i)
            out << linhaDaLista(w, "lvwDocumentos", i, 5).join(u' ');
        return out;
    }
    static QString texto(QWidget &w, const char *nome)
    {
        if (auto *l = w.findChild<QLabel *>(QString::fromLatin1(nome)))
            return l->text();
        return c<QLineEdit>(w, nome)->text();
    }
    static void descontar(const char *cliente, const char *tipo = "", const char *numero = "", const char *data = "")
    {
        Vales().Descontar_Vales(u8(cliente), u8(tipo), u8(numero), u8(data));
        settle(3);
    }
    // Adds the voucher as a person types it; the message the window gives,
    // answered with OK.
    void adiciona(QWidget &w, const char *numero, const char *serie, const char *mensagem = nullptr)
    {
        escreve(w, "txtNumeroVale", u8(numero));
        escreve(w, "txtSerie", u8(serie));
        if (mensagem)
            prompts().expectMessage(u8(mensagem), forms::vbOK);
        clica(w, "cmdAdicionarVale");
    }
    int ultimoIcone() const
    {
        const auto &r = const_cast<JanelaDesconto *>(this)->prompts().records();
        return r.isEmpty() ? -1 : r.last().style & 0x70;
    }
};

TEST_F(JanelaDesconto, TheOpenDocumentsOfTheTypesListedAndTheCreditTypeAndNumberAChoiceProposes)
{
    vale({});
    bool visto = false;
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        showActive(w);
        settle(3);
        visto = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Descontar Vales"));
        EXPECT_FALSE(c<QLineEdit>(w, "txtClienteCodigo")->isEnabled());
        EXPECT_FALSE(c<QPushButton>(w, "cmdCliente")->isEnabled());
        EXPECT_EQ(texto(w, "lblClienteDescricao"), QStringLiteral("Cliente Um"));
        // By date; a cash sale's balance is its total.
        EXPECT_EQ(documentos(w), (QStringList{"05-02-2024 VDI 00000001 50.00 50.00",
                                              "10-02-2024 FAC 00000001 100.00 100.00"}));
        // The first is chosen: a type that moves cash, the credit with cash.
        EXPECT_EQ(texto(w, "txtNovoDoc_Tipo"), QStringLiteral("NCX"));
        EXPECT_EQ(texto(w, "lblNovoDoc_Tipo"), u8("Crédito de Vales em Caixa"));
        EXPECT_EQ(texto(w, "txtNovoDoc_Numero"), QStringLiteral("00000001"));
        EXPECT_EQ(texto(w, "txtNovoDoc_Data"), QStringLiteral("10-03-2024"));
        exec(QStringLiteral("update TabTipoMov set UltNumero='00000006' where Codigo='NCV'"));
        clicaLinha(w, "lvwDocumentos", 2);
        EXPECT_EQ(texto(w, "txtNovoDoc_Tipo"), QStringLiteral("NCV"));
        EXPECT_EQ(texto(w, "lblNovoDoc_Tipo"), u8("Nota de Crédito de Vales"));
        EXPECT_EQ(texto(w, "txtNovoDoc_Numero"), QStringLiteral("00000007"));
        EXPECT_EQ(texto(w, "lblDiferencaDocVales"), QStringLiteral("100.00"));
        // The second page: the number padded, the date completed.
        auto *tab = c<QTabWidget>(w, "tabPagina");
        tab->setCurrentIndex(1);
        settle(3);
        escreve(w, "txtNovoDoc_Numero", QStringLiteral("12"));
        EXPECT_EQ(texto(w, "txtNovoDoc_Numero"), QStringLiteral("00000012"));
        auto *data = c<QLineEdit>(w, "txtNovoDoc_Data");
        focusOn(data);
        data->selectAll();
        typeText(data, QStringLiteral("15"));
        focusOn(c<QLineEdit>(w, "txtNovoDoc_Numero"));
        EXPECT_EQ(texto(w, "txtNovoDoc_Data"), QStringLiteral("15-03-2024"));
        EXPECT_EQ(texto(w, "txtNovoDoc_Numero"), QStringLiteral("00000007"));
        saveScreenshot(w, QStringLiteral("frmVALES_DescontaVale_OutrosDados"));
        tab->setCurrentIndex(0);
        clica(w, "cmdFechar");
    });
    descontar("C1");
    EXPECT_TRUE(visto);

    // Pieces of TiposAbate may be blank; none at all lists nothing.
    exec(QStringLiteral("update Vales_Config set TiposAbate=' ;FAC;;'"));
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        EXPECT_EQ(documentos(w), QStringList{"10-02-2024 FAC 00000001 100.00 100.00"});
        clica(w, "cmdFechar");
    });
    descontar("C1");
    exec(QStringLiteral("update Vales_Config set TiposAbate=NULL"));
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        EXPECT_TRUE(documentos(w).isEmpty());
        clica(w, "cmdFechar");
    });
    descontar("C1");
}

TEST_F(JanelaDesconto, ReceiptLinesWaitingAndSettlementsOnEitherSideLeaveOutTheDocumentsTheyCoverWhole)
{
    vale({});
    // Partly covered by a receipt line waiting.
    documento("FAC", "00000006", "2024-02-15", "60", "60");
    // Covered whole by a line with its discount and a settlement as the second document.
    documento("FAC", "00000007", "2024-02-16", "50", "50");
    // A processed line and another kind's line cover nothing.
    documento("FAC", "00000008", "2024-02-17", "40", "40");
    exec(QStringLiteral(
        "insert into LinRec (Tipo,Num,Ano,Terceiro,CliFor,Processado,Valor,DescontoPP,ValorIRS_Integra) values "
        "('FAC','00000006','2024','C1','C','N',20,NULL,NULL),"
        "('FAC','00000007','2024','C1','C','N',30,5,NULL),"
        "('FAC','00000008','2024','C1','C','S',40,0,0),"
        "('FAC','00000008','2024','C1','F','N',40,0,0)"));
    exec(QStringLiteral("insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor,CliFor,Terceiro) values "
                        "('NCR','00000001','2024','FAC','00000007','2024',15,'C','C1')"));
    const QStringList listados{"05-02-2024 VDI 00000001 50.00 50.00", "10-02-2024 FAC 00000001 100.00 100.00",
                               "15-02-2024 FAC 00000006 60.00 60.00", "17-02-2024 FAC 00000008 40.00 40.00"};
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        EXPECT_EQ(documentos(w), listados);
        clica(w, "cmdFechar");
    });
    descontar("C1");
    // The customer typed and loaded from the button: the same rows.
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        escreve(w, "txtClienteCodigo", QStringLiteral("C1"));
        clica(w, "cmdCarregarDocumentos");
        EXPECT_EQ(documentos(w), listados);
        clica(w, "cmdFechar");
    });
    descontar("");
}

TEST_F(JanelaDesconto, ABaseDocumentIsFoundByItsKeyAloneAndAnUnlistedOneOrAMissingRuleShowsNothing)
{
    vale({});
    // Another customer's document, by its key.
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        EXPECT_EQ(documentos(w), QStringList{"14-02-2024 FAC 00000004 90.00 90.00"});
        clica(w, "cmdFechar");
    });
    descontar("C1", "FAC", "00000004", "2024-02-14");
    // Not listed (no balance): closed unseen.
    descontar("C1", "FAC", "00000002", "2024-02-11");
    // A type no rule lets vouchers be spent on; a type without effect.
    descontar("C1", "NCV", "00000005", "2024-02-12");
    exec(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Afecta,TotalDoc,SaldoDoc) values "
                        "('NAT','00000001','2024','2024-02-01','C1','D+',10,10)"));
    descontar("C1", "NAT", "00000001", "2024-02-01");
    // A user no rule names.
    gUtilizador() = QStringLiteral("10");
    descontar("C1");
    gUtilizador() = QStringLiteral("01");
    EXPECT_TRUE(prompts().records().size() == 1) << "only the first window";

    // A customer without a live voucher is asked first; "&Não" ends it.
    prompts().expectWindowButton(QStringLiteral("Descontar Vales?"), u8("Não"));
    descontar("C2");
    // No customer: no question, nothing listed, the customer may be typed.
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        EXPECT_TRUE(documentos(w).isEmpty());
        EXPECT_TRUE(c<QLineEdit>(w, "txtClienteCodigo")->isEnabled());
        EXPECT_TRUE(c<QPushButton>(w, "cmdCarregarDocumentos")->isEnabled());
        clica(w, "cmdFechar");
    });
    descontar("");
}

TEST_F(JanelaDesconto, VouchersAreAddedWithEveryRefusalInOrderAndTheTotalsFollow)
{
    vale({.numero = "0000000001", .total = "10", .observa = "Oferta"});
    vale({.numero = "0000000002", .total = "30"});
    vale({.numero = "0000000002", .descontadoTipo = "NCV", .descontadoValor = "5"});
    vale({.numero = "0000000003", .total = "80"});
    vale({.numero = "0000000004", .eliminado = "S", .observa = "Documento de Origem foi Eliminado"});
    vale({.numero = "0000000005", .tipo = "fac", .numeroDoc = "00000001", .data = "2024-02-10"});
    vale({.numero = "0000000006", .validade = "2024-03-09"});
    vale({.numero = "0000000007", .total = "10"});
    vale({.numero = "0000000007", .descontadoTipo = "NCV", .descontadoValor = "10"});
    vale({.numero = "0000000008", .serie = "1", .cliente = "C2", .total = "12", .validade = ""});

    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        showActive(w);
        settle(3);
        auto *cliente = c<QLineEdit>(w, "txtClienteCodigo");
        auto *numero = c<QLineEdit>(w, "txtNumeroVale");
        const auto refusa = [&](const char *num, const char *serie, const char *mensagem, int icone,
                                QWidget *foco) {
            SCOPED_TRACE(num);
            adiciona(w, num, serie, mensagem);
            EXPECT_EQ(ultimoIcone(), icone);
            EXPECT_EQ(QApplication::focusWidget(), foco);
            EXPECT_EQ(c<forms::ListView>(w, "lvwVales")->itemCount(), 1 + (std::string(num) > "3"));
        };
        // No customer yet.
        prompts().expectMessage(u8("Não definiu o Cliente!"), forms::vbOK);
        clica(w, "cmdAdicionarVale");
        EXPECT_EQ(ultimoIcone(), forms::vbCritical);
        EXPECT_EQ(QApplication::focusWidget(), cliente);
        escreve(w, "txtClienteCodigo", QStringLiteral("C1"));
        EXPECT_EQ(texto(w, "lblClienteDescricao"), QStringLiteral("Cliente Um"));
        clica(w, "cmdCarregarDocumentos");
        ASSERT_EQ(documentos(w).size(), 2);
        clicaLinha(w, "lvwDocumentos", 2);
        prompts().expectMessage(u8("Não definiu o Vale!"), forms::vbOK);
        clica(w, "cmdAdicionarVale");
        EXPECT_EQ(ultimoIcone(), forms::vbCritical);
        EXPECT_EQ(QApplication::focusWidget(), numero);

        // Typed short: zeros on the left; its remark is shown.
        prompts().expectWindowButton(QStringLiteral("Oferta"), QStringLiteral("OK"));
        adiciona(w, "1", "");
        // The window is active again once the box is closed.
        showActive(w);
        ASSERT_EQ(c<forms::ListView>(w, "lvwVales")->itemCount(), 1);
        EXPECT_EQ(linhaDaLista(w, "lvwVales", 1, 10),
                  (QStringList{"0000000001", "", "C1", "FAC", "00000007", "01-02-2024", "10.00", "0.00", "31-12-2024",
                               "Oferta"}));
        EXPECT_EQ(texto(w, "lblTotalVales"), QStringLiteral("10.00"));
        EXPECT_EQ(texto(w, "lblDiferencaDocVales"), QStringLiteral("90.00"));
        EXPECT_EQ(c<QLabel>(w, "lblDiferencaDocVales")->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_TRUE(texto(w, "txtNumeroVale").isEmpty());

        // The refusals, in the order the window checks them.
        escreve(w, "txtNumeroVale", QStringLiteral("0000000001"));
        escreve(w, "txtSerie", QStringLiteral("1"));
        prompts().expectMessage(u8("Vale já inserido na lista!"), forms::vbOK);
        clica(w, "cmdAdicionarVale");
        EXPECT_EQ(ultimoIcone(), forms::vbExclamation);
        EXPECT_TRUE(texto(w, "txtNumeroVale").isEmpty());
        EXPECT_EQ(texto(w, "txtSerie"), QStringLiteral("1"));
        refusa("0000000099", "", "Vale Inexistente!", forms::vbExclamation, numero);
        refusa("0000000004", "", "Vale Eliminado.\r\n\r\nDocumento de Origem foi Eliminado", forms::vbCritical, numero);
        refusa("0000000005", "", "Não pode descontar o Vale no documento de Origem!", forms::vbExclamation, numero);
        refusa("0000000006", "", "Vale Expirado!\r[Data de Validade]", forms::vbCritical, numero);
        refusa("0000000007", "", "Vale totalmente Abatido!", forms::vbExclamation, numero);
        // Another customer's voucher of a series, without validity: added.
        adiciona(w, "8", "1");
        adiciona(w, "2", "");
        EXPECT_EQ(c<forms::ListView>(w, "lvwVales")->subItem(3, 8), QStringLiteral("5.00"));
        EXPECT_EQ(texto(w, "lblTotalVales"), QStringLiteral("47.00"));
        adiciona(w, "3", "");
        EXPECT_EQ(texto(w, "lblTotalVales"), QStringLiteral("127.00"));
        EXPECT_EQ(texto(w, "lblDiferencaDocVales"), QStringLiteral("-27.00"));
        EXPECT_EQ(c<QLabel>(w, "lblDiferencaDocVales")->palette().color(QPalette::WindowText), QColor(Qt::red));
        saveScreenshot(w, QStringLiteral("frmVALES_DescontaVale"));
        // Removed: the selected row.
        clicaLinha(w, "lvwVales", 4);
        clica(w, "cmdRemoverVale");
        EXPECT_EQ(texto(w, "lblTotalVales"), QStringLiteral("47.00"));
        // Another document empties the vouchers.
        clicaLinha(w, "lvwDocumentos", 1);
        EXPECT_EQ(c<forms::ListView>(w, "lvwVales")->itemCount(), 0);
        EXPECT_EQ(texto(w, "lblTotalVales"), QStringLiteral("0.00"));
        EXPECT_EQ(texto(w, "lblDiferencaDocVales"), QStringLiteral("50.00"));
        clica(w, "cmdRemoverVale");
        // Another customer empties both lists and the new document.
        prompts().expectWindowButton(QStringLiteral("Oferta"), QStringLiteral("OK"));
        adiciona(w, "1", "");
        showActive(w);
        escreve(w, "txtClienteCodigo", QStringLiteral("C2"));
        EXPECT_EQ(c<forms::ListView>(w, "lvwVales")->itemCount(), 0);
        EXPECT_EQ(c<forms::ListView>(w, "lvwDocumentos")->itemCount(), 0);
        EXPECT_TRUE(texto(w, "txtNovoDoc_Tipo").isEmpty());
        EXPECT_TRUE(texto(w, "txtNovoDoc_Numero").isEmpty());
        EXPECT_TRUE(texto(w, "txtNovoDoc_Data").isEmpty());
        w.close();
        settle(3);
    });
    // The window writes nothing.
    descontar("");
    EXPECT_EQ(conta(QStringLiteral("Vales_Mov")), 10);
}

TEST_F(JanelaDesconto, ANumberThatMayNotBeTypedLeavesItsBoxDisabled)
{
    vale({});
    exec(QStringLiteral("update TabTipoMov set ControloHash=1 where Codigo='NCV'"));
    exec(QStringLiteral("insert into Paramgeral_OutrosDados (D8632_NaoAltNumerador) values (1)"));
    prompts().expectWindow(kJanelaDesconto, [&](QWidget &w) {
        showActive(w);
        EXPECT_FALSE(c<QLineEdit>(w, "txtNovoDoc_Numero")->isEnabled());
        // A signed type numbers after its documents.
        EXPECT_EQ(texto(w, "txtNovoDoc_Numero"), QStringLiteral("00000006"));
        clica(w, "cmdFechar");
    });
    descontar("C1", "FAC", "00000001", "2024-02-10");
}

} // namespace
} // namespace wd::test
