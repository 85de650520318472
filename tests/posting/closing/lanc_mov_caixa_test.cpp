/*
 * Checks the cash movement writer by calling it on a database connection and reading MovCaixa and
 * LogGeral back with SQL. Each test takes the same valid movement from a helper, alters what it
 * needs, calls LancMovCaixa and compares stored rows, log, return value or the argument record,
 * which the writer also changes. The calls rely on the transaction the fixture has open; without
 * one the writer refuses to work. Result and row count are checked apart, because a false result
 * can still leave a row behind.
 */
#include "posting/closing/escrita_fecho.h"
#include "posting/closing/lanc_mov_caixa.h"

#include "fecho_fixture.h"

namespace {

using wd::Currency;
using wd::posting::fecho::LancamentoMovCaixa;
using wd::posting::fecho::LancMovCaixa;

class LancMovCaixa_ : public wd::test::FechoTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that nothing it puts in the global parameters can replace the
        // cash rounding set here. Expected amounts such as 10.01 for 10.005 are read under these
        // settings.
        FechoTest::SetUp();
        wd::parametrosGerais().gArredondamentoCaixa = {{2, 1}, {2, 1}, {2, 1}, {2, 1}};
    }
    // What the closing passes: the header's payment form and total, no slots.
    LancamentoMovCaixa movimento(const QString &numero)
    {
        // The date is day first: 05-03-2024 is stored as 2024-03-05, with 2024 in Ano. The
        // warehouse is 002 because a blank one becomes 001, so an argument lost on the way would
        // show.
        LancamentoMovCaixa a;
        a.strDescricao = QStringLiteral("Encerramento de documentos");
        a.strCaixa = QStringLiteral("01");
        a.strData = QStringLiteral("05-03-2024");
        a.strAfecta = QStringLiteral("P+");
        a.strTipo = QStringLiteral("VFA");
        a.strNumero = numero;
        a.strPagaComo = QStringLiteral("NUM");
        a.curTotal = c("110.70");
        a.strCambio = QStringLiteral("EUR");
        a.strArmazem = QStringLiteral("002");
        a.strNomeEntidade = QStringLiteral("Fornecedor Um");
        a.Conn = m_conn;
        return a;
    }
    // Rows come in NumRegisto order, which gives the comparison of several rows a fixed sequence.
    // Only the number is filtered, so callers use a number of their own for each document.
    QList<QStringList> movimentos(const QString &numero, const QString &colunas)
    {
        return linhas(QStringLiteral("select ") + colunas + QStringLiteral(" from MovCaixa where Numero='") + numero
                      + QStringLiteral("' order by NumRegisto"));
    }
    // Counts by number alone, across years and payment forms; the index test depends on this to
    // reach 3 with a 2023 row among them.
    int contagem(const QString &numero)
    {
        return valor(QStringLiteral("select count(*) from MovCaixa where Numero='") + numero + u'\'').toLong();
    }
};

