// The voucher issue window as a person uses it: the lines of the four
// origins with their voucher values, the voucher issued and printed once
// however quickly the button is clicked, the numbering and validity, the
// annulment by a crediting document, and the documents that open nothing.

#include "vales_fixture.h"

#include "loyalty/vouchers/frm_vales_gerar_vale.h"
#include "loyalty/vouchers/vales.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::frmVALES_GerarVale;
using loyalty::Vales;

const QString kJanelaEmissao = QString::fromLatin1(frmVALES_GerarVale::FormName);

class JanelaEmissao : public ValesTest {
protected:
    // An invoice line: value, three percentages and the discount total.
    static void linhaFactura(const char *numero, const char *codigo, const char *valor, const char *p1,
                             const char *p2, const char *p3, const char *desconto, const char *tipo = "FAC")
    {
        exec(QStringLiteral("insert into MovProduto (Tipo,Numero,Ano,Data,Codigo,Descricao,ValorIliq,DescontoPer1,"
                            "DescontoPer2,DescontoPer3,TotalDesconto) values ('%1','%2','2024','2024-02-01','%3',"
                            "'Artigo %3',%4,%5,%6,%7,%8)")
                 .arg(u8(tipo), u8(numero), u8(codigo), u8(valor), u8(p1), u8(p2), u8(p3), u8(desconto)));
    }
    static void gera(const char *origem, const char *tipo = "FAC", const char *numero = "00000007",
                     const char *obra = "OB1")
    {
        Vales().Gerar_Vales(u8(origem), u8(obra), QStringLiteral("C1"), u8(tipo), u8(numero),
                            QStringLiteral("2024-02-01"));
        settle(3);
    }
    static QStringList linhas(QWidget &w)
    {
        QStringList out;
        auto *l = c<forms::ListView>(w, "lvwProdutos");
        for (int i = 1; i <= l->itemCount(); ++i)
            out << (l->text(i) + u':' + linhaDaLista(w, "lvwProdutos", i, 11).join(u'|'));
        return out;
    }
    static QString texto(QWidget &w, const char *etiqueta) { return c<QLabel>(w, etiqueta)->text(); }
};

TEST_F(JanelaEmissao, EachOriginListsItsDiscountedLinesWithTheVoucherValueOfTheLevelsTheRuleCounts)
{
    // The worked example: 100.00, 10 % and 5 %, discount 14.50; a line of 0
    // and one without discount are left out of the invoice.
    linhaFactura("00000007", "P1", "100", "10", "5", "0", "14.5");
    linhaFactura("00000007", "P2", "0", "10", "0", "0", "0");
    linhaFactura("00000007", "P3", "50", "0", "0", "0", "0");
    documento("FAC", "00000007", "2024-02-01", "85.5", "85.5");
    exec(QStringLiteral("update MovCliente set Desconto=14.5 where Tipo='FAC'"));
    // The works job: 2 x 30.00 at 10 % (6.00) and 1 x 40.00 at 20 % and 10 % (8.00 + 3.20).
    exec(QStringLiteral("insert into MovObra (NumObra,Data,Produto,DescProduto,Preco,Quantidade,Desc1,Desc2,Desc3,"
                        "ValorDesc1,ValorDesc2,ValorDesc3) values ('OB1','2024-01-05','W1','Obra um',30,2,10,0,0,6,0,0),"
                        "('OB1','2024-01-04','W2','Obra dois',40,1,20,10,0,8,3.2,0),"
                        "('OB1','2024-01-06','W3','Sem desconto',40,1,0,0,0,0,0,0)"));
    // Its quotation 00000003/2023: one line of 200.00 at 5 %.
    exec(QStringLiteral("insert into Obras (NumObra,Cliente,NumeroDocOrcamento,AnoDocOrcamento) values "
                        "('OB1','C1','00000003','2023')"));
    exec(QStringLiteral("insert into MovOrcamentoProdutos (NumeroDoc,AnoDoc,Produto,Descricao,TotalIliquido,Desconto1,"
                        "Desconto2,Desconto3,TotalDesconto) values ('00000003','2023','Q1','Orçado',200,5,0,0,10),"
                        "('00000003','2024','Q2','Outro ano',200,5,0,0,10)"));
    struct Caso {
        const char *origem;
        QStringList linhas;
        const char *totalDesconto, *totalVale;
    };
    const Caso casos[] = {
        {"FACTURACAO",
         {"P1:Artigo P1|85.50|10.00 %|5.00 %|0.00 %|12.40|100.00|10.00 %|5.00 %|0.00 %|14.50"},
         "14.50",
         "12.40"},
        {"obras",
         {"W2:Obra dois|28.80|20.00 %|10.00 %|0.00 %|8.06|40.00|20.00 %|10.00 %|0.00 %|11.20",
          "W1:Obra um|54.00|10.00 %|0.00 %|0.00 %|5.40|60.00|10.00 %|0.00 %|0.00 %|6.00"},
         "17.20",
         "13.46"},
        {"AUTOS",
         {"W2:Obra dois|28.80|20.00 %|10.00 %|0.00 %|8.06|40.00|20.00 %|10.00 %|0.00 %|11.20",
          "W1:Obra um|54.00|10.00 %|0.00 %|0.00 %|5.40|60.00|10.00 %|0.00 %|0.00 %|6.00"},
         "17.20",
         "13.46"},
        {"OBRAS_ORCAMENTO", {"Q1:Orçado|190.00|5.00 %|0.00 %|0.00 %|9.50|200.00|5.00 %|0.00 %|0.00 %|10.00"}, "10.00",
         "9.50"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.origem);
        bool visto = false;
        prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) {
            showActive(w);
            settle(3);
            visto = true;
            EXPECT_EQ(w.windowTitle(), u8("Emissão de Vale"));
            EXPECT_EQ(c<QPushButton>(w, "cmdGravar")->text(), QStringLiteral("&Emitir Vale"));
            EXPECT_EQ(linhas(w), caso.linhas);
            EXPECT_EQ(texto(w, "lblTotal_Desconto"), u8(caso.totalDesconto));
            EXPECT_EQ(texto(w, "lblTotalVale"), u8(caso.totalVale));
            if (caso.origem == std::string("FACTURACAO"))
                saveScreenshot(w, QStringLiteral("frmVALES_GerarVale"));
            clica(w, "cmdFechar");
        });
        gera(caso.origem);
        EXPECT_TRUE(visto);
    }
    // Only the first level counted: 8.55.
    exec(QStringLiteral("update Vales_Config set Desconto2=0"));
    prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) {
        EXPECT_EQ(texto(w, "lblTotalVale"), QStringLiteral("8.55"));
        EXPECT_EQ(c<forms::ListView>(w, "lvwProdutos")->subItem(1, 4), QStringLiteral("0.00 %"));
        clica(w, "cmdFechar");
    });
    gera("FACTURACAO");
    EXPECT_EQ(conta(QStringLiteral("Vales_Mov")), 0);
}

