/*
 * Tests VAT rules of the cash regime and the settling of one customer document against another, on
 * rows written by SQL before each test. One fixture seeds a sale with its VAT slots and the splits
 * already taken from it; its tests read due dates, party checks and open balances. Balances are
 * read both plainly and inside a read cache scope, and the two ways must agree after writes. The
 * other fixture seeds documents with balances, settles them through one helper and reads the
 * stored links and balances back. A prompt has to be expected before the call that raises it.
 */
#include "pricing_rules_fixture.h"

#include "platform/db/ado/read_cache.h"
#include "rules/ravo/ravo_cash_vat_split.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"

namespace ravo_cash_vat_test {

using wd::Currency;
using wd::forms::vbOK;
using wd::test::money;

const QString Titulo = QStringLiteral("CONTROLO DE REGIME DE IVA DE CAIXA");

// Holds one sale, FIC 1, and the splits that reduce it. A split names two documents, the first in
// the columns ending in 0 and the second in those ending in 1, and FIC 1 appears on both sides so
// that either way of lowering a balance is covered.
class RavoIvaCaixa : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        // The types differ in IvaCaixa (1, 2 or 0) and in whether they affect customers or
        // suppliers; REC affects neither, which exempts it from the party check further down.
        exec("insert into TabTipoMov (Codigo,IvaCaixa,AfectaCli,AfectaFor) values ('FIC',1,'D+','NA'),"
             "('FI2',2,'D+','NA'),('FAC',0,'D+','NA'),('REC',1,'NA','NA'),('FFC',1,'NA','C+')");
        // C1 and F1 are put in the regime. C2, which the tests use as the customer outside it, is
        // not touched here.
        exec("update Clientes set IvaCaixa=1 where Codigo='C1'");
        exec("update Fornece set IvaCaixa=1 where Codigo='F1'");
        // Base FIC 1: slots 23 (100-10, VAT 20.70), 06 (50, 3.00), 23 again.
        // Document REC 7: slots 06, 00, 23 (200-0, VAT 46).
        exec("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,TabIva1,Valor1,Desconto1,ValIva1,TabIva2,Valor2,"
             "Desconto2,ValIva2,TabIva3,Valor3,Desconto3,ValIva3,TabIva4,Valor4,Desconto4,ValIva4) values "
             "('FIC','00000001','2024','2024-01-10','C1','23',100,10,20.7,'06',50,0,3,'23',10,0,2.3,'',0,0,0),"
             "('REC','00000007','2024','2024-02-01','C1','06',30,0,1.8,'00',5,0,0,'23',200,0,46,'',0,0,0)");
        // As second document FIC 1 loses 40 + 10 of code 23, with VAT of 9.2 + 2.3; as first
        // document it loses 5 of code 06, with VAT of 0.3.
        exec("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,Incidencia,Montante) values "
             "('REC','00000007','2024','FIC','00000001','2024','23',40,9.2),"
             "('XXX','00000009','2024','FIC','00000001','2024','23',10,2.3),"
             "('FIC','00000001','2024','ZZZ','00000005','2024','06',5,0.3)");
        // REC 7 is the one document given a dated link to FIC 1. The splits with XXX 9 and ZZZ 5
        // have none, which shows when a balance is asked for at a date.
        exec("insert into Atribui (Tipo0,Num0,Ano0,Data0,Tipo1,Num1,Ano1,Data1) values "
             "('REC','00000007','2024','2024-02-01','FIC','00000001','2024','2024-01-10')");
    }
    // Reads the open balance of one VAT code of FIC 1 as taxable amount and VAT, in that order. An
    // empty dataRef asks for the balance without a date limit.
    std::pair<Currency, Currency> saldo(const char *tabIva, const char *dataRef = "")
    {
        Currency inc, mont;
        wd::ado::Connection conn = wd::gConnEmpresa();
        ravo().IvaCaixa_SaldoDisponivelTabIva(tabIva, inc, mont, "FIC", "00000001", "2024", "C", conn, dataRef);
        return {inc, mont};
    }
    static std::pair<Currency, Currency> par(const char *a, const char *b) { return {money(a), money(b)}; }
};