// The discount, the VAT and the total agree here: 100 less 10 is 90, and 20.70 of VAT makes the
// 110.70 that the helper passes as total.
TEST_F(LancMovCaixa_, OneRowOfTheDocumentsPaymentForm)
{
    LancamentoMovCaixa a = movimento(QStringLiteral("00000001"));
    a.curValor1 = Currency::fromInt(100);
    a.curDesconto1 = Currency::fromInt(10);
    // One decimal more than the column is expected to keep: 20.704 must come back as 20.70, while
    // the rate 23.456 below must keep its three decimals.
    a.curValIva1 = c("20.704");
    a.strTabIva1 = QStringLiteral("T");
    // Differs on purpose from the code's inherent 23 %, so the test can tell which rate makes
    // IvaIntra1: 90 at 23.456 % would give 21.11, not 20.70.
    a.curTaxIva1 = c("23.456");
    a.strObserva = QStringLiteral("Obs");
    a.strIdentificaMovBanco = QStringLiteral("B-77");
    EXPECT_TRUE(LancMovCaixa(a));
    const QList<QStringList> r =
        movimentos(a.strNumero, QStringLiteral("Caixa, Data, Afecta, Tipo, Numero, Ano, PagaComo, Armazem, TabIva1, "
                                              "Cambio, Observa, NomeEntidade, Integrou, Utilizador, Estado, "
                                              "Estado_Motivo, Estado_Utilizador, IdentificaMovBanco"));
    // Integrou and Estado both start as N, and the state's reason is empty although the state
    // already has a user.
    EXPECT_EQ(r, (QList<QStringList>{{"01", "2024-03-05", "P+", "VFA", "00000001", "2024", "NUM", "002", "T", "EUR",
                                      "Obs", "Fornecedor Um", "N", "01", "N", "", "01", "B-77"}}));
    // Reads the amount as Currency, so the comparison is by value and not by how the database
    // prints it. It needs no filter because the table holds a single row here.
    const auto dinheiro = [&](const char *coluna) {
        return valor(QStringLiteral("select %1 from MovCaixa").arg(QString::fromLatin1(coluna))).toCurrency();
    };
    EXPECT_EQ(dinheiro("Valor1"), Currency::fromInt(100));
    EXPECT_EQ(dinheiro("Desconto1"), Currency::fromInt(10));
    EXPECT_EQ(dinheiro("ValIva1"), c("20.70"));
    EXPECT_EQ(dinheiro("TaxIva1"), c("23.456"));
    EXPECT_EQ(dinheiro("ValorTotal"), c("110.70"));
    // 90 at the code's inherent 23 %.
    EXPECT_EQ(dinheiro("IvaIntra1"), c("20.70"));
    EXPECT_EQ(dinheiro("ValCambio"), Currency::fromInt(1));
    // The server moment is read once and the other two columns are held against it: the state's
    // timestamp must be the same moment, and Hora its hour and minute.
    const wd::Date dataSys = valor(QStringLiteral("select DataSys from MovCaixa")).toDate();
    EXPECT_EQ(valor(QStringLiteral("select Estado_DataSys from MovCaixa")).toDate(), dataSys);
    EXPECT_EQ(um(QStringLiteral("select Hora from MovCaixa")), dataSys.toHourMinute());
    // The log's Observa holds the payment form, not the "Obs" given for the movement, which goes
    // to MovCaixa only.
    EXPECT_EQ(linhas(QStringLiteral("select Modulo, Accao, Tipo, Numero, Ano, Produto, Terceiro, Observa, Descricao "
                                    "from LogGeral")),
              (QList<QStringList>{{"CA", "N", "VFA", "00000001", "2024", "01", "", "Forma Pag. -> NUM",
                                   "Encerramento de documentos"}}));
    EXPECT_EQ(valor(QStringLiteral("select Valor from LogGeral")).toCurrency(), c("110.70"));
}

TEST_F(LancMovCaixa_, EachVatSlotInItsOwnColumns)
{
    LancamentoMovCaixa a = movimento(QStringLiteral("00000001"));
    // The slots are separate named fields, so pointer arrays let one loop fill them. Each slot
    // gets different figures, for example 30, 3, 6 and 15 with code C3 in the third, so that two
    // swapped slots cannot pass.
    Currency *valores[] = {&a.curValor1, &a.curValor2, &a.curValor3, &a.curValor4};
    Currency *descontos[] = {&a.curDesconto1, &a.curDesconto2, &a.curDesconto3, &a.curDesconto4};
    Currency *ivas[] = {&a.curValIva1, &a.curValIva2, &a.curValIva3, &a.curValIva4};
    QString *codigos[] = {&a.strTabIva1, &a.strTabIva2, &a.strTabIva3, &a.strTabIva4};
    Currency *taxas[] = {&a.curTaxIva1, &a.curTaxIva2, &a.curTaxIva3, &a.curTaxIva4};
    for (int k = 0; k < 4; ++k) {
        *valores[k] = Currency::fromInt(10 * (k + 1));
        *descontos[k] = Currency::fromInt(k + 1);
        *ivas[k] = Currency::fromInt(2 * (k + 1));
        *codigos[k] = QStringLiteral("C%1").arg(k + 1);
        *taxas[k] = Currency::fromInt(5 * (k + 1));
    }
    // The slots come to 100 - 10 + 20 = 110 while the total stays 110.70, and the call still
    // succeeds: the total is not checked against the slots.
    ASSERT_TRUE(LancMovCaixa(a));
    const QList<QStringList> r = movimentos(a.strNumero, QStringLiteral("TabIva1, TabIva2, TabIva3, TabIva4"));
    EXPECT_EQ(r, (QList<QStringList>{{"C1", "C2", "C3", "C4"}}));
    for (int k = 0; k < 4; ++k) {
        const auto dinheiro = [&](const char *coluna) {
            // The column name is the prefix plus the slot counted from 1, so k = 2 with "Valor"
            // reads Valor3.
            return valor(QStringLiteral("select %1%2 from MovCaixa").arg(QString::fromLatin1(coluna)).arg(k + 1))
                .toCurrency();
        };
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(dinheiro("Valor"), Currency::fromInt(10 * (k + 1)));
        EXPECT_EQ(dinheiro("Desconto"), Currency::fromInt(k + 1));
        EXPECT_EQ(dinheiro("ValIva"), Currency::fromInt(2 * (k + 1)));
        EXPECT_EQ(dinheiro("TaxIva"), Currency::fromInt(5 * (k + 1)));
        EXPECT_EQ(dinheiro("IvaIntra"), Currency()) << "codes without an inherent rate";
    }
}

