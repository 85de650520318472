// The posting of one line inside the caller's transaction: what it completes
// and writes back, its stock check, its costs, the completion of the row, and
// refusals and failures that answer False with their reason.

#include "posting/lancamento_fixture.h"

#include "core/session/session_state.h"

namespace {

using wd::Currency;
using wd::test::recordsetRows;
using wd::posting::LancamentoMovProduto;

// The class has the same name as the function under test, and inside it the bare name means the
// class, so calls to the function have to be written wd::posting::LancMovProduto.
class LancMovProduto : public wd::test::LancamentoTest {
protected:
    // Posts a line that is expected to succeed and returns the number written back in
    // Extra.NumRegisto. A refused line leaves 0 there, so callers that go on to read the row first
    // check that the number is above 0.
    qint32 lanca(LancamentoMovProduto &l)
    {
        // The error text is global and outlives a call, so without clearing it a failure here
        // could print the reason of an earlier refusal.
        wd::gUltimaMensagemErro().clear();
        // EXPECT rather than ASSERT, because the fatal googletest macros return without a value
        // and do not compile in a function that returns qint32.
        EXPECT_TRUE(wd::posting::LancMovProduto(l)) << wd::gUltimaMensagemErro().toStdString();
        return l.Extra.NumRegisto;
    }
};

TEST_F(LancMovProduto, WhatTheLineCompletesAndWritesBack)
{
    // A blank year becomes the date's; a blank unit the product's; a blank
    // currency the default one at 1; the computed discounts go back.
    LancamentoMovProduto l = linha();
    // Three units at the fixture's price of 10 make 30. The first discount is 10% of 30 = 3, and
    // the second applies to what is left, 5% of 27 = 1.35.
    l.curQuantNormal = Currency::fromInt(3);
    l.curDescontoPer1 = Currency::fromInt(10);
    l.curDescontoPer2 = Currency::fromInt(5);
    // "NA" gives the row a Sinal of 0 and is not subject to the balance check, so this test needs
    // no stock.
    l.strAfectaStk = QStringLiteral("NA");
    // Six characters name two warehouses: the row gets 001 in Armazem and 002 in ArmazemDest.
    l.strArmazem = QStringLiteral("001002");
    l.Extra.ContaContab = QStringLiteral("2111");
    l.Extra.MC_PrecoBase = Currency::fromInt(8);
    l.Extra.MC_Escalao = QStringLiteral("E1");
    const qint32 n = lanca(l);
    ASSERT_GT(n, 0);
    EXPECT_EQ(l.strAno, QStringLiteral("2024"));
    EXPECT_EQ(l.strUnidade, QStringLiteral("UN"));
    EXPECT_EQ(l.strCambio, QStringLiteral("E"));
    EXPECT_EQ(l.curValCambio, Currency::fromInt(1));
    EXPECT_EQ(l.curValDesconto1, c("3"));
    EXPECT_EQ(l.curValDesconto2, c("1.35"));
    EXPECT_EQ(l.curValDesconto3, Currency());
    // The account, like MC_PrecoBase and MC_Escalao below, is consumed by the posting: the row
    // keeps the given value while the caller's structure comes back blank or zero, so a reused
    // structure does not carry it to the next line.
    EXPECT_TRUE(l.Extra.ContaContab.isEmpty());
    // A blank identity is filled with a GUID in text form: 32 hexadecimal digits, 4 hyphens and 2
    // braces make 38 characters.
    EXPECT_EQ(l.Extra.Identifica.size(), 38);
    EXPECT_TRUE(l.Extra.Identifica.startsWith(u'{') && l.Extra.Identifica.endsWith(u'}'));
    EXPECT_EQ(l.Extra.MC_PrecoBase, Currency());
    EXPECT_TRUE(l.Extra.MC_Escalao.isEmpty());
    struct Case {
        const char *coluna;
        QString esperado;
    };
    // Expected row after the insert. QString() compares equal to an empty string as well, so these
    // entries do not tell a NULL column from a blank one.
    const Case cases[] = {
        {"Ano", QStringLiteral("2024")},
        {"Armazem", QStringLiteral("001")},
        {"ArmazemDest", QStringLiteral("002")},
        {"Sinal", QStringLiteral("0")},
        {"Cambio", QStringLiteral("E")},
        {"Unidade", QStringLiteral("UN")},
        {"Localizacao", QStringLiteral("0")},
        {"ContaContab", QStringLiteral("2111")},
        {"Identifica", l.Extra.Identifica},
        {"Integrou", QStringLiteral("N")},
        {"Utilizador", QStringLiteral("01")},
        {"Estado", QStringLiteral("N")},
        {"Estado_Utilizador", QStringLiteral("01")},
        {"Estado_Motivo", QString()},
        {"SelecFecha", QStringLiteral("1")},
        {"Fechado", QStringLiteral("N")},
        {"Numero", QString()},
        {"DataDevolucao", QString()},
        {"MC_Escalao", QStringLiteral("E1")},
        {"CodigoBarras", QString()},
    };
    for (const Case &k : cases)
        EXPECT_EQ(texto(n, QString::fromLatin1(k.coluna)), k.esperado) << k.coluna;
    EXPECT_EQ(valor(n, QStringLiteral("ValDesconto2")), c("1.35"));
    EXPECT_EQ(valor(n, QStringLiteral("MC_PrecoBase")), Currency::fromInt(8));
    // The time depends on the clock, so just its length is checked, which is that of hh:mm:ss.
    EXPECT_EQ(texto(n, QStringLiteral("Hora")).size(), 8);
    // The column argument may be an SQL expression. Style 120 cut to 19 characters keeps date and
    // time down to the second, so a difference in fractions of a second between the two stamps
    // does not matter.
    EXPECT_EQ(texto(n, QStringLiteral("Convert(varchar(19), Estado_DataSys, 120)")),
              texto(n, QStringLiteral("Convert(varchar(19), DataSys, 120)")));
}

TEST_F(LancMovProduto, EdgeCasesOfTheLine)
{
    struct Case {
        const char *nome;
        // Changes a default line before posting. The matching verifica then gets the fixture to
        // read the row with, the line as written back, and the row number.
        std::function<void(LancamentoMovProduto &)> prepara;
        std::function<void(LancMovProduto &, LancamentoMovProduto &, qint32)> verifica;
    };
    const Case cases[] = {
        {"armazem sem destino", [](LancamentoMovProduto &l) { l.strAfectaStk = QStringLiteral("NA"); },
         [](LancMovProduto &t, LancamentoMovProduto &, qint32 n) {
             EXPECT_EQ(t.texto(n, QStringLiteral("ArmazemDest")), QString());
         }},
        {"S- sinal -1", [](LancamentoMovProduto &l) { l.strAfectaStk = QStringLiteral("S-"); },
         [](LancMovProduto &t, LancamentoMovProduto &, qint32 n) { EXPECT_EQ(t.texto(n, QStringLiteral("Sinal")), QStringLiteral("-1")); }},
        {"E+ sinal 1", [](LancamentoMovProduto &l) { l.strAfectaStk = QStringLiteral("E+"); },
         [](LancMovProduto &t, LancamentoMovProduto &, qint32 n) { EXPECT_EQ(t.texto(n, QStringLiteral("Sinal")), QStringLiteral("1")); }},
        {"moeda dada", [](LancamentoMovProduto &l) {
             l.strAfectaStk = QStringLiteral("NA");
             // A currency supplied by the caller keeps its own rate of 1.5; the rate of 1 is what
             // a blank currency gets.
             l.strCambio = QStringLiteral("D");
             l.curValCambio = *Currency::parse(QStringLiteral("1.5"));
         },
         [](LancMovProduto &t, LancamentoMovProduto &l, qint32 n) {
             EXPECT_EQ(l.curValCambio, c("1.5"));
             EXPECT_EQ(t.valor(n, QStringLiteral("ValCambio")), c("1.5"));
         }},
        {"descontos informados", [](LancamentoMovProduto &l) {
             l.strAfectaStk = QStringLiteral("NA");
             l.curDescontoPer1 = Currency::fromInt(50);
             l.curValDesconto1 = Currency::fromInt(1);
             // With this set to 1 the given amount wins over the percentage: 50% of 10 would be 5,
             // but the 1 supplied stays in the line and in the row.
             l.Extra.DescontosInformados = Currency::fromInt(1);
         },
         [](LancMovProduto &t, LancamentoMovProduto &l, qint32 n) {
             EXPECT_EQ(l.curValDesconto1, Currency::fromInt(1));
             EXPECT_EQ(t.valor(n, QStringLiteral("ValDesconto1")), Currency::fromInt(1));
         }},
        {"data de devolucao", [](LancamentoMovProduto &l) {
             l.strCodigo = QStringLiteral("P002");
             l.strAfectaStk = QStringLiteral("NA");
             // P002 gets a return date 30 days later: 16 days to the end of January and 14 into
             // February. A calendar month would give the 15th. P001 in the first test leaves the
             // column blank.
             l.strData = QStringLiteral("2024-01-15");
         },
         [](LancMovProduto &t, LancamentoMovProduto &l, qint32 n) {
             EXPECT_EQ(t.texto(n, QStringLiteral("DataDevolucao")), QStringLiteral("2024-02-14"));
             EXPECT_EQ(l.strUnidade, QStringLiteral("CX"));
         }},
        {"lote sem validade", [](LancamentoMovProduto &l) {
             l.strAfectaStk = QStringLiteral("NA");
             // A lot needs its expiry date. Without DataValidade both the lot and the
             // manufacturing date are dropped from the row, and the line is still posted.
             l.Extra.Lote = QStringLiteral("L1");
             l.Extra.DataFabrico = QStringLiteral("2024-01-01");
         },
         [](LancMovProduto &t, LancamentoMovProduto &, qint32 n) {
             EXPECT_EQ(t.texto(n, QStringLiteral("Lote")) + t.texto(n, QStringLiteral("DataFabrico")), QString());
         }},
        {"lancamento automatico", [](LancamentoMovProduto &l) {
             // This origin treats lots differently: the lot is stored, but both dates are left out
             // although the line supplies them.
             l.strOrigem = QStringLiteral("Lanc. Auto. de Produtos");
             l.strAfectaStk = QStringLiteral("NA");
             l.Extra.Lote = QStringLiteral("L1");
             l.Extra.DataFabrico = QStringLiteral("2024-01-01");
             l.Extra.DataValidade = QStringLiteral("2025-01-01");
         },
         [](LancMovProduto &t, LancamentoMovProduto &, qint32 n) {
             EXPECT_EQ(t.texto(n, QStringLiteral("Lote")), QStringLiteral("L1"));
             EXPECT_EQ(t.texto(n, QStringLiteral("DataFabrico")) + t.texto(n, QStringLiteral("DataValidade")), QString());
         }},
        {"identidade dada", [](LancamentoMovProduto &l) {
             l.strAfectaStk = QStringLiteral("NA");
             l.Extra.Identifica = QStringLiteral("ID-1");
         },
         [](LancMovProduto &t, LancamentoMovProduto &l, qint32 n) {
             EXPECT_EQ(l.Extra.Identifica, QStringLiteral("ID-1"));
             EXPECT_EQ(t.texto(n, QStringLiteral("Identifica")), QStringLiteral("ID-1"));
         }},
        {"fornecedor da variante", [](LancamentoMovProduto &) {},
         [](LancMovProduto &t, LancamentoMovProduto &l, qint32 n) {
             // Nothing is prepared for this case: a default line ends up with the supplier in
             // element 8 of the variants, and the row's Fornece agrees with it.
             EXPECT_EQ(l.strVariantes[8], QStringLiteral("FX"));
             EXPECT_EQ(t.texto(n, QStringLiteral("Fornece")), QStringLiteral("FX"));
         }},
        {"produto sem ficha", [](LancamentoMovProduto &l) { l.strCodigo = QStringLiteral("NOVO"); },
         [](LancMovProduto &t, LancamentoMovProduto &, qint32 n) {
             // A code without a product card is posted with an average cost of 0. Only P001 is
             // given stock here, so the missing balance does not stop this line.
             EXPECT_EQ(t.texto(n, QStringLiteral("Codigo")), QStringLiteral("NOVO"));
             EXPECT_EQ(t.valor(n, QStringLiteral("PMCusto")), Currency());
         }},
    };
    // The cases share one transaction, so the lines already posted count in the later balances.
    // 100 units leave ample room for the exits of P001 among them.
    stock(QStringLiteral("P001"), "100");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nome);
        // A fresh line for each case, because posting writes the identity, year, unit and other
        // values back into the structure.
        LancamentoMovProduto l = linha();
        k.prepara(l);
        const qint32 n = lanca(l);
        // Stops the whole test, since the checks that follow would otherwise look for a row that
        // does not exist.
        ASSERT_GT(n, 0);
        k.verifica(*this, l, n);
    }
}