TEST_F(JanelaEmissao, TheVoucherIsIssuedOnceWithTheNextNumberAndItsValidityAndPrinted)
{
    linhaFactura("00000007", "P1", "100", "10", "5", "0", "14.5");
    prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) {
        showActive(w);
        auto *obs = c<QPlainTextEdit>(w, "txtObservacao");
        focusOn(obs);
        typeText(obs, QStringLiteral("Oferta"));
        // Enter moves on instead of starting a line.
        QTest::keyClick(obs, Qt::Key_Return);
        settle(3);
        EXPECT_FALSE(obs->hasFocus());
        EXPECT_EQ(obs->toPlainText(), QStringLiteral("Oferta"));
        // A second click while the copies dialog is open issues nothing more.
        prompts().expectWindow(QStringLiteral("frmImpVias"), [&](QWidget &d) {
            clica(w, "cmdGravar");
            auto &vias = static_cast<printing::frmImpVias &>(d);
            showActive(vias);
            focusOn(vias.txtPapel());
            typeText(vias.txtPapel(), QStringLiteral("VL"));
            focusOn(vias.txtVias());
            vias.txtVias()->selectAll();
            typeText(vias.txtVias(), QStringLiteral("1"));
            focusOn(vias.txtCambio());
            QTest::mouseClick(vias.cmdFechar(), Qt::LeftButton);
            if (vias.isVisible())
                vias.hide();
        });
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    gera("FACTURACAO");
    EXPECT_EQ(rows(QStringLiteral("select NumeroVale,Serie,Cliente,Tipo,Numero,Data,Vale_Total,DataValidade,"
                                  "Descontado_Tipo,Descontado_Valor,Eliminado,Observa from Vales_Mov")),
              (QList<QStringList>{{"0000000001", "", "C1", "FAC", "00000007", "2024-02-01", "12.4", "2024-03-02", "",
                                   "0", "N", "Oferta"}}));
    const QList<QStringList> paginas = impressos();
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("0000000001"))) << paginas[0].join(u'|').toStdString();

    // After number 41, 42; no validity days: the document's date.
    exec(QStringLiteral("update Vales_Mov set NumeroVale='0000000041'"));
    exec(QStringLiteral("update Vales_Config set Duracao=NULL"));
    respondeVias(QStringLiteral("VL"), QStringLiteral("0"));
    prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) { clica(w, "cmdGravar"); });
    gera("FACTURACAO");
    EXPECT_EQ(rows(QStringLiteral("select NumeroVale,DataValidade,Observa from Vales_Mov order by NumRegisto")),
              (QList<QStringList>{{"0000000041", "2024-03-02", "Oferta"}, {"0000000042", "2024-02-01", ""}}));
    EXPECT_EQ(impressos().size(), 1) << "cancelled: nothing more printed";
}