TEST_F(LancMovCaixa_, TheSingleModeCases)
{
    // The first fields are the input, and those with the prefix e are what must be stored. An
    // empty momento means that no moment is given.
    struct Caso {
        const char *nome;
        const char *afecta, *pagaComo, *total, *cambio, *armazem, *momento;
        // expected
        bool resultado;
        int linhas;
        const char *eAfecta, *eTotal, *eCambio, *eArmazem, *eObserva;
        bool momentoGuardado;
    };
    // False does not mean that nothing was written. The "na" cases give false with no row, but
    // 10.005 stored as 10.01, and 110.70 stored as 221.40, give false with the row in place,
    // because the stored total differs from the given one. A refund form is a success whose row
    // has the effect NA.
    const Caso casos[] = {
        {"na writes nothing", "na", "NUM", "110.70", "EUR", "002", "", false, 0, "", "", "EUR", "002", "", false},
        {" NA  writes nothing", " NA ", "NUM", "110.70", "EUR", "002", "", false, 0, "", "", "EUR", "002", "", false},
        {"a refund form moves no cash", "R+", "REE", "110.70", "EUR", "002", "", true, 1, "NA", "110.70", "EUR",
         "002", "Forma Pag. -> REE", false},
        {"an empty payment form is a key", "R+", "", "110.70", "EUR", "002", "", true, 1, "R+", "110.70", "EUR", "002",
         "Forma Pag. -> ", false},
        {"a total of 0 still writes", "R+", "NUM", "0", "EUR", "002", "", true, 1, "R+", "0", "EUR", "002",
         "Forma Pag. -> NUM", false},
        {"more decimals than the cash total keeps", "R+", "NUM", "10.005", "EUR", "002", "", false, 1, "R+", "10.01",
         "EUR", "002", "Forma Pag. -> NUM", false},
        {"a currency whose conversion changes the amount", "R+", "NUM", "110.70", "USD", "002", "", false, 1, "R+",
         "221.40", "USD", "002", "Forma Pag. -> NUM", false},
        {"blank currency and warehouse", "R+", "NUM", "110.70", " ", "", "", true, 1, "R+", "110.70", "EUR", "001",
         "Forma Pag. -> NUM", false},
        {"a moment of 10:30:00 gives way to the server", "R+", "NUM", "110.70", "EUR", "002", "2024-03-05T10:30:00",
         true, 1, "R+", "110.70", "EUR", "002", "Forma Pag. -> NUM", false},
        {"a full moment is kept", "R+", "NUM", "110.70", "EUR", "002", "2024-03-05T10:31:15", true, 1, "R+",
         "110.70", "EUR", "002", "Forma Pag. -> NUM", true},
        {"a moment of 2000 gives way to the server", "R+", "NUM", "110.70", "EUR", "002", "2000-12-31T10:31:15",
         true, 1, "R+", "110.70", "EUR", "002", "Forma Pag. -> NUM", false},
    };
    int n = 1;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Eight digits padded with zeros, so the first case is 00000001 and the eleventh 00000011.
        // A number for each case keeps them from meeting on the unique key.
        const QString numero = QStringLiteral("%1").arg(n++, 8, 10, QLatin1Char('0'));
        LancamentoMovCaixa a = movimento(numero);
        a.strAfecta = QString::fromLatin1(caso.afecta);
        a.strPagaComo = QString::fromLatin1(caso.pagaComo);
        a.curTotal = c(caso.total);
        a.strCambio = QString::fromLatin1(caso.cambio);
        a.strArmazem = QString::fromLatin1(caso.armazem);
        if (*caso.momento)
            a.dtMomento = *wd::Date::parseIso(QString::fromLatin1(caso.momento));
        // The log is read further down without a filter, so it must hold nothing from the case
        // before.
        sql(QStringLiteral("delete from LogGeral"));
        EXPECT_EQ(LancMovCaixa(a), caso.resultado);
        // An assertion that stops the test, since the reads that follow need the row to exist.
        ASSERT_EQ(contagem(numero), caso.linhas);
        // The defaults go back into the caller's record as well as into the row: a blank currency
        // returns as EUR and a blank warehouse as 001.
        EXPECT_EQ(a.strCambio, QString::fromLatin1(caso.eCambio));
        EXPECT_EQ(a.strArmazem, QString::fromLatin1(caso.eArmazem));
        if (!caso.linhas) {
            EXPECT_EQ(valor(QStringLiteral("select count(*) from LogGeral")).toLong(), 0);
            continue;
        }
        const QString onde = QStringLiteral(" from MovCaixa where Numero='") + numero + u'\'';
        EXPECT_EQ(um(QStringLiteral("select Afecta") + onde), QString::fromLatin1(caso.eAfecta));
        // The payment form is stored as given, even for REE, where the effect beside it is turned
        // into NA.
        EXPECT_EQ(um(QStringLiteral("select PagaComo") + onde), QString::fromLatin1(caso.pagaComo));
        EXPECT_EQ(valor(QStringLiteral("select ValorTotal") + onde).toCurrency(), c(caso.eTotal));
        EXPECT_EQ(um(QStringLiteral("select Cambio") + onde), QString::fromLatin1(caso.eCambio));
        EXPECT_EQ(um(QStringLiteral("select Armazem") + onde), QString::fromLatin1(caso.eArmazem));
        EXPECT_EQ(um(QStringLiteral("select Observa from LogGeral")), QString::fromLatin1(caso.eObserva));
        // The log has the amount as given, before conversion and rounding.
        EXPECT_EQ(valor(QStringLiteral("select Valor from LogGeral")).toCurrency(), c(caso.total));
        const wd::Date dataSys = valor(QStringLiteral("select DataSys") + onde).toDate();
        // A kept moment must match to the second and also give Hora 10:31. A given moment that is
        // not kept must differ from DataSys; cases without a moment have nothing to compare.
        if (caso.momentoGuardado) {
            EXPECT_EQ(dataSys, a.dtMomento);
            EXPECT_EQ(um(QStringLiteral("select Hora") + onde), QStringLiteral("10:31"));
        } else if (*caso.momento) {
            EXPECT_NE(dataSys, a.dtMomento);
        }
    }
    // The rate behind the USD case: 110.70 at 2 is the 221.40 expected there.
    EXPECT_EQ(valor(QStringLiteral("select ValCambio from MovCaixa where Cambio='USD'")).toCurrency(),
              Currency::fromInt(2));
}