// A due date needs a type in the regime and a period covering the document's date; that period
// gives the number of months to add. In any other case the answer is an empty string, not an
// error.
TEST_F(RavoIvaCaixa, DueDates)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FIC", "2015-01-31"), ""); // no period
    // The second period has no end date and so stays open. From 2015-01-31 its 3 months lead to
    // April, which has no 31st, hence 2015-04-30; the first period's single month takes 2014-01-31
    // to 2014-02-28.
    exec("insert into ParamGeral_IvaCaixa (DataInicial,DataFinal,NumMesesLiquidacao) values "
         "('2014-01-01','2014-12-31',1),('2015-01-01',NULL,3)");
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FIC", "2015-01-31"), "2015-04-30");
    // IvaCaixa 2 gives a due date just as 1 does, although the party and membership checks treat
    // it as outside the regime.
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FI2", "2015-01-31"), "2015-04-30");
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FAC", "2015-01-31"), "");
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FIC", "2014-01-31"), "2014-02-28");
    // With an end date set, the last day still belongs to the period: 2015-06-30 is answered, and
    // the day after falls in no period.
    exec("update ParamGeral_IvaCaixa set DataFinal='2015-06-30' where DataInicial='2015-01-01'");
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FIC", "2015-06-30"), "2015-09-30");
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FIC", "2015-07-01"), "");
    // The date below is inside the second period, so the empty answer comes from the missing
    // number of months alone.
    exec("update ParamGeral_IvaCaixa set NumMesesLiquidacao=NULL");
    EXPECT_EQ(ravo().IvaCaixa_DataVenc(conn, "FIC", "2015-03-01"), "");
}

// The two mismatches are handled differently: a regime type for a party outside it is refused
// outright, while an ordinary type for a party inside it gives a warning and leaves the choice to
// the user.
TEST_F(RavoIvaCaixa, PartiesCheck)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    // A blank type or a blank party leaves nothing to compare and passes without a prompt.
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C1", " "));
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "", "FAC"));
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C2", "REC")); // AfectaCli "NA"
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C1", "FIC"));
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C2", "FAC"));
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "F", "F1", "FFC"));
    // This refusal is a plain message with no question after it, so no button is queued.
    prompts().expectMessage(QString::fromUtf8("Não pode Utilizar este Tipo de Movimento para esta Entidade.\r\n\r\n"
                                              "Tipo: FIC\r\nEntidade: C2"),
                            vbOK);
    EXPECT_FALSE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C2", "FIC"));
    // A type of IvaCaixa 2 counts as outside the regime here.
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C2", "FI2"));
    const QString aviso = QString::fromUtf8("Note que este Tipo de Movimento não está no Regime de IVA de Caixa.\r\n\r\n"
                                            "Tipo: FAC\r\nEntidade: C1");
    prompts().expectMessage(aviso, vbOK);
    // The answer to the question becomes the result: "Não" gives False here and "Sim" gives True
    // below.
    prompts().expectWindowButton("Continuar o Processo?", QString::fromUtf8("Não"));
    EXPECT_FALSE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C1", "FAC"));
    prompts().expectMessage(aviso, vbOK);
    prompts().expectWindowButton("Continuar o Processo?", "Sim");
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C1", "FAC"));
    // The handheld program (its name in any case) is not asked.
    ravo().setProgramasIrmaos({"WPosMovel", "", ""});
    ravo().setNomeExecutavel("wposmovel");
    prompts().expectMessage(aviso, vbOK);
    EXPECT_TRUE(ravo().IvaCaixa_ValidaIntervenientes(conn, "C", "C1", "FAC"));
}

// Membership needs both a type with IvaCaixa of exactly 1 and a party marked for the regime. REC
// passes for F1 although it does not affect suppliers, so the type's effect plays no part, and a
// party kind other than "C" or "F" gives False.
TEST_F(RavoIvaCaixa, RegimeMembership)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    EXPECT_TRUE(ravo().IvaCaixa_EmRegimeIvaCaixa(conn, "C", "C1", "FIC"));
    EXPECT_TRUE(ravo().IvaCaixa_EmRegimeIvaCaixa(conn, "F", "F1", "REC"));
    EXPECT_FALSE(ravo().IvaCaixa_EmRegimeIvaCaixa(conn, "C", "C1", "FI2"));
    EXPECT_FALSE(ravo().IvaCaixa_EmRegimeIvaCaixa(conn, "C", "C2", "FIC"));
    EXPECT_FALSE(ravo().IvaCaixa_EmRegimeIvaCaixa(conn, "X", "C1", "FIC"));
}

