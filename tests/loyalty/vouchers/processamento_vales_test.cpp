// The discount processing: the vouchers spent through a credit document as
// a person does it in the window, then a table of voucher sets against the
// chosen document's balance, the credit's VAT split, the types that take no
// link or move cash, the number stepped past a used one, and the failures
// that roll everything back.

#include "vales_fixture.h"

#include "loyalty/vouchers/frm_vales_desconta_vale.h"
#include "loyalty/vouchers/processamento_vales.h"
#include "loyalty/vouchers/vales.h"

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::frmVALES_DescontaVale;
using loyalty::Vales;
namespace v = loyalty::vales;

Currency din(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

class Processamento : public ValesTest {
protected:
    // What the five tables hold, to compare before and after.
    static QList<QStringList> estado()
    {
        QList<QStringList> out;
        for (const char *sql :
             {"select NumeroVale,Serie,Vale_Total,Descontado_Tipo,Descontado_Valor from Vales_Mov order by NumRegisto",
              "select Tipo,Numero,TotalDoc,SaldoDoc from MovCliente order by NumRegisto",
              "select Tipo0,Num0,Tipo1,Num1,AValor from Atribui order by NumRegisto",
              "select Codigo,UltNumero from TabTipoMov order by Codigo",
              "select Tipo,Numero,ValorTotal from MovCaixa order by NumRegisto"})
            out += rows(QString::fromLatin1(sql)) << QStringList{QStringLiteral("--")};
        return out;
    }
    // The request the window makes for document FAC 00000001 of 2024-02-10.
    static v::PedidoProcessamento pedido(const char *saldo, const QList<v::ValeListado> &vales,
                                         const char *tipo = "FAC", const char *numero = "00000001")
    {
        v::PedidoProcessamento p;
        p.documentos = 1;
        p.dataDoc = QStringLiteral("10-02-2024");
        p.tipoDoc = u8(tipo);
        p.numeroDoc = u8(numero);
        p.saldo = din(saldo);
        p.vales = vales;
        p.cliente = QStringLiteral("C1");
        p.nomeCliente = QStringLiteral("Cliente Um");
        p.novoTipo = QStringLiteral("NCV");
        p.novoNumero = QStringLiteral("00000001");
        p.novaData = QStringLiteral("10-03-2024");
        p.caption = QStringLiteral("Descontar Vales");
        return p;
    }
    // A listed voucher of C1 from FAC 00000007, and its issue row.
    static v::ValeListado listado(const char *numero, const char *total, const char *abatido = "0",
                                  const char *serie = "")
    {
        vale({.numero = numero, .serie = serie, .total = total});
        if (din(abatido) > Currency())
            vale({.numero = numero, .serie = serie, .descontadoTipo = "NCV", .descontadoValor = abatido});
        return {u8(numero), u8(serie),          QStringLiteral("C1"), QStringLiteral("FAC"),
                QStringLiteral("00000007"), QStringLiteral("01-02-2024"), din(total), din(abatido),
                QStringLiteral("31-12-2024")};
    }
    // Processes, the copies dialog of the credit cancelled.
    v::Resultado processa(const v::PedidoProcessamento &p)
    {
        respondeVias({}, QStringLiteral("0"));
        return v::processaVales(p);
    }
    static QString credito(const char *coluna, const char *numero = "00000001")
    {
        return valor(QStringLiteral("select %1 from MovCliente where Tipo='NCV' and Numero='%2'")
                         .arg(QLatin1String(coluna), QLatin1String(numero)));
    }
};

TEST_F(Processamento, APersonSpendsTwoVouchersOnADocumentAndTheRestOfTheSecondLivesOnAsANewSeries)
{
    documento("FAC", "00000001", "2024-02-10", "25", "25");
    vale({.numero = "0000000001", .total = "10"});
    vale({.numero = "0000000002", .total = "50"});
    vale({.numero = "0000000002", .descontadoTipo = "NCV", .descontadoValor = "10"});
    bool fechada = false;
    prompts().expectWindow(QString::fromLatin1(frmVALES_DescontaVale::FormName), [&](QWidget &w) {
        showActive(w);
        settle(3);
        for (const char *numero : {"1", "2"}) {
            escreve(w, "txtNumeroVale", u8(numero));
            clica(w, "cmdAdicionarVale");
        }
        EXPECT_EQ(c<QLabel>(w, "lblTotalVales")->text(), QStringLiteral("50.00"));
        EXPECT_EQ(c<QLabel>(w, "lblDiferencaDocVales")->text(), QStringLiteral("-25.00"));
        // The rest voucher prints first, then the credit's copies are asked.
        respondeVias(QStringLiteral("VL"), QStringLiteral("1"));
        respondeVias(QStringLiteral("NC"), QStringLiteral("0"));
        // The credit's transport data: the customer's place is not known,
        // so the dialog asks; the person leaves it.
        prompts().expectWindow(QStringLiteral("frmDadosTransporte"), [](QWidget &d) { d.close(); });
        clica(w, "cmdProcessar");
        fechada = !w.isVisible();
    });
    Vales().Descontar_Vales(QStringLiteral("C1"), QStringLiteral("FAC"), QStringLiteral("00000001"),
                            QStringLiteral("2024-02-10"));
    EXPECT_TRUE(fechada);

    EXPECT_EQ(rows(QStringLiteral("select NumeroVale,Serie,Cliente,Tipo,Numero,Data,Vale_Total,DataValidade,"
                                  "Descontado_Tipo,Descontado_Numero,Descontado_Data,Descontado_Ano,Descontado_Valor,"
                                  "Observa from Vales_Mov where NumRegisto>3 order by NumRegisto")),
              (QList<QStringList>{
                  {"0000000001", "", "C1", "FAC", "00000007", "2024-02-01", "10", "2024-12-31", "FAC", "00000001",
                   "2024-02-10", "2024", "10", ""},
                  {"0000000002", "", "C1", "FAC", "00000007", "2024-02-01", "50", "2024-12-31", "FAC", "00000001",
                   "2024-02-10", "2024", "40", ""},
                  {"0000000002", "1", "C1", "FAC", "00000007", "2024-02-01", "25", "2024-12-31", "", "", "", "", "0",
                   ""}}));
    EXPECT_EQ(rows(QStringLiteral("select Codigo,Data,Afecta,TotalDoc,SaldoDoc,Valor1,ValIva1,TabIva1,TaxIva1,PagaComo,"
                                  "Observa from MovCliente where Tipo='NCV'")),
              (QList<QStringList>{{"C1", "2024-03-10", "D-", "25", "0", "20.33", "4.67", "23", "23", "NUM",
                                   "Referente ao(s) Seguinte(s) Vale(s):\r\n - 0000000001  emitido em 01-02-2024\r\n"
                                   " - 0000000002  emitido em 01-02-2024"}}));
    EXPECT_EQ(valor(QStringLiteral("select SaldoDoc from MovCliente where Tipo='FAC'")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("select tipo0,num0,ano0,data0,tipo1,num1,ano1,data1,avalor,clifor,terceiro,"
                                  "utilizador from Atribui")),
              (QList<QStringList>{{"FAC", "00000001", "2024", "2024-02-10", "NCV", "00000001", "2024", "2024-03-10", "25",
                                   "C", "C1", "01"}}));
    EXPECT_EQ(valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo='NCV'")), QStringLiteral("00000001"));
    EXPECT_EQ(conta(QStringLiteral("MovCaixa")), 0);
    // The rest voucher on the recording page device (no copies of the credit).
    const QList<QStringList> paginas = impressos();
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("0000000002"))) << paginas[0].join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MovCliente where Tipo='NCV' and IsNull(Hash,'')<>''")),
              QStringLiteral("1"));
}

} // namespace
} // namespace wd::test
