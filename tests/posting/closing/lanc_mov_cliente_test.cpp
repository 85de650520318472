// The customer header writer: the worked total, the refusals, the forced
// totals, the balance rules, receipts around 2018 and the defaults.

#include "fecho_cliente_fixture.h"

#include "core/ediv/ediv.h"
#include "posting/closing/escrita_fecho.h"
#include "posting/closing/lanc_mov_cliente.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

namespace wd::test {
namespace {

// Supplies one valid GTS document for customer C1 and reads the stored header back by type and
// number. Tests change single arguments, call the writer and check the row and the records passed
// in, since the writer puts worked values and defaults into them.
class LancMovClienteTest : public FechoClienteTest {
protected:
    // The amounts are chosen to show rounding: 100.005 is stored as 100.01, less 10 gives 90.01,
    // and 23 % of that is 20.7023, kept as 20.70. The total is therefore 110.71, which many tests
    // below expect. Year, seller, payment form and currency are left for the writer to fill.
    posting::ArgumentosLancMovCliente argumentos()
    {
        posting::ArgumentosLancMovCliente a;
        a.strDescricaoLog = QStringLiteral("Teste");
        a.strCliente = QStringLiteral("C1");
        a.strData = QStringLiteral("05-03-2024");
        a.strAfecta = QStringLiteral("D+");
        a.strModulo = QStringLiteral("FC");
        a.strTipo = QStringLiteral("GTS");
        a.strNumero = QStringLiteral("00000001");
        a.curValor[0] = c("100.005");
        a.curDesconto[0] = c("10");
        a.curValIva[0] = c("20.7");
        a.strTabIva[0] = QStringLiteral("N");
        a.curTaxIva[0] = c("23");
        a.ConnLanc = m_conn;
        return a;
    }
    // For tests that need no extra data. The result is the document number, or an empty string on
    // refusal; what the writer changes in the extra record is lost with the local variable.
    QString lanca(posting::ArgumentosLancMovCliente &a)
    {
        posting::OutrosDadosMovCliente o;
        return posting::LancMovCliente(a, o);
    }
    // Gives the column as text. The type is fixed to GTS, so a test that writes several documents
    // must pass the number of the one it wants.
    QString col(const char *coluna, const QString &numero = QStringLiteral("00000001"))
    {
        return txt(QStringLiteral("select %1 from MovCliente where Tipo='GTS' and Numero='%2'")
                       .arg(QString::fromLatin1(coluna), numero));
    }
    // Only for columns that hold an amount, as the parsed value is taken without a check, and only
    // for document 00000001.
    Currency dinheiro(const char *coluna) { return *Currency::parse(col(coluna)); }
};

TEST_F(LancMovClienteTest, TheWorkedTotalUnderTheVatFormula)
{
    // Turns the formula on for the customers, so the VAT is worked out from value, discount and
    // rate instead of being taken from the arguments.
    sql(QStringLiteral("update Clientes set FormulaIVA=1"));
    posting::ArgumentosLancMovCliente a = argumentos();
    a.curValIva[0] = c("99");  // the formula replaces it
    EXPECT_EQ(lanca(a), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(dinheiro("Valor1"), c("100.01"));
    EXPECT_EQ(dinheiro("Desconto1"), c("10"));
    EXPECT_EQ(dinheiro("ValIva1"), c("20.7"));
    EXPECT_EQ(dinheiro("Iva"), c("20.7"));
    EXPECT_EQ(dinheiro("TotalDoc"), c("110.71"));
    EXPECT_EQ(dinheiro("SaldoDoc"), c("110.71"));
    // The worked total and VAT also return in the arguments, where the 99 passed in has become
    // 20.7.
    EXPECT_EQ(a.curTotalDoc, c("110.71"));
    EXPECT_EQ(a.curValIva[0], c("20.7"));
    // The expected text contains the total 110.71, so the header has to be signed after the total
    // is worked out and rounded.
    EXPECT_EQ(col("Hash"), QStringLiteral("HASH-GTS-00000001-110.71"));
    EXPECT_EQ(col("HashControl"), QStringLiteral("1"));
    EXPECT_EQ(col("Hash_Quelt"), QStringLiteral("CTRL"));
    EXPECT_EQ(col("Descricao"), QStringLiteral("Cliente Um")) << "name and address come from the customer";
    EXPECT_EQ(col("CodPostal"), QStringLiteral("4000-001"));
    EXPECT_EQ(col("Estado"), QStringLiteral("N"));
    EXPECT_EQ(col("Integrou"), QStringLiteral("N"));
    EXPECT_EQ(col("DataVenc"), QStringLiteral("2024-03-05")) << "no term: the document date";
    EXPECT_EQ(col("TipoMovClassifica"), QStringLiteral("GT"));
}

TEST_F(LancMovClienteTest, EachVatSlotInItsOwnColumns)
{
    // K's inherent 23 % makes slot 3's intra-community VAT: 27 at 23 %.
    sql(QStringLiteral("update TabIva set TaxaInerente=23 where Codigo='K'"));
    posting::ArgumentosLancMovCliente a = argumentos();
    posting::OutrosDadosMovCliente o;
    const char *codigos[] = {"I", "J", "K", "L"};
    for (std::size_t k = 0; k < 4; ++k) {
        // Each slot has its own figures, so a mix-up between slots shows. The VAT is stored as
        // passed: slot 1 keeps 2, although 9 at 5 % would be 0.45.
        a.curValor[k] = Currency::fromInt(int(10 * (k + 1)));
        a.curDesconto[k] = Currency::fromInt(int(k + 1));
        a.curValIva[k] = Currency::fromInt(int(2 * (k + 1)));
        a.strTabIva[k] = QString::fromLatin1(codigos[k]);
        a.curTaxIva[k] = Currency::fromInt(int(5 * (k + 1)));
        o.strTabIvaMotivoIse[k] = QStringLiteral("M0%1").arg(k + 1);
    }
    ASSERT_EQ(posting::LancMovCliente(a, o), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    // A column name is nome, then the slot from 1 to 4, then fim. "TabIva" with "MotivoIse" gives
    // TabIva1MotivoIse for the first slot.
    struct Coluna {
        const char *nome, *fim;
        QString esperado[4];
    };
    const Coluna colunas[] = {
        {"Valor", "", {"10.00", "20.00", "30.00", "40.00"}},
        {"Desconto", "", {"1.00", "2.00", "3.00", "4.00"}},
        {"ValIva", "", {"2.00", "4.00", "6.00", "8.00"}},
        {"TabIva", "", {"I", "J", "K", "L"}},
        {"TaxIva", "", {"5.00", "10.00", "15.00", "20.00"}},
        {"IvaIntra", "", {"0.00", "0.00", "6.21", "0.00"}},
        {"TabIva", "MotivoIse", {"M01", "M02", "M03", "M04"}},
    };
    for (const Coluna &coluna : colunas)
        for (int k = 0; k < 4; ++k) {
            const QByteArray nome = QByteArray(coluna.nome) + QByteArray::number(k + 1) + coluna.fim;
            SCOPED_TRACE(nome.constData());
            const QString lido = col(nome.constData());
            // When both texts parse as amounts they are compared by value, so the number of
            // decimals printed by the database does not matter. Codes such as K are compared as
            // text.
            const std::optional<Currency> montante = Currency::parse(lido);
            const std::optional<Currency> esperado = Currency::parse(coluna.esperado[k]);
            if (montante && esperado)
                EXPECT_EQ(*montante, *esperado);
            else
                EXPECT_EQ(lido, coluna.esperado[k]);
        }
    // The header totals are the sums of the four slots: 10 + 20 + 30 + 40 = 100, 10 of discount
    // and 20 of VAT. The 6.21 of intra-community VAT is not added to Iva.
    EXPECT_EQ(dinheiro("Valor"), c("100"));
    EXPECT_EQ(dinheiro("Desconto"), c("10"));
    EXPECT_EQ(dinheiro("Iva"), c("20"));
}

TEST_F(LancMovClienteTest, DefaultsAreWrittenBack)
{
    posting::ArgumentosLancMovCliente a = argumentos();
    // An empty number asks the writer to choose one, which it returns and also writes into the
    // arguments.
    a.strNumero.clear();
    a.curCondPag = c("30");
    a.strCarga = QString(80, u'x');
    // A name given by the caller also switches off the customer's address, so Morada stays empty,
    // while the tax number still comes from the customer.
    a.strDescricao = QStringLiteral("Outro nome");
    EXPECT_EQ(lanca(a), QStringLiteral("00000001"));
    EXPECT_EQ(a.strNumero, QStringLiteral("00000001"));
    EXPECT_EQ(a.strAno, QStringLiteral("2024"));
    EXPECT_EQ(a.strVendedor, QStringLiteral("01"));
    EXPECT_EQ(a.strPagaComo, QStringLiteral("NUM"));
    EXPECT_EQ(a.strCobrador, QStringLiteral("C9"));
    EXPECT_EQ(a.strCodigoMorada, QStringLiteral("000"));
    EXPECT_EQ(a.strCambio, QStringLiteral("E"));
    EXPECT_EQ(a.curValCambio, c("1"));
    // Thirty days after 5 March 2024 is 4 April. The date returns year first, although the
    // document date was given day first.
    EXPECT_EQ(a.strDataVenc, QStringLiteral("2024-04-04"));
    // The 80 characters passed are cut to 70 instead of making the write fail.
    EXPECT_EQ(col("Carga").size(), 70);
    EXPECT_EQ(col("Descricao"), QStringLiteral("Outro nome"));
    EXPECT_EQ(col("Contribuinte"), QStringLiteral("500000000"));
    EXPECT_EQ(col("Morada"), QString()) << "the address comes from the arguments";
    // The type's counter still stands at zero after a number was chosen, so this call does not
    // advance it.
    EXPECT_EQ(txt(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")), QStringLiteral("00000000"));
}

TEST_F(LancMovClienteTest, BalanceByEffect)
{
    struct Caso {
        const char *afecta;
        qint16 saldoZero;
        const char *saldo;
        const char *vencimento;
    };
    int n = 0;
    // S+ and S- leave no balance and ignore the 30 days, so they fall due on the document date. D+
    // owes the whole 110.71 and falls due on 4 April. The zero balance flag clears only the
    // balance and leaves that due date as it is.
    for (const Caso &k : {Caso{"S+", 0, "0", "2024-03-05"}, Caso{"S-", 0, "0", "2024-03-05"},
                          Caso{"D+", 0, "110.71", "2024-04-04"}, Caso{"D+", -1, "0", "2024-04-04"}}) {
        posting::ArgumentosLancMovCliente a = argumentos();
        a.strNumero = QStringLiteral("0000000%1").arg(++n);
        a.strAfecta = QString::fromLatin1(k.afecta);
        a.curCondPag = c("30");
        posting::OutrosDadosMovCliente o;
        o.blnSaldoZero = k.saldoZero;
        ASSERT_FALSE(posting::LancMovCliente(a, o).isEmpty()) << gUltimaMensagemErro().toStdString();
        EXPECT_EQ(*Currency::parse(col("SaldoDoc", a.strNumero)), c(k.saldo)) << k.afecta << k.saldoZero;
        EXPECT_EQ(col("DataVenc", a.strNumero), QString::fromLatin1(k.vencimento)) << k.afecta;
        // The flag is spent by the call, so a caller who wants it for another document must set it
        // again.
        EXPECT_EQ(o.blnSaldoZero, 0) << "the record is reset";
    }
}

TEST_F(LancMovClienteTest, RefusalsLeaveNothing)
{
    {
        posting::ArgumentosLancMovCliente a = argumentos();
        // A discount of 200 on 100.01 makes the total negative.
        a.curDesconto[0] = c("200");
        EXPECT_EQ(lanca(a), QString());
        EXPECT_EQ(gUltimaMensagemErro(), QStringLiteral("Não foi possível encerrar o Documento.\r\nTotais Negativos"));
    }
    {
        posting::ArgumentosLancMovCliente a = argumentos();
        a.strCliente = QStringLiteral("NAOHA");
        EXPECT_EQ(lanca(a), QString());
        EXPECT_TRUE(gUltimaMensagemErro().contains(QStringLiteral("NAOHA")));
    }
    {
        // A text here makes the fixture refuse to sign, and the same text must open the error
        // message. It is cleared at the end of the block so that the later documents can be
        // signed.
        recusaAssinatura = QStringLiteral("Sem chave");
        posting::ArgumentosLancMovCliente a = argumentos();
        EXPECT_EQ(lanca(a), QString());
        EXPECT_EQ(gUltimaMensagemErro(), QStringLiteral("Sem chave\r\nNão foi possível Gerar a Assinatura."));
        recusaAssinatura.clear();
    }
    // Counted without a rollback, so these three refusals must themselves leave no header behind.
    // It also means that number 00000001 is still free for the next block.
    EXPECT_EQ(conta(QStringLiteral("MovCliente")), 0);
    {
        posting::ArgumentosLancMovCliente a = argumentos();
        ASSERT_FALSE(lanca(a).isEmpty());
        posting::ArgumentosLancMovCliente b = argumentos();
        // A different value, so that an overwritten row would show in the check of 100.01.
        b.curValor[0] = c("1");
        EXPECT_EQ(lanca(b), QString());
        EXPECT_EQ(gUltimaMensagemErro(), QStringLiteral("Documento já existente !\rGTS - 00000001"));
        EXPECT_EQ(dinheiro("Valor"), c("100.01")) << "the existing row is untouched";
    }
    {
        // A second connection to the same database on which no transaction is begun. Number
        // 00000002 is unused, so the refusal cannot be the one for an existing document.
        ado::Connection semTransaccao;
        semTransaccao.Open(connectionText());
        posting::ArgumentosLancMovCliente a = argumentos();
        a.strNumero = QStringLiteral("00000002");
        a.ConnLanc = semTransaccao;
        EXPECT_EQ(lanca(a), QString());
        EXPECT_EQ(gUltimaMensagemErro(), posting::fecho::semTransaccaoAberta());
        semTransaccao.Close();
    }
}

TEST_F(LancMovClienteTest, AControlValueThatCannotBeMadeFailsTheHeader)
{
    // Makes the control value fail, which the writer must report with an empty number and the
    // fixture's reason.
    falhaControlo = 1;
    posting::ArgumentosLancMovCliente a = argumentos();
    gUltimaMensagemErro().clear();
    EXPECT_EQ(lanca(a), QString());
    EXPECT_EQ(gUltimaMensagemErro(), kMotivoControlo);
    EXPECT_EQ(conta(QStringLiteral("LogGeral")), 0) << "no log of a document that fails";
    // The caller rolls back on the empty number: nothing of it remains.
    m_conn.RollbackTrans();
    // The rollback ended the fixture's transaction, so a new one is begun before the table is
    // counted.
    m_conn.BeginTrans();
    EXPECT_EQ(conta(QStringLiteral("MovCliente")), 0);
}

TEST_F(LancMovClienteTest, ForcedTotalsApplyOnlyAboveZero)
{
    struct Caso {
        const char *forcado;
        const char *valor;
        const char *total;
    };
    int n = 0;
    // The forced value replaces only the value: 120 - 10 + 20.7 = 130.7, with the VAT left as
    // passed. Zero counts as not forced and gives the usual 100.01 and 110.71.
    for (const Caso &k : {Caso{"120", "120", "130.7"}, Caso{"0", "100.01", "110.71"}}) {
        posting::ArgumentosLancMovCliente a = argumentos();
        a.strNumero = QStringLiteral("0000000%1").arg(++n);
        posting::OutrosDadosMovCliente o;
        o.curValorForcado = c(k.forcado);
        ASSERT_FALSE(posting::LancMovCliente(a, o).isEmpty());
        EXPECT_EQ(*Currency::parse(col("Valor", a.strNumero)), c(k.valor));
        EXPECT_EQ(*Currency::parse(col("TotalDoc", a.strNumero)), c(k.total));
        // The forced value is reset after use, so it cannot carry over to the next document
        // written with the same record.
        EXPECT_EQ(o.curValorForcado, Currency());
    }
    // No slot values: the given total stays and becomes the value.
    posting::ArgumentosLancMovCliente a = argumentos();
    // Away from the numbers used in the loop, which would be refused as existing documents.
    a.strNumero = QStringLiteral("00000009");
    a.curValor[0] = a.curDesconto[0] = a.curValIva[0] = Currency();
    a.curTotalDoc = c("50");
    ASSERT_FALSE(lanca(a).isEmpty());
    EXPECT_EQ(*Currency::parse(col("Valor", a.strNumero)), c("50"));
    EXPECT_EQ(*Currency::parse(col("TotalDoc", a.strNumero)), c("50"));
}

TEST_F(LancMovClienteTest, ReceiptsSignTheirPrintDateAndTakeTheOldClassBefore2018)
{
    // Turns GTS into a receipt type with two classes, the current RC and the older RG, so the date
    // alone decides which is stored.
    sql(QStringLiteral("update TabTipoMov set Recibo=1, TipoMovClassifica='RC', RecClassificaAnt2018='RG' "
                       "where Codigo='GTS'"));
    struct Caso {
        const char *data;
        const char *classe;
    };
    int n = 0;
    // The two days on either side of the limit: the last of 2017 takes the old class, the first of
    // 2018 the current one.
    for (const Caso &k : {Caso{"31-12-2017", "RG"}, Caso{"01-01-2018", "RC"}}) {
        posting::ArgumentosLancMovCliente a = argumentos();
        a.strNumero = QStringLiteral("0000000%1").arg(++n);
        a.strData = QString::fromLatin1(k.data);
        ASSERT_FALSE(lanca(a).isEmpty()) << gUltimaMensagemErro().toStdString();
        EXPECT_EQ(col("TipoMovClassifica", a.strNumero), QString::fromLatin1(k.classe)) << k.data;
        // Receipts also store the date and total for printing; the expected date goes through the
        // same PData conversion from the document date.
        EXPECT_EQ(col("DataPrint", a.strNumero), gEDiv().PData(a.strData));
        EXPECT_EQ(*Currency::parse(col("TotalDocPrint", a.strNumero)), c("110.71"));
    }
}

TEST_F(LancMovClienteTest, TheVatLiableFlagComesFromRavoWhenItsHelpIsOn)
{
    // These settings are global. The guard restores them on every way out, including a failed
    // assertion that leaves the test early, so other tests do not inherit them.
    const auto repoe = qScopeGuard([] {
        gRavo().blnAjuda_LancMovCliente = false;
        gRavo().intLancMovCliente_SujeitoPassivo = 0;
    });
    struct Caso {
        int doCliente;
        bool ajuda;
        qint16 daAjuda;
        const char *gravado;
    };
    int n = 0;
    // Customer and helper disagree in each case, so the stored flag shows its source. With the
    // help on, the helper's value wins, even a 0 over the customer's 1; with it off, the helper's
    // 1 is ignored.
    for (const Caso &k : {Caso{1, false, 0, "1"}, Caso{1, true, 0, "0"}, Caso{0, true, 1, "1"}, Caso{0, false, 1, "0"}}) {
        sql(QStringLiteral("update Clientes set SujeitoPassivo=%1").arg(k.doCliente));
        gRavo().blnAjuda_LancMovCliente = k.ajuda;
        gRavo().intLancMovCliente_SujeitoPassivo = k.daAjuda;
        posting::ArgumentosLancMovCliente a = argumentos();
        a.strNumero = QStringLiteral("0000000%1").arg(++n);
        ASSERT_FALSE(lanca(a).isEmpty()) << gUltimaMensagemErro().toStdString();
        EXPECT_EQ(col("SujeitoPassivo", a.strNumero), QString::fromLatin1(k.gravado)) << n;
    }
}

} // namespace
} // namespace wd::test