TEST_F(RavoIvaCaixa, OpenBalanceOfACode)
{
    // The first slot of 23 (90, 20.70) less 40 + 10 settled as second document.
    EXPECT_EQ(saldo("23"), par("40", "9.2"));
    // 06 less what the document settled as first document.
    EXPECT_EQ(saldo("06"), par("45", "2.7"));
    // A code in no slot: zero less its split, below zero.
    exec("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,TabIva,Incidencia,Montante) values "
         "('FIC','00000001','2024','13',7,1)");
    EXPECT_EQ(saldo("13"), par("-7", "-1"));
    // By a date: side 1 counts only when a link's first document is dated by then.
    EXPECT_EQ(saldo("23", "2024-01-31"), par("90", "20.7"));
    // The link's own day is included. Once REC 7's link is in date, the 10 split with XXX 9 comes
    // off as well, though it has no link: 90 - 40 - 10 = 40.
    EXPECT_EQ(saldo("23", "2024-02-01"), par("40", "9.2"));
    // With a date given, the 5 that FIC 1 split as first document is not taken off, so the slot's
    // full 50 and 3 remain.
    EXPECT_EQ(saldo("06", "2024-12-31"), par("50", "3"));
}

// Runs the same reads without a scope, within one and without one again. The scope may save
// queries but must not change a figure, even when a split is inserted or deleted while it is open.
TEST_F(RavoIvaCaixa, OpenBalancesReadTogetherWithinAScopeFollowEveryWrite)
{
    // Each code of FIC 1's slots (the empty one too) and one in none, as read
    // without a scope, and within one, where the slots' codes are read at once.
    const QList<const char *> codigos{"23", "06", "", "13"};
    const auto semEscopo = [&] {
        QList<std::pair<Currency, Currency>> s;
        for (const char *c : codigos)
            s << saldo(c);
        return s;
    };
    const auto noEscopo = [&] {
        // The object is not used by name; its lifetime is what counts, since the scope ends when
        // the lambda returns.
        const wd::ado::ReadCacheScope leituras;
        QList<std::pair<Currency, Currency>> s;
        for (const char *c : codigos)
            s << saldo(c);
        // A write between two reads of the scope is seen by the second.
        exec("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,Incidencia,Montante) values "
             "('REC','00000008','2024','FIC','00000001','2024','06',4,0.24)");
        // The new split lowers 06 to 45 - 4 = 41 and 2.7 - 0.24 = 2.46 and leaves 23 as it was.
        // Deleting it has to bring 06 back to 45 and 2.7.
        s << saldo("06") << saldo("23");
        exec("delete from AtribuiIvaCaixa where Num0='00000008'");
        s << saldo("06");
        return s;
    };
    const auto antes = semEscopo();
    // The empty code matches the fourth slot, which holds zeros, and 13 has neither slot nor split
    // in this test, so both come out as zero.
    EXPECT_EQ(antes, (QList<std::pair<Currency, Currency>>{par("40", "9.2"), par("45", "2.7"), par("0", "0"),
                                                           par("0", "0")}));
    const QList<std::pair<Currency, Currency>> depois{par("41", "2.46"), par("40", "9.2"), par("45", "2.7")};
    // The joined list holds the four first reads, equal to those without a scope, then the three
    // made around the insert and the delete.
    EXPECT_EQ(noEscopo(), antes + depois);
    EXPECT_EQ(semEscopo(), antes);
}