TEST_F(JanelaEmissao, NoRuleForTheTypeOrUserAnUnaffectingTypeOrNoVoucherValueOpensNothing)
{
    linhaFactura("00000007", "P1", "100", "10", "5", "0", "14.5");
    linhaFactura("00000008", "P1", "100", "10", "5", "0", "14.5", "NCV");
    linhaFactura("00000009", "P1", "100", "10", "5", "0", "14.5", "NAT");
    linhaFactura("00000010", "P1", "100", "10", "5", "0", "14.5", "ZZZ");
    // A type no rule names; a pattern character is no wildcard.
    gera("FACTURACAO", "NCV", "00000008");
    gera("FACTURACAO", "%", "00000008");
    // A type without effect on the account, though the rule names it.
    gera("FACTURACAO", "NAT", "00000009");
    // An origin not named.
    gera("OUTRA");
    // The user "10" is in "0103" only as text.
    exec(QStringLiteral("update Vales_Config set Utilizadores='0103'"));
    gUtilizador() = QStringLiteral("10");
    gera("FACTURACAO");
    gUtilizador() = QStringLiteral("03");
    // No level counts: no value.
    exec(QStringLiteral("update Vales_Config set Desconto1=0,Desconto2=0,Desconto3=0"));
    gera("FACTURACAO");
    EXPECT_TRUE(prompts().records().isEmpty());

    // A type that TabTipoMov does not hold has no "NA": the window opens.
    exec(QStringLiteral("update Vales_Config set Desconto1=1,Tipos='FAC;ZZZ'"));
    prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) { clica(w, "cmdFechar"); });
    gera("FACTURACAO", "ZZZ", "00000010");
    // A value that shows as 0.00 is refused, and the window stays.
    exec(QStringLiteral("update MovProduto set ValorIliq=0.04,TotalDesconto=0 where Numero='00000007'"));
    prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) {
        EXPECT_EQ(texto(w, "lblTotalVale"), QStringLiteral("0.00"));
        prompts().expectMessage(QStringLiteral("Não tem valor para gerar um Vale!"), forms::vbOK);
        clica(w, "cmdGravar");
        EXPECT_EQ(prompts().records().last().style & 0x70, forms::vbCritical);
        EXPECT_TRUE(w.isVisible());
        clica(w, "cmdFechar");
    });
    gera("FACTURACAO");
    EXPECT_EQ(conta(QStringLiteral("Vales_Mov")), 0);
}

TEST_F(JanelaEmissao, ACreditingDocumentAnnulsTheCustomersOpenVouchersInOrderInOneTransaction)
{
    // 9.00 of discounts: 100.00 at 10 %.
    linhaFactura("00000004", "P1", "100", "10", "0", "0", "10", "DEV");
    vale({.numero = "0000000003", .total = "10"});
    vale({.numero = "0000000003", .descontadoTipo = "NCV", .descontadoValor = "4"});
    vale({.numero = "0000000002", .total = "5"});
    vale({.numero = "0000000002", .descontadoTipo = "NCV", .descontadoValor = "5"});
    vale({.numero = "0000000005", .total = "20"});
    vale({.numero = "0000000006", .total = "20"});
    vale({.numero = "0000000001", .cliente = "C2", .total = "50"});
    vale({.numero = "0000000004", .total = "50", .eliminado = "S"});
    const QString anulacoes = QStringLiteral(
        "select NumeroVale,Serie,Tipo,Numero,Data,Vale_Total,Descontado_Tipo,Descontado_Numero,Descontado_Data,"
        "Descontado_Ano,Descontado_Valor,Observa from Vales_Mov where Descontado_Tipo='DEV' order by NumRegisto");

    // A use row refused: nothing stays, the window says so and stays open.
    noFicheiro(QStringLiteral("create trigger recusa before insert on Vales_Mov when new.NumeroVale='0000000005' "
                              "begin select raise(abort,'recusado'); end"));
    prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(w.windowTitle(), u8("Anulação de Vales"));
        EXPECT_EQ(c<QPushButton>(w, "cmdGravar")->text(), u8("Processar Anulação"));
        EXPECT_EQ(texto(w, "lblTotalVale"), QStringLiteral("9.00"));
        prompts().expectMessage(u8("Não foi possível processar o vale Nº 0000000005"), forms::vbOK);
        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(rows(anulacoes).isEmpty());
        clica(w, "cmdFechar");
    });
    gera("FACTURACAO", "DEV", "00000004");
    noFicheiro(QStringLiteral("drop trigger recusa"));

    prompts().expectWindow(kJanelaEmissao, [&](QWidget &w) {
        saveScreenshot(w, QStringLiteral("frmVALES_GerarVale_Anulacao"));
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    gera("FACTURACAO", "DEV", "00000004");
    EXPECT_EQ(rows(anulacoes),
              (QList<QStringList>{
                  {"0000000003", "", "FAC", "00000007", "2024-02-01", "10", "DEV", "00000004", "2024-02-01", "2024", "6",
                   ""},
                  {"0000000005", "", "FAC", "00000007", "2024-02-01", "20", "DEV", "00000004", "2024-02-01", "2024", "3",
                   ""}}));
    EXPECT_TRUE(impressos().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select Tmp from LockCli")), QStringLiteral("1"));
}

} // namespace
} // namespace wd::test