TEST_F(LancMovProduto, ABlankCodeOrAClosedConnection)
{
    LancamentoMovProduto l = linha(QStringLiteral("  "));
    // A leftover number shows that a refusal resets the field to 0 instead of leaving the old
    // value for the caller to mistake for a new row.
    l.Extra.NumRegisto = 9;
    EXPECT_FALSE(wd::posting::LancMovProduto(l));
    EXPECT_EQ(l.Extra.NumRegisto, 0);

    // A closed posting connection: the line goes through gConnEmpresa.
    m_conn.RollbackTrans();
    l = linha();
    l.strAfectaStk = QStringLiteral("NA");
    // The new connection gets a connection string but is not opened, which is the state that makes
    // the posting fall back to the company connection.
    l.Extra.Conn = wd::ado::Connection();
    l.Extra.Conn.setConnectionString(connectionText());
    EXPECT_TRUE(wd::posting::LancMovProduto(l));
    EXPECT_EQ(rows(QStringLiteral("select Codigo from MovProduto where NumRegisto=")
                   + QString::number(l.Extra.NumRegisto)),
              (QList<QStringList>{{QStringLiteral("P001")}}));
    // Begins again the transaction that was rolled back above.
    m_conn.BeginTrans();
}

TEST_F(LancMovProduto, TheStockCheck)
{
    struct Case {
        const char *efeito;
        const char *tipo;
        const char *saldo;  // committed before
        const char *quantidade;
        const char *origem;
        const char *codigo;
        bool lancada;
    };
    // "S+" and "E-" need a balance of at least the quantity: 2 against 2 passes, 1 against 2 is
    // refused, and a quantity of 0 passes on an empty balance. "S-" and "NA" are not checked.
    // Types "AC+" and "TL-" and the initial balances origin are exempt, while "TRA" is not. PL is
    // refused for a reason other than stock: it has 5 and fails even for a quantity of 0 or with
    // the year's closing origin.
    const Case cases[] = {
        {"S+", "GTS", "2", "2", "", "P001", true},
        {"S+", "GTS", "1", "2", "", "P001", false},
        {"S+", "GTS", "0", "0.5", "", "P001", false},
        {"S+", "GTS", "-1", "1", "", "P001", false},
        {"S+", "GTS", "0", "0", "", "P001", true},
        {"S+", "GTS", "0", "1", "ENTRADA DE SALDOS INICIAIS", "P001", true},
        {"E-", "GTS", "1", "2", "", "P001", false},
        {"S-", "GTS", "0", "2", "", "P001", true},
        {"NA", "GTS", "0", "2", "", "P001", true},
        {"S+", "TRA", "1", "2", "", "P001", false},
        {"S+", "AC+", "1", "2", "", "P001", true},
        {"S+", "TL-", "1", "2", "", "P001", true},
        {"S+", "GTS", "5", "0", "", "PL", false},
        {"S+", "GTS", "5", "1", "Saldos Iniciais(Fecho Ano)", "PL", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.efeito) + " " + k.tipo + " " + k.saldo + " " + k.quantidade + " " + k.codigo);
        // A new transaction per case, so that a line posted by one case does not change the
        // balance seen by the next.
        m_conn.RollbackTrans();
        m_conn.BeginTrans();
        const QString codigo = QString::fromLatin1(k.codigo);
        stock(codigo, k.saldo);
        LancamentoMovProduto l = linha(codigo);
        l.strAfectaStk = QString::fromLatin1(k.efeito);
        l.strTipo = QString::fromLatin1(k.tipo);
        l.curQuantNormal = c(k.quantidade);
        l.strOrigem = QString::fromLatin1(k.origem);
        // The text is compared below, and a message left by the previous refused case would begin
        // the same way and could satisfy the check.
        wd::gUltimaMensagemErro().clear();
        EXPECT_EQ(wd::posting::LancMovProduto(l), k.lancada) << wd::gUltimaMensagemErro().toStdString();
        if (!k.lancada) {
            // A refusal resets the number and puts the product on the first line of the message;
            // the reason follows after the line break.
            EXPECT_EQ(l.Extra.NumRegisto, 0);
            EXPECT_TRUE(wd::gUltimaMensagemErro().startsWith(QStringLiteral("Não foi possível lançar o produto ")
                                                             + codigo + QStringLiteral("!\r\n")));
        }
    }
    // Another warehouse's stock does not count; the balance asks the blank location.
    m_conn.RollbackTrans();
    m_conn.BeginTrans();
    stock(QStringLiteral("P001"), "5", QStringLiteral("002"));
    LancamentoMovProduto l = linha();
    EXPECT_FALSE(wd::posting::LancMovProduto(l));
}