// Checks balances kept in a scope when the writer reports its own insert through linhaInserida.
// Whether the kept figure is adjusted or read again, the result must match the table.
TEST_F(RavoIvaCaixa, OpenBalancesKeptAfterARowWrittenFollowItOrAreReadAgain)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    QList<std::pair<Currency, Currency>> vistos;
    const auto le = [&] { vistos << saldo("06") << saldo("23"); };
    // The row written, then told (FIC 1 on the second side unless named first).
    const auto escreve = [&](const char *tipo0, const char *num0, const char *tipo1, const char *num1,
                             const char *tabIva, const char *inc, const char *mont, const char *depois = nullptr) {
        // The mark is taken before the insert and handed over after it, together with the same
        // values that were written. Taken later, it would no longer describe the state before the
        // row.
        const auto antes = wd::ado::readCacheMark(conn);
        exec(QStringLiteral("insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,Incidencia,Montante) "
                            "values ('%1','%2','2024','%3','%4','2024','%5',%6,%7)")
                 .arg(tipo0, num0, tipo1, num1, tabIva, inc, mont));
        // Another write before the row is told: what was kept is read again.
        if (depois)
            exec(QString::fromLatin1(depois));
        wd::ravo_cash_vat::linhaInserida(conn, conn, antes,
                                         {tipo0, num0, "2024", tipo1, num1, "2024", tabIva, money(inc), money(mont)});
        le();
    };
    {
        // The block closes this scope before the expected values are built, because the last of
        // them is read from the database there.
        const wd::ado::ReadCacheScope leituras;
        le();
        escreve("REC", "00000008", "FIC", "00000001", "06", "4", "0.24");
        escreve("FIC", "00000001", "ZZZ", "00000006", "23", "2", "0.46");
        escreve("REC", "00000008", "FIC", "00000001", "06", "1", "0.06",
                "insert into AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,Incidencia,Montante) values "
                "('REC','00000009','2024','FIC','00000001','2024','06',3,0.18)");
        // A code that may or may not compare equal to 23 is not worked out.
        escreve("REC", "00000008", "FIC", "00000001", "23 ", "5", "1.15");
    }
    // In pairs of 06 and 23: the start, then 45 - 4 = 41, then 40 - 2 = 38 with FIC 1 as first
    // document, then 41 - 1 - 3 = 37, which includes the row that was not reported. The last value
    // is a fresh read, since the database's own comparison decides whether "23 " counts as 23.
    const QList<std::pair<Currency, Currency>> esperados{
        par("45", "2.7"), par("40", "9.2"), par("41", "2.46"), par("40", "9.2"), par("41", "2.46"),
        par("38", "8.74"), par("37", "2.22"), par("38", "8.74"), par("37", "2.22"), saldo("23")};
    EXPECT_EQ(vistos, esperados);
}

// A caller that has already read a header can hand its slots over through escaloesLidos. They may
// serve balances until the header is written, and a row with an unexpected value type must not be
// used.
TEST_F(RavoIvaCaixa, SlotsTakenFromAHeaderJustReadStandUntilTheHeaderIsWritten)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    QStringList colunas;
    // The order matters because the row is addressed by position: four columns of each name in
    // turn, so index 8 is Valor1 and index 9 is Valor2.
    for (const char *coluna : {"TabIva", "TaxIva", "Valor", "Desconto", "ValIva"})
        for (int n = 1; n <= 4; ++n)
            colunas << QString::fromLatin1(coluna) + QString::number(n);
    const wd::ado::ReadCacheScope leituras;
    const auto cabecalho = wd::ravo_pricing::linha(conn,
                                                   QStringLiteral("Select ") + colunas.join(u',')
                                                       + QStringLiteral(" from MovCliente where Tipo=? and Numero=?"),
                                                   {QStringLiteral("FIC"), QStringLiteral("00000001")});
    ASSERT_TRUE(cabecalho);
    wd::ravo_cash_vat::escaloesLidos(conn, "C", "FIC", "00000001", "2024", *cabecalho);
    EXPECT_EQ(saldo("23"), par("40", "9.2"));
    EXPECT_EQ(saldo("06"), par("45", "2.7"));
    // The header written: its slots are read again.
    exec("update MovCliente set Valor2=60, Desconto2=5 where Tipo='FIC'");
    // 60 - 5 of discount - 5 already split = 50. The slots handed over earlier would still give
    // 45.
    EXPECT_EQ(saldo("06"), par("50", "2.7"));
    // A slot's amount that is not money read as such is left to the read.
    exec("update MovCliente set ValIva2=3.5 where Tipo='FIC'");
    // This copy comes from the first read, so it also holds the old discount of 0 and VAT of 3.
    // Had it been used, the result would be 55 and 2.7 instead of 50 and 3.2.
    auto semValor = *cabecalho;
    semValor[9] = wd::Variant(QStringLiteral("60"));
    wd::ravo_cash_vat::escaloesLidos(conn, "C", "FIC", "00000001", "2024", semValor);
    EXPECT_EQ(saldo("06"), par("50", "3.2"));
}