TEST_F(LancMovCaixa_, ASecondCallForTheSameFormWritesNoSecondRow)
{
    LancamentoMovCaixa a = movimento(QStringLiteral("00000001"));
    ASSERT_TRUE(LancMovCaixa(a));
    LancamentoMovCaixa b = movimento(QStringLiteral("00000001"));
    // Another amount and another cash desk, so an overwritten or added row would show. The cash
    // desk does not make it a different movement; type, number, year and form are the same.
    b.curTotal = Currency::fromInt(5);
    b.strCaixa = QStringLiteral("02");
    EXPECT_FALSE(LancMovCaixa(b));
    EXPECT_EQ(movimentos(QStringLiteral("00000001"), QStringLiteral("Caixa, PagaComo")),
              (QList<QStringList>{{"01", "NUM"}}));
    EXPECT_EQ(valor(QStringLiteral("select ValorTotal from MovCaixa")).toCurrency(), c("110.70"));
}

TEST_F(LancMovCaixa_, APaymentList)
{
    LancamentoMovCaixa a = movimento(QStringLiteral("00000001"));
    // Only lines above zero give a row: REE at 0.00 and TRF at -3 are skipped. The comma in
    // 1,060.70 groups thousands, so the written lines are 50.00 + 1060.70 = 1110.70, the total
    // given below.
    a.ListaPagamentos = {{QStringLiteral("NUM"), QStringLiteral("50.00")},
                         {QStringLiteral("REE"), QStringLiteral("0.00")},
                         {QStringLiteral("CHQ"), QStringLiteral("1,060.70")},
                         {QStringLiteral("TRF"), QStringLiteral("-3")}};
    a.curTotal = c("1110.70");
    EXPECT_TRUE(LancMovCaixa(a));
    EXPECT_EQ(movimentos(a.strNumero, QStringLiteral("PagaComo, Afecta")),
              (QList<QStringList>{{"NUM", "P+"}, {"CHQ", "P+"}}));
    EXPECT_EQ(valor(QStringLiteral("select sum(ValorTotal) from MovCaixa")).toCurrency(), c("1110.70"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LogGeral")).toLong(), 2);
    // The arguments hold the last line's form and amount.
    EXPECT_EQ(a.strPagaComo, QStringLiteral("TRF"));
    EXPECT_EQ(a.curTotal, Currency::fromInt(-3));

    // Lines that do not add up to the total given.
    LancamentoMovCaixa b = movimento(QStringLiteral("00000002"));
    // The row of 50.00 is written and stays, though the result is false because 110.70 was
    // announced. Undoing it is left to whoever holds the transaction.
    b.ListaPagamentos = {{QStringLiteral("NUM"), QStringLiteral("50.00")}};
    b.curTotal = c("110.70");
    EXPECT_FALSE(LancMovCaixa(b));
    EXPECT_EQ(contagem(QStringLiteral("00000002")), 1);
}

TEST_F(LancMovCaixa_, TheUniqueIndexRefusesASecondRowOfTheKey)
{
    LancamentoMovCaixa a = movimento(QStringLiteral("00000001"));
    ASSERT_TRUE(LancMovCaixa(a));
    // Goes round the writer to show that the table itself guards the key. Cash desk 02 instead of
    // 01 does not help, so the desk is not part of it.
    EXPECT_THROW(sql(QStringLiteral("insert into MovCaixa (Caixa, Tipo, Numero, Ano, PagaComo, ValorTotal) values "
                                    "('02', 'VFA', '00000001', '2024', 'NUM', 1)")),
                 std::exception);
    // Another payment form or year is another key.
    sql(QStringLiteral("insert into MovCaixa (Caixa, Tipo, Numero, Ano, PagaComo, ValorTotal) values "
                       "('02', 'VFA', '00000001', '2024', 'CHQ', 1), ('02', 'VFA', '00000001', '2023', 'NUM', 1)"));
    EXPECT_EQ(contagem(QStringLiteral("00000001")), 3);
}

TEST_F(LancMovCaixa_, WithoutAnOpenTransactionItRefusesBeforeWriting)
{
    // Ends the transaction that the fixture opened, leaving a connection that is open but has no
    // transaction. The second call below has a default connection instead.
    m_conn.RollbackTrans();
    LancamentoMovCaixa a = movimento(QStringLiteral("00000001"));
    // The message is global, so it is emptied first to be sure that the text checked comes from
    // this call.
    wd::gUltimaMensagemErro().clear();
    EXPECT_FALSE(LancMovCaixa(a));
    EXPECT_EQ(wd::gUltimaMensagemErro(), wd::posting::fecho::semTransaccaoAberta());
    LancamentoMovCaixa b = movimento(QStringLiteral("00000001"));
    b.Conn = wd::ado::Connection();
    EXPECT_FALSE(LancMovCaixa(b));
    // With no transaction there would be nothing to roll back, so the refusal has to come before
    // the first write, to the log as well.
    EXPECT_EQ(contagem(QStringLiteral("00000001")), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LogGeral")).toLong(), 0);
}

} // namespace