TEST_F(LancMovProduto, ASecondLineSeesTheFirstInItsBalance)
{
    // The balance goes 3 - 2 = 1, so a second exit of 2 is refused, and an exit of 1 then fits
    // exactly. The refused line must not have reduced the balance.
    stock(QStringLiteral("P001"), "3");
    LancamentoMovProduto l = linha();
    l.curQuantNormal = Currency::fromInt(2);
    lanca(l);
    // The line has to be rebuilt: the first posting wrote its identity into the structure, and
    // posting the same identity twice is refused.
    l = linha();
    l.curQuantNormal = Currency::fromInt(2);
    EXPECT_FALSE(wd::posting::LancMovProduto(l));
    EXPECT_TRUE(wd::gUltimaMensagemErro().contains(QStringLiteral("Existência insuficiente")));
    l = linha();
    l.curQuantNormal = Currency::fromInt(1);
    lanca(l);
}

TEST_F(LancMovProduto, TheLineCosts)
{
    // The card's last purchase is set before the date of the default line, 2024-03-05, so the
    // entry below counts as the newer one.
    sql(QStringLiteral("update Produtos set DataUltCompra='2024-02-01' where Codigo='P001'"));
    stock(QStringLiteral("P001"), "10");
    // An exit takes the card's costs.
    LancamentoMovProduto l = linha();
    qint32 n = lanca(l);
    EXPECT_EQ(valor(n, QStringLiteral("PMCusto")), Currency::fromInt(5));
    EXPECT_EQ(valor(n, QStringLiteral("UPCompra")), Currency::fromInt(4));
    EXPECT_EQ(valor(n, QStringLiteral("UPCusto")), c("4.5"));
    // The price applied was not given, so it takes the line's price of 10.
    EXPECT_EQ(l.curPrecoAplicado, Currency::fromInt(10));
    EXPECT_EQ(valor(n, QStringLiteral("UPCustoFicha")), Currency());

    // An entry: (40 - 2 + 6) / 4; the card's last cost before it is stamped.
    l = linha();
    l.strAfectaStk = QStringLiteral("E+");
    l.curQuantNormal = Currency::fromInt(4);
    l.curTotalDesconto = Currency::fromInt(2);
    l.curValDespesa = Currency::fromInt(6);
    // "N" adds no VAT to the cost, unlike the "C" used further down.
    l.strIvaTabela = QStringLiteral("N");
    n = lanca(l);
    // The purchase price is the plain unit price; the discount and the expenses go into UPCusto
    // alone.
    EXPECT_EQ(valor(n, QStringLiteral("UPCompra")), Currency::fromInt(10));
    EXPECT_EQ(valor(n, QStringLiteral("UPCusto")), Currency::fromInt(11));
    // This has to be read from the card before the entry updates it, otherwise it would show the
    // new 11.
    EXPECT_EQ(valor(n, QStringLiteral("UPCustoFicha")), c("4.5"));
    EXPECT_EQ(l.curPrecoAplicado, Currency::fromInt(10));
    EXPECT_EQ(valor(n, QStringLiteral("Armazem_UPCusto")), Currency::fromInt(11));
    // The card: last purchase, cost, date and price applied.
    auto ficha = [&] {
        // Reads through the posting's own connection, so it sees changes not yet committed. If the
        // product were missing, value(0) would give an empty list and the comparison would fail
        // without a crash.
        return recordsetRows(m_conn.Execute(QStringLiteral(
                                 "select Convert(varchar(20), UltPrecoCompra), Convert(varchar(20), UltPrecoCusto), "
                                 "DataUltCompra, Convert(varchar(20), ultprecocompraCIva) from Produtos where Codigo='P001'")))
            .value(0);
    };
    EXPECT_EQ(ficha(), (QStringList{"10.00", "11.00", "2024-03-05", "10.00"}));

    // Cost VAT: 23% of (100 - 10) raises the expenses and enters the cost.
    l = linha();
    l.strAfectaStk = QStringLiteral("E+");
    l.strIvaTabela = QStringLiteral("C");
    // The VAT base is this amount less the discount: 100 - 10 = 90, and 23% of 90 is 20.7. The
    // rate is also added to the expense percentage, 1 + 23 = 24.
    l.Extra.ValorIliq = Currency::fromInt(100);
    l.curTotalDesconto = Currency::fromInt(10);
    l.curDespesaPer = Currency::fromInt(1);
    n = lanca(l);
    EXPECT_EQ(valor(n, QStringLiteral("IvaCustos_Valor")), c("20.7"));
    EXPECT_EQ(valor(n, QStringLiteral("IvaCustos_Taxa")), Currency::fromInt(23));
    EXPECT_EQ(l.curDespesaPer, Currency::fromInt(24));
    EXPECT_EQ(l.curValDespesa, c("20.7"));
    EXPECT_EQ(valor(n, QStringLiteral("UPCusto")), c("20.7"));  // 10 - 10 + 20.7

    // A "TRA" entry leaves the card's last prices alone.
    l = linha();
    l.strAfectaStk = QStringLiteral("E+");
    l.strTipo = QStringLiteral("TRA");
    l.curPreco = Currency::fromInt(99);
    lanca(l);
    EXPECT_EQ(ficha().value(0), QStringLiteral("10.00"));

    // With ActualizaUPC 1 an older entry leaves them too, but not the price applied.
    wd::parametrosGerais().gActualizaUPC = 1;
    l = linha();
    l.strAfectaStk = QStringLiteral("E+");
    // Older than the card's 2024-03-05, so the price of 7 does not reach the card and the cost
    // stays at the 20.70 left by the VAT entry. The given price applied of 8 is still stamped.
    l.strData = QStringLiteral("2024-01-01");
    l.curPreco = Currency::fromInt(7);
    l.curPrecoAplicado = Currency::fromInt(8);
    lanca(l);
    EXPECT_EQ(ficha(), (QStringList{"10.00", "20.70", "2024-03-05", "8.00"}));
    // The parameters are global, so the setting is put back before the entries below and other
    // tests read it.
    wd::parametrosGerais().gActualizaUPC = 0;

    // Initial balances: every cost is the price; the year's closing leaves the card.
    for (const char *origem : {"ENTRADA DE SALDOS INICIAIS", "SALDOS INICIAIS(FECHO ANO)"}) {
        l = linha();
        l.strAfectaStk = QStringLiteral("E+");
        l.strOrigem = QString::fromLatin1(origem);
        l.curPreco = Currency::fromInt(3);
        n = lanca(l);
        // Average, last purchase and last cost, for the product and for the warehouse, are all set
        // to the line's price of 3.
        for (const char *coluna : {"PMCusto", "UPCompra", "UPCusto", "Armazem_PMCusto", "Armazem_UPCompra", "Armazem_UPCusto"})
            EXPECT_EQ(valor(n, QString::fromLatin1(coluna)), Currency::fromInt(3)) << origem << coluna;
    }
    EXPECT_EQ(ficha().value(0), QStringLiteral("3.00"));

    // A "NA" line keeps a price applied of 0.
    l = linha();
    // The exit and the first entry above filled a missing price applied with the line's price;
    // this effect does not.
    l.strAfectaStk = QStringLiteral("NA");
    l.strCliFor = QStringLiteral("F");
    lanca(l);
    EXPECT_EQ(l.curPrecoAplicado, Currency());
}