TEST_F(RavoIvaCaixa, OpenBalanceAgainstABase)
{
    Currency inc, mont;
    wd::ado::Connection conn = wd::gConnEmpresa();
    // REC 7 against FIC 1: 23 twice in the base counts REC's slot 3 twice,
    // 06 once; each less REC's own split of the code (40 + 9.2 as first document).
    ravo().IvaCaixa_SaldoDisponivelDoc("FIC", "00000001", "2024", "REC", "00000007", "2024", "C", conn, inc, mont);
    // Code 23 gives 2 x (200 - 40) = 320 and 06 gives 30, together 350; the VAT is 2 x (46 - 9.2)
    // + 1.8 = 75.4. REC 7's slot of code 00 is left out because the base has no such code.
    EXPECT_EQ(inc, money("350"));
    EXPECT_EQ(mont, money("75.4"));
    // There is no FIC 9 to act as base, so no code matches. As inc still held 350 from the call
    // before, the zero also shows that the result is reset.
    ravo().IvaCaixa_SaldoDisponivelDoc("FIC", "00000009", "2024", "REC", "00000007", "2024", "C", conn, inc, mont);
    EXPECT_EQ(inc, Currency());
}

// Seeds documents whose open balance may be below their total, such as FAC with 40 left of 100, so
// that a test can tell which of the two limits a settlement. NCR and ACS get a type row but no
// header here.
class RavoAtribui : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        exec("insert into TabTipoMov (Codigo,AfectaCli) values ('REC','C+'),('NCR','C-'),('ACS','S-')");
        exec("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,TotalDoc,SaldoDoc,Afecta) values "
             "('FAC','00000001','2024','2024-03-01','C1',100,40,'D+'),"
             "('FAS','00000002','2024','2024-03-02','C1',100,30,'S+'),"
             "('NDB','00000003','2024','2024-03-03','C1',100,100,'D-'),"
             "('REC','00000009','2024','2024-03-10','C1',100,100,'C+')");
    }
    // Settles against a fixed document number and date, so only the types, the settled document
    // and the amount offered vary. The default connection is fetched anew at each call.
    bool atribui(const char *recTipo, const char *facTipo, const char *facNumero, const char *facData,
                 const char *oferta, wd::ado::Connection conn = wd::gConnEmpresa())
    {
        return ravo().AtribuiDoc(conn, recTipo, "00000009", "2024-03-10", facTipo, facNumero, facData, money(oferta));
    }
    // Selecting by type alone is enough because the setup writes one header of each type; a second
    // one would make the first row ambiguous.
    static QString saldoDe(const char *tipo)
    {
        return rows(QStringLiteral("select SaldoDoc from MovCliente where Tipo='%1'").arg(QString::fromLatin1(tipo)))[0][0];
    }
};

// Of the 100 offered, FAC can take 40, so 40 is linked and taken off both sides: FAC goes to 0 and
// REC to 60.
TEST_F(RavoAtribui, SettlesTheSmallerAmount)
{
    EXPECT_TRUE(atribui("REC", "FAC", "00000001", "2024-03-01", "100"));
    EXPECT_EQ(saldoDe("FAC"), "0");
    EXPECT_EQ(saldoDe("REC"), "60");
    const auto link = rows("select tipo0,num0,ano0,data0,tipo1,num1,ano1,data1,avalor,clifor,terceiro,utilizador,"
                           "DocManual,datasys from Atribui");
    ASSERT_EQ(link.size(), 1);
    // The first 13 columns are compared exactly. The last, datasys, is only checked for being
    // filled.
    EXPECT_EQ(link[0].mid(0, 13), (QStringList{"REC", "00000009", "2024", "2024-03-10", "FAC", "00000001", "2024",
                                               "2024-03-01", "40", "C", "C1", "01", "0"}));
    EXPECT_FALSE(link[0][13].isEmpty());
    // Settled already: nothing left, nothing written.
    EXPECT_TRUE(atribui("REC", "FAC", "00000001", "2024-03-01", "100"));
    EXPECT_EQ(rows("select count(*) from Atribui")[0][0], "1");
}

TEST_F(RavoAtribui, AnSPlusDocumentIsLimitedByItsTotal)
{
    exec("update TabTipoMov set AfectaCli='S-' where Codigo='ACS'");
    EXPECT_TRUE(atribui("ACS", "FAS", "00000002", "2024-03-02", "150"));
    // FAS has 30 open but a total of 100, and 100 of the 150 offered is linked. The balance then
    // stops at 0 instead of going to -70.
    EXPECT_EQ(rows("select avalor from Atribui")[0][0], "100");
    EXPECT_EQ(saldoDe("FAS"), "0");
}

