// The discount processing: the vouchers spent through a credit document as
// a person does it in the window, then a table of voucher sets against the
// chosen document's balance, the credit's VAT split, the types that take no
// link or move cash, the number stepped past a used one, and the failures
// that roll everything back.

#include "vales_fixture.h"

#include "loyalty/vouchers/frm_vales_desconta_vale.h"
#include "loyalty/vouchers/processamento_vales.h"
#include "loyalty/vouchers/vales.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace wd::test {
namespace {

using loyalty::frmVALES_DescontaVale;
using loyalty::Vales;
namespace v = loyalty::vales;

// The text must parse as a currency amount, because the result of parse is dereferenced without a
// check. That holds for the number literals used here.
Currency din(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Adds to the voucher fixture the pieces that the tests combine: pedido builds a request, listado
// seeds a voucher and returns its listed form, and processa answers the dialogs and runs the
// request. estado and credito then read back what the run left in the tables.
class Processamento : public ValesTest {
protected:
    // What the five tables hold, to compare before and after.
    static QList<QStringList> estado()
    {
        // The << binds tighter than +=, so a "--" row is appended after the rows of each table. It
        // marks where one table ends, so a row missing from one table cannot be hidden by an equal
        // row in the next. The balances and UltNumero are included because processing updates them
        // in place, which a count of rows would not show.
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
        // The request carries its dates as dd-MM-yyyy, while the tables hold yyyy-MM-dd. The
        // balance is passed in and not read from MovCliente, so a caller must keep it in step with
        // the row it seeded. The number 00000001 is only a proposal: processing may step past it.
        // The new date matches the fixture's fixed day.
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
        // Calling this has a side effect: it writes the ledger rows before returning the listed
        // voucher, so the order of calls is the order of the rows. With abatido "10" a second row
        // records an earlier use of 10; with "0" only the issue row exists.
        vale({.numero = numero, .serie = serie, .total = total});
        if (din(abatido) > Currency())
            vale({.numero = numero, .serie = serie, .descontadoTipo = "NCV", .descontadoValor = abatido});
        // These values repeat the defaults of the fixture's Vale (FAC 00000007, 2024-02-01, valid
        // to 2024-12-31), so the listed voucher agrees with its row. Change both together.
        return {u8(numero), u8(serie),          QStringLiteral("C1"), QStringLiteral("FAC"),
                QStringLiteral("00000007"), QStringLiteral("01-02-2024"), din(total), din(abatido),
                QStringLiteral("31-12-2024")};
    }
    // Processes: the transport data left as the dialog asks for them, the
    // credit's copies cancelled.
    v::Resultado processa(const v::PedidoProcessamento &p)
    {
        // The answers are registered before the call because the dialogs open inside
        // processaVales. A case that leaves a rest voucher must register one more copies answer
        // before calling this, as the rest prints ahead of the credit.
        prompts().expectWindow(QStringLiteral("frmDadosTransporte"), [](QWidget &d) { d.close(); });
        respondeVias({}, QStringLiteral("0"));
        return v::processaVales(p);
    }
    static QString credito(const char *coluna, const char *numero = "00000001")
    {
        // Reads credits of type NCV only; a credit of type NCX is not found here. With no matching
        // row the result is an empty string, so a comparison with an amount fails.
        return valor(QStringLiteral("select %1 from MovCliente where Tipo='NCV' and Numero='%2'")
                         .arg(QLatin1String(coluna), QLatin1String(numero)));
    }
};

TEST_F(Processamento, APersonSpendsTwoVouchersOnADocumentAndTheRestOfTheSecondLivesOnAsANewSeries)
{
    // The document owes 25. The first voucher gives 10 and the second has 50 - 10 = 40 left, so 15
    // of the 40 are needed and 25 remain for the new series.
    documento("FAC", "00000001", "2024-02-10", "25", "25");
    vale({.numero = "0000000001", .total = "10"});
    vale({.numero = "0000000002", .total = "50"});
    vale({.numero = "0000000002", .descontadoTipo = "NCV", .descontadoValor = "10"});
    bool fechada = false;
    // The handler runs while Descontar_Vales has the window open, so it is registered first and
    // captures fechada by reference. If the window never opened, fechada would stay false and the
    // check after the call would fail.
    prompts().expectWindow(QString::fromLatin1(frmVALES_DescontaVale::FormName), [&](QWidget &w) {
        showActive(w);
        settle(3);
        // The person types the short numbers "1" and "2", and the rows checked below belong to the
        // ten-digit numbers 0000000001 and 0000000002.
        for (const char *numero : {"1", "2"}) {
            escreve(w, "txtNumeroVale", u8(numero));
            clica(w, "cmdAdicionarVale");
        }
        // The total counts what can still be spent, not the face values: 10 + (50 - 10) = 50.
        EXPECT_EQ(c<QLabel>(w, "lblTotalVales")->text(), QStringLiteral("50.00"));
        // The difference is the document's balance less the vouchers, 25 - 50 = -25; a negative
        // figure means that a rest will be issued.
        EXPECT_EQ(c<QLabel>(w, "lblDiferencaDocVales")->text(), QStringLiteral("-25.00"));
        // The rest voucher prints first, then the credit's copies are asked.
        respondeVias(QStringLiteral("VL"), QStringLiteral("1"));
        // With zero copies the helper presses cancel and never types the layout, so "NC" has no
        // effect here.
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

    // The three seeded rows are numbered 1 to 3, so the filter leaves what processing wrote. The
    // second voucher is recorded as used for its whole 40, not for the 15 needed; the other 25
    // return as series 1. That new row keeps the issuing document, the issue date and the expiry
    // of the voucher it came from. The use rows name the chosen FAC, not the credit.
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
    // The credit is for the 25 that were really settled, not the 50 offered. The amount includes
    // VAT: 25 / 1.23 = 20.33 and 25 - 20.33 = 4.67. Its balance is 0 because the link to the FAC
    // takes all of it.
    EXPECT_EQ(rows(QStringLiteral("select Codigo,Data,Afecta,TotalDoc,SaldoDoc,Valor1,ValIva1,TabIva1,TaxIva1,PagaComo,"
                                  "Observa from MovCliente where Tipo='NCV'")),
              (QList<QStringList>{{"C1", "2024-03-10", "D-", "25", "0", "20.33", "4.67", "23", "23", "NUM",
                                   "Referente ao(s) Seguinte(s) Vale(s):\r\n - 0000000001  emitido em 01-02-2024\r\n"
                                   " - 0000000002  emitido em 01-02-2024"}}));
    EXPECT_EQ(valor(QStringLiteral("select SaldoDoc from MovCliente where Tipo='FAC'")), QStringLiteral("0"));
    // Side 0 of the link is the document being settled and side 1 is the credit, each with its own
    // date and year. The linked amount is the credit's total.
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
    // The credit must be signed even though its copies were cancelled: the signature does not
    // depend on printing.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MovCliente where Tipo='NCV' and IsNull(Hash,'')<>''")),
              QStringLiteral("1"));
}

// A set of vouchers against the balance B of FAC 00000001.
struct Conjunto {
    // The name goes into the trace of a failed check, and the test also compares it to pick the
    // set that needs extra series, so renaming "em parte" would drop those rows.
    const char *nome;
    const char *saldo;
    struct Listado {
        const char *numero, *total, *abatido;
    };
    // The order matters: vouchers are spent in list order until the balance is covered.
    QList<Listado> vales;
    QList<QStringList> usos;   // NumeroVale, Serie, Descontado_Valor
    QList<QStringList> restos; // NumeroVale, Serie, Vale_Total
    // The credit's total, its part before VAT and its VAT, then the balance left on the FAC. The
    // first is also the amount expected on the link.
    const char *total, *incidencia, *iva, *saldoDepois;
    // How many vouchers the credit's note must name; a voucher in the list that was not reached is
    // not counted.
    int linhasObservacao;
};

TEST_F(Processamento, EachVoucherIsUsedWholeUntilOneDoesNotFitWhoseRestIsIssuedAgainAndEndsTheList)
{
    // In "acima", 25 - 10 leaves 15, the voucher of 20 covers it with 5 over, and the one of 7 is
    // left untouched. In "em parte", 50 - 10 = 40 is used and 40 - 25 = 15 is issued again as
    // series 11: the series are compared as numbers, since as text "9" would rank above "10" and
    // the next would collide with the existing 10.
    const Conjunto conjuntos[] = {
        {"abaixo", "25", {{"0000000001", "10", "0"}}, {{"0000000001", "", "10"}}, {}, "10", "8.13", "1.87", "15", 1},
        {"igual",
         "25",
         {{"0000000001", "10", "0"}, {"0000000002", "15", "0"}},
         {{"0000000001", "", "10"}, {"0000000002", "", "15"}},
         {},
         "25", "20.33", "4.67", "0", 2},
        {"acima",
         "25",
         {{"0000000001", "10", "0"}, {"0000000002", "20", "0"}, {"0000000003", "7", "0"}},
         {{"0000000001", "", "10"}, {"0000000002", "", "20"}},
         {{"0000000002", "1", "5"}},
         "25", "20.33", "4.67", "0", 2},
        // 50 with 10 used against 25; the number already has series 9 and 10.
        {"em parte", "25", {{"0000000004", "50", "10"}}, {{"0000000004", "", "40"}}, {{"0000000004", "11", "15"}},
         "25", "20.33", "4.67", "0", 1},
    };
    for (const Conjunto &cj : conjuntos) {
        SCOPED_TRACE(cj.nome);
        // The sets share one database within the test, so what the previous set wrote is removed
        // first. The company's settings stay.
        for (const char *tabela : {"Vales_Mov", "MovCliente", "Atribui", "MovCaixa"})
            exec(QStringLiteral("delete from ") + QLatin1String(tabela));
        // Takes the numerators back to the start so that each set's credit is 00000001 again, the
        // number that credito reads by default.
        exec(QStringLiteral("update TabTipoMov set UltNumero='00000000'"));
        documento("FAC", "00000001", "2024-02-10", "100", cj.saldo);
        QList<v::ValeListado> listados;
        // This also writes the ledger rows, so it has to come after the deletes above.
        for (const auto &l : cj.vales)
            listados << listado(l.numero, l.total, l.abatido);
        // One side is a std::string so that the characters are compared and not the two pointers.
        if (cj.nome == std::string("em parte")) {
            vale({.numero = "0000000004", .serie = "9", .total = "1"});
            vale({.numero = "0000000004", .serie = "10", .total = "1"});
        }
        // A rest voucher prints first; its copies are cancelled.
        if (!cj.restos.isEmpty())
            respondeVias({}, QStringLiteral("0"));
        EXPECT_EQ(processa(pedido(cj.saldo, listados)), v::Resultado::Processado);
        // Uses made by this run name document 00000001. The earlier uses seeded by the fixture
        // name 00000099 and so stay out.
        EXPECT_EQ(rows(QStringLiteral("select NumeroVale,Serie,Descontado_Valor from Vales_Mov where "
                                      "Descontado_Numero='00000001' order by NumRegisto")),
                  cj.usos);
        // Seeded issue rows also have an empty Descontado_Tipo, but they are inserted without
        // DataSys. The second condition therefore leaves only the vouchers that processing issued.
        EXPECT_EQ(rows(QStringLiteral("select NumeroVale,Serie,Vale_Total from Vales_Mov where Descontado_Tipo='' and "
                                      "DataSys is not null order by NumRegisto")),
                  cj.restos);
        EXPECT_EQ(credito("TotalDoc"), u8(cj.total));
        EXPECT_EQ(credito("Valor1"), u8(cj.incidencia));
        EXPECT_EQ(credito("ValIva1"), u8(cj.iva));
        EXPECT_EQ(credito("SaldoDoc"), QStringLiteral("0"));
        // The note holds one " emitido em " for each voucher used, so counting that text counts
        // the vouchers.
        EXPECT_EQ(credito("Observa").count(QStringLiteral(" emitido em ")), cj.linhasObservacao);
        EXPECT_EQ(valor(QStringLiteral("select SaldoDoc from MovCliente where Tipo='FAC'")), u8(cj.saldoDepois));
        EXPECT_EQ(valor(QStringLiteral("select avalor from Atribui")), u8(cj.total));
    }
}

TEST_F(Processamento, TheCreditTypeVatCodeLinkCashAndNumberFollowTheSettingsAndTheTypes)
{
    documento("FAC", "00000001", "2024-02-10", "100", "100");
    documento("VDI", "00000001", "2024-02-05", "50", "0");
    // Restores the FAC balance and the numerators between the parts and removes their credits, but
    // leaves Vales_Config as the last part set it. Each part therefore changes the settings it
    // depends on.
    const auto reinicia = [] {
        for (const char *tabela : {"Vales_Mov", "Atribui", "MovCaixa"})
            exec(QStringLiteral("delete from ") + QLatin1String(tabela));
        exec(QStringLiteral("delete from MovCliente where Tipo in ('NCV','NCX')"));
        exec(QStringLiteral("update MovCliente set SaldoDoc=100 where Tipo='FAC'"));
        exec(QStringLiteral("update TabTipoMov set UltNumero='00000000'"));
    };
    // A VAT code TabIva does not know: no VAT.
    exec(QStringLiteral("update Vales_Config set IvaSemCaixa='XX'"));
    EXPECT_EQ(processa(pedido("100", {listado("0000000001", "10")})), v::Resultado::Processado);
    // The unknown code is kept on the credit with rate 0, so the amount before VAT equals the
    // total of 10.
    EXPECT_EQ(rows(QStringLiteral("select TotalDoc,Valor1,ValIva1,TabIva1,TaxIva1 from MovCliente where Tipo='NCV'")),
              (QList<QStringList>{{"10", "10", "0", "XX", "0"}}));

    // A credit type that is a cash credit ("S-"): no link and no balance.
    reinicia();
    // The request still proposes NCV, yet the credit below comes out as NCX: for a document
    // without cash the type is taken from this setting.
    exec(QStringLiteral("update Vales_Config set TipoAbateSemCaixa='NCX',IvaSemCaixa='23'"));
    EXPECT_EQ(processa(pedido("100", {listado("0000000001", "10")})), v::Resultado::Processado);
    EXPECT_EQ(rows(QStringLiteral("select Tipo,Numero,TotalDoc,SaldoDoc from MovCliente where Tipo='NCX'")),
              (QList<QStringList>{{"NCX", "00000001", "10", "0"}}));
    EXPECT_EQ(conta(QStringLiteral("Atribui")), 0);
    EXPECT_EQ(valor(QStringLiteral("select SaldoDoc from MovCliente where Tipo='FAC'")), QStringLiteral("100"));
    EXPECT_EQ(valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo='NCX'")), QStringLiteral("00000001"));
    // NCX itself affects cash, but the chosen FAC does not, so no cash movement is written.
    EXPECT_EQ(conta(QStringLiteral("MovCaixa")), 0);

    // A cash sale: the credit with cash, its cash movement by the sale's effect, no link.
    reinicia();
    // The balance in the request is 50, the sale's total, although the stored SaldoDoc of the VDI
    // is 0.
    v::PedidoProcessamento venda = pedido("50", {listado("0000000001", "10")}, "VDI");
    venda.dataDoc = QStringLiteral("05-02-2024");
    venda.novoTipo = QStringLiteral("NCX");
    EXPECT_EQ(processa(venda), v::Resultado::Processado);
    // The movement has the credit's type, number and date, while its effect "S+" is the sale's and
    // not the "S-" of NCX.
    EXPECT_EQ(rows(QStringLiteral("select Caixa,Data,Afecta,Tipo,Numero,PagaComo,ValorTotal from MovCaixa")),
              (QList<QStringList>{{"01", "2024-03-10", "S+", "NCX", "00000001", "NUM", "10"}}));
    EXPECT_EQ(conta(QStringLiteral("Atribui")), 0);

    // A number the type already has in the credit year is stepped past: the
    // numerator's proposal, then one by one.
    reinicia();
    exec(QStringLiteral("update Vales_Config set TipoAbateSemCaixa='NCV'"));
    // With UltNumero back at 00000000 the proposal is 00000001. That is used, 00000002 is used as
    // well, and 00000003 is the first free number.
    documento("NCV", "00000001", "2024-01-05", "1", "0");
    documento("NCV", "00000002", "2024-01-06", "1", "0");
    exec(QStringLiteral("update MovCliente set HashControl=1,Hash='x' where Tipo='NCV'"));
    EXPECT_EQ(processa(pedido("100", {listado("0000000001", "10")})), v::Resultado::Processado);
    EXPECT_EQ(rows(QStringLiteral("select Numero from MovCliente where Tipo='NCV' and TotalDoc=10")),
              (QList<QStringList>{{"00000003"}}));
    // The numerator must end at the number really given; a step of one from its old value would
    // leave it at 00000001.
    EXPECT_EQ(valor(QStringLiteral("select UltNumero from TabTipoMov where Codigo='NCV'")), QStringLiteral("00000003"));
    EXPECT_EQ(valor(QStringLiteral("select num1 from Atribui")), QStringLiteral("00000003"));

    // Under cash-basis VAT the chosen document is settled after the commit:
    // the credit's VAT split confirmed on the link, with no window.
    reinicia();
    exec(QStringLiteral("delete from MovCliente where Tipo='NCV'"));
    // The customer and both document types are marked for cash-basis VAT here.
    exec(QStringLiteral("update Clientes set IVACaixa=1"));
    exec(QStringLiteral("update TabTipoMov set IVACaixa=1 where Codigo in ('FAC','NCV')"));
    // The header helper writes no VAT columns, so the split of the 100 is added here: 81.30 +
    // 18.70 at 23 %. The 10 settled then carries 8.13 + 1.87.
    exec(QStringLiteral("update MovCliente set TabIva1='23',TaxIva1=23,Valor1=81.3,ValIva1=18.7 where Tipo='FAC'"));
    EXPECT_EQ(processa(pedido("100", {listado("0000000001", "10")})), v::Resultado::Processado);
    EXPECT_EQ(rows(QStringLiteral("select Tipo0,Num0,Tipo1,Num1,TabIva,Incidencia,Montante,Processado from "
                                  "AtribuiIvaCaixa")),
              (QList<QStringList>{{"FAC", "00000001", "NCV", "00000001", "23", "8.13", "1.87", "S"}}));
    // Only the length is compared, not the value itself. A missing value becomes empty text and
    // fails with size 0.
    EXPECT_EQ(valor(QStringLiteral("select IsNull(Identifica,'') from Atribui")).size(), 38);
}

TEST_F(Processamento, ARefusalOrFailureAnywhereLeavesEveryTableAsItWas)
{
    documento("FAC", "00000001", "2024-02-10", "100", "25");
    documento("VDI", "00000001", "2024-02-05", "50", "0");
    // Against a balance of 25 the first voucher leaves 15 and the second, of 30, overshoots by 15.
    // A run therefore has to write two uses and one rest, which gives each later case a step to
    // fail at. The rows are seeded once and shared by the cases.
    const QList<v::ValeListado> vales{listado("0000000001", "10"), listado("0000000002", "30")};
    struct Caso {
        const char *nome;
        // Changes the request, the tables or the key file before the run.
        std::function<void(v::PedidoProcessamento &)> prepara;
        const char *mensagem;
        // A second message expected in the same run, or null for none.
        const char *aviso = nullptr;
        bool erro = false; // reported by the error reporter
    };
    // A single trigger name is reused, so each call replaces the refusal of the previous case. In
    // SQLite, raise(abort) undoes only the failing statement, so what the earlier steps wrote
    // stays in the transaction until processing rolls it back.
    const auto gatilho = [this](const char *tabela, const char *quando) {
        noFicheiro(QStringLiteral("drop trigger if exists recusa"));
        noFicheiro(QStringLiteral("create trigger recusa before insert on %1 when %2 begin select "
                                  "raise(abort,'recusado'); end")
                       .arg(QLatin1String(tabela), QLatin1String(quando)));
    };
    // The cases run in this order and depend on it: what one changes in the tables stays until a
    // later one undoes it. They advance through the work, from the checks of the request to the
    // vouchers, the rest, the credit and the cash movement.
    const Caso casos[] = {
        {"sem documentos", [](v::PedidoProcessamento &p) { p.documentos = 0; }, "Não tem Documentos para Processar!"},
        {"sem vales", [](v::PedidoProcessamento &p) { p.vales.clear(); }, "Não tem Vales para Processar!"},
        {"sem data", [](v::PedidoProcessamento &p) { p.novaData = QStringLiteral(" "); }, "Não seleccionou o Documento!"},
        {"sem regras",
         [](v::PedidoProcessamento &) { exec(QStringLiteral("update Vales_Config set TipoAbateSemCaixa=''")); },
         "Não tem as configurações de Vales definidas!"},
        {"usado entretanto",
         [](v::PedidoProcessamento &) {
             // Puts back the credit type that the previous case blanked; without it this run would
             // stop at the settings message.
             exec(QStringLiteral("update Vales_Config set TipoAbateSemCaixa='NCV'"));
             // The voucher was listed with nothing used, and now the ledger shows 1 used. The
             // stale request has to be refused.
             vale({.numero = "0000000002", .descontadoTipo = "NCV", .descontadoValor = "1"});
         },
         "Não foi possível processar o vale Nº 0000000002"},
        {"expirado",
         [](v::PedidoProcessamento &) {
             // Removes the use row of the previous case, recognised by its value of 1.
             exec(QStringLiteral("delete from Vales_Mov where Descontado_Valor=1"));
             // Expiry on 2024-03-09 is one day before the credit's date of 2024-03-10.
             exec(QStringLiteral("update Vales_Mov set DataValidade='2024-03-09' where NumeroVale='0000000001'"));
         },
         "Não foi possível processar o vale Nº 0000000001"},
        {"uso recusado",
         [&](v::PedidoProcessamento &) {
             exec(QStringLiteral("update Vales_Mov set DataValidade='2024-12-31'"));
             // The first voucher's use goes through and the second's is refused, so there is
             // already a written row to roll back.
             gatilho("Vales_Mov", "new.NumeroVale='0000000002' and new.Descontado_Tipo<>''");
         },
         "Não foi possível processar o vale Nº 0000000002"},
        {"resto recusado", [&](v::PedidoProcessamento &) { gatilho("Vales_Mov", "new.Serie<>''"); },
         "Não foi possível processar o RESTO do vale Nº 0000000002"},
        {"cabeçalho recusado",
         [&](v::PedidoProcessamento &) {
             noFicheiro(QStringLiteral("drop trigger recusa"));
             // Without the configuration file the signing key cannot be read, so the credit cannot
             // be signed. Two messages are expected.
             QFile::remove(cipherkeys::configFilePath());
         },
         "Não foi possível processar o valor na Conta Corrente do Cliente", "Não foi possível Gerar a Assinatura."},
        {"caixa falha",
         [&](v::PedidoProcessamento &p) {
             // Writes the key back so that this run gets past the signature and on to the cash
             // step.
             escreveChaveNaConfiguracao(chaveTeste().xml);
             gatilho("MovCaixa", "1=1");
             // Only a sale with cash effect writes to MovCaixa, so the request has to name the VDI
             // and its date.
             p.tipoDoc = QStringLiteral("VDI");
             p.dataDoc = QStringLiteral("05-02-2024");
             // The two vouchers add up to 40, below 50, so no rest is involved in this case.
             p.saldo = Currency::fromInt(50);
         },
         "conflicted with a constraint of table 'dbo.MovCaixa'", nullptr, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        v::PedidoProcessamento p = pedido("25", vales);
        caso.prepara(p);
        // The picture is taken after prepara, so the changes made to set up the case are not
        // mistaken for traces of the run.
        const QList<QStringList> inicio = estado();
        if (caso.erro)
            prompts().expectWindowButton(QString::fromUtf8(caso.mensagem), QStringLiteral("OK"));
        else
            prompts().expectMessage(QString::fromUtf8(caso.mensagem), forms::vbOK);
        if (caso.aviso)
            prompts().expectMessage(QString::fromUtf8(caso.aviso), forms::vbOK);
        // Called directly and not through processa: a failed run reaches neither the transport
        // dialog nor the copies dialog, so no answers are registered for them.
        EXPECT_EQ(v::processaVales(p), v::Resultado::NaoProcessado);
        EXPECT_EQ(estado(), inicio);
        // The lock row is not part of estado, so it is checked apart. A failed run must also leave
        // no open transaction and no pending error text for whatever runs next.
        EXPECT_EQ(valor(QStringLiteral("select Tmp from LockCli")), QStringLiteral("0"));
        EXPECT_FALSE(gEmTransaccao());
        EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    }
}

} // namespace
} // namespace wd::test