TEST_F(LancMovProduto, TheSerialNumberOfTheLine)
{
    // regra and fixo go to the product card, the next four fields to the line. A blank esperado
    // means that no side row is written.
    struct Case {
        const char *regra;
        const char *fixo;
        const char *tipo;
        const char *efeito;
        const char *numeroSerie;
        const char *lote;
        const char *esperado;
    };
    // A blank rule ignores the line's number; "Fixo" takes the card's text; "Referencia" takes
    // element 3 of the variants; "Lote" prefers the line's number and falls back to the lot;
    // "NoLanca" and an unknown rule take the line's number. An "ORC" line with no stock effect
    // writes nothing, but with "S-" it does.
    const Case cases[] = {
        {"", "", "GTS", "NA", "NS1", "", ""},
        {"Fixo", "SN-FIXO", "GTS", "NA", "", "", "SN-FIXO"},
        {"NoLanca", "", "GTS", "NA", "", "", ""},
        {"NoLanca", "", "GTS", "NA", "NS1", "", "NS1"},
        {"Referencia", "", "GTS", "NA", "", "", "R1"},
        {"Lote", "", "GTS", "NA", "NS2", "", "NS2"},
        {"Lote", "", "GTS", "NA", "", "L9", "L9"},
        {"Outra", "", "GTS", "NA", "NS3", "", "NS3"},
        {"NoLanca", "", "ORC", "NA", "NS1", "", ""},
        {"NoLanca", "", "ORC", "S-", "NS1", "", "NS1"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.regra) + " " + k.tipo + " " + k.efeito);
        sql(QStringLiteral("update Produtos set Saft_SerialNumber='%1', Saft_SerialNumberT='%2' where Codigo='P001'")
                 .arg(QString::fromLatin1(k.regra), QString::fromLatin1(k.fixo)));
        LancamentoMovProduto l = linha();
        l.strTipo = QString::fromLatin1(k.tipo);
        l.strAfectaStk = QString::fromLatin1(k.efeito);
        l.Extra.NumeroSerie = QString::fromLatin1(k.numeroSerie);
        // Set in every case, so the cases that expect another value or none also show that their
        // rule does not pick it up.
        l.strVariantes[3] = QStringLiteral("R1");
        // The lot needs its dates, because a lot without an expiry date is dropped and the "Lote"
        // rule would have nothing to fall back on.
        if (*k.lote) {
            l.Extra.Lote = QString::fromLatin1(k.lote);
            l.Extra.DataFabrico = QStringLiteral("2024-01-01");
            l.Extra.DataValidade = QStringLiteral("2025-01-01");
        }
        lanca(l);
        // The side row is tied to the movement by the identity written back into the line, not by
        // its NumRegisto.
        const QList<QStringList> r = recordsetRows(m_conn.Execute(
            QStringLiteral("select Saft_SerialNumber, Tipo, Numero, Ano, Departamento from MovProdutoOutrosDados "
                           "where IdentificaMP=")
            + q(l.Extra.Identifica)));
        if (*k.esperado)
            EXPECT_EQ(r, (QList<QStringList>{{QString::fromLatin1(k.esperado), l.strTipo, "", "2024", ""}}));
        else
            EXPECT_TRUE(r.isEmpty());
    }
}