TEST_F(RavoAtribui, Refusals)
{
    // An offer of zero succeeds without writing a link, so True does not mean that something was
    // settled.
    EXPECT_TRUE(atribui("REC", "FAC", "00000001", "2024-03-01", "0"));
    EXPECT_FALSE(atribui("REC", "FAC", "00000001", "2024-02-01", "10")); // not on that date
    EXPECT_FALSE(atribui("NCR", "NDB", "00000003", "2024-03-03", "10"));
    EXPECT_EQ(wd::gUltimaMensagemErro(), QString::fromUtf8("Por norma interna do Programa, não é possível atribuir "
                                                           "documentos com afectações (C- a D-)  ou  (D- a C-)"));
    EXPECT_FALSE(atribui("ACS", "FAC", "00000001", "2024-03-01", "10"));
    EXPECT_EQ(wd::gUltimaMensagemErro(), QString::fromUtf8("Por norma interna do Programa, não é possível atribuir "
                                                           "documentos com afectações (S- a D+)"));
    // Lines in LinRec for the receipt block the settlement. They are deleted again so that the
    // next refusal can come only from the rule being switched off.
    exec("insert into LinRec (TipoRec,NumRec,AnoRec) values ('REC','00000009','2024')");
    EXPECT_FALSE(atribui("REC", "FAC", "00000001", "2024-03-01", "10"));
    exec("delete from LinRec");
    regra("ActivaAtribuicoes", "0");
    EXPECT_FALSE(atribui("REC", "FAC", "00000001", "2024-03-01", "10"));
    EXPECT_EQ(rows("select count(*) from Atribui")[0][0], "0");
    EXPECT_EQ(saldoDe("FAC"), "40");
}

TEST_F(RavoAtribui, TwoConnectionsSettlingOneDocument)
{
    wd::ado::Connection outra;
    ASSERT_TRUE(ravo().Abre_Connexao_Local(outra, 120, 60, true, false));
    // The other connection settles 30 of the 40 first. The second call must see that write, or it
    // would link 30 again and exceed the balance.
    EXPECT_TRUE(atribui("REC", "FAC", "00000001", "2024-03-01", "30", outra));
    EXPECT_TRUE(atribui("REC", "FAC", "00000001", "2024-03-01", "30"));
    // 30 then the 10 left: never more than the balance.
    EXPECT_EQ(rows("select avalor from Atribui order by NumRegisto"), (QList<QStringList>{{"30"}, {"10"}}));
    EXPECT_EQ(saldoDe("FAC"), "0");
    ravo().Fecha_Conneccao(outra);
}

// Compares the sum of a document's cash rows with its header total. Without the first flag the
// missing rows are accepted, and a document without a header passes too.
TEST_F(RavoAtribui, CashTotals)
{
    EXPECT_TRUE(ravo().Verifica_TotaisMovCaixa("FAC", "00000001", "2024", false, false));
    EXPECT_TRUE(ravo().Verifica_TotaisMovCaixa("FAC", "00000099", "2024", true, false));
    exec("insert into MovCaixa (Tipo,Numero,Ano,ValorTotal) values ('FAC','00000001','2024',60)");
    EXPECT_FALSE(ravo().Verifica_TotaisMovCaixa("FAC", "00000001", "2024", true, false));
    // The rows are added up: 60 alone falls short of the total of 100, and 60 + 40 meets it.
    exec("insert into MovCaixa (Tipo,Numero,Ano,ValorTotal) values ('FAC','00000001','2024',40)");
    EXPECT_TRUE(ravo().Verifica_TotaisMovCaixa("FAC", "00000001", "2024", true, false));
    // Both flags: the supplier's header, which this document has not.
    EXPECT_TRUE(ravo().Verifica_TotaisMovCaixa("FAC", "00000001", "2024", true, true));
    exec("insert into MovFornece (Tipo,Numero,Ano,TotalDoc) values ('FAC','00000001','2024',0)");
    // A supplier header with a total of 0 is not the same as none: the 100 in cash now differs
    // from it and the check fails.
    EXPECT_FALSE(ravo().Verifica_TotaisMovCaixa("FAC", "00000001", "2024", true, true));
}

} // namespace ravo_cash_vat_test