TEST_F(LancMovProduto, TaxesAndTheActionLog)
{
    LancamentoMovProduto l = linha();
    l.strTipo = QStringLiteral("TRA");
    l.strArmazem = QStringLiteral("001002");
    l.strAfectaStk = QStringLiteral("NA");
    l.strAplic = QStringLiteral("XX");
    lanca(l);
    // One posting leaves exactly one log row. Modulo comes from strAplic, and the text names just
    // the first warehouse of 001002 together with the stock effect.
    EXPECT_EQ(recordsetRows(m_conn.Execute(QStringLiteral(
                  "select Modulo, Accao, Tipo, Produto, Observa, Descricao from LogGeral"))),
              (QList<QStringList>{{"XX", "N", "TRA", "P001", "Cabo 3m Arm. 001 Af. -> NA", "Documento de Transporte"}}));
}

TEST_F(LancMovProduto, RefusalsAndFailuresLeaveNothingAfterTheRollback)
{
    // Enough stock for both lines, so the second can be refused only because of its repeated
    // identity.
    stock(QStringLiteral("P001"), "10");
    // An identity already posted.
    LancamentoMovProduto l = linha();
    lanca(l);
    const QString identidade = l.Extra.Identifica;
    l = linha();
    l.Extra.Identifica = identidade;
    EXPECT_FALSE(wd::posting::LancMovProduto(l));
    EXPECT_TRUE(wd::gUltimaMensagemErro().contains(identidade));

    // A failure after the insert: the side row cannot be written.
    m_conn.RollbackTrans();
    // Done between transactions, so the later rollback undoes neither this nor the dropped table.
    // The "Fixo" rule forces a side row even for a line without a serial number; with a blank rule
    // the missing table would go unnoticed.
    exec(QStringLiteral("update Produtos set Saft_SerialNumber='Fixo', Saft_SerialNumberT='X' where Codigo='P001'"));
    exec(QStringLiteral("drop table MovProdutoOutrosDados"));
    m_conn.BeginTrans();
    stock(QStringLiteral("P001"), "10");
    l = linha();
    EXPECT_FALSE(wd::posting::LancMovProduto(l));
    EXPECT_TRUE(wd::gUltimaMensagemErro().startsWith(QStringLiteral("Não foi possível lançar o produto P001!\r\n")));
    // The message must keep the database's own reason, recognised here by the name of the missing
    // table.
    EXPECT_TRUE(wd::gUltimaMensagemErro().contains(QStringLiteral("MovProdutoOutrosDados")))
        << wd::gUltimaMensagemErro().toStdString();
    // Undoing the movement row already inserted is up to the caller, who owns the transaction. The
    // counts below are taken after this rollback, and they cover the first half of the test too,
    // as its transaction was also rolled back.
    m_conn.RollbackTrans();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovProduto")), (QList<QStringList>{{"0"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from LogGeral")), (QList<QStringList>{{"0"}}));
    m_conn.BeginTrans();
}

} // namespace
