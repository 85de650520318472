/*
 * Posts supplier documents through LancMovFornece and checks the rows in MovFornece, MovProduto
 * and LogGeral, the values written back to the record, and the refusals. Each test takes a ready
 * record from documento(), changes the fields it is about, calls the function and reads the tables
 * back by SQL. A returned number means that the header was written; an empty one means failure,
 * with the reason in the global gUltimaMensagemErro. Apart from the tests about connections, the
 * record carries m_conn with a transaction already open, and the function leaves it to the caller
 * to commit or roll back.
 */
#include "posting/closing/escrita_fecho.h"
#include "posting/closing/lanc_mov_fornece.h"

#include "fecho_fixture.h"

namespace {

using wd::Currency;
using wd::posting::fecho::LancamentoMovFornece;
using wd::posting::fecho::LancMovFornece;

// The trailing underscore keeps the test class apart from the function that a using declaration
// brings into this namespace. The connection m_conn, the recorded signatures in m_assinados and
// the switches m_recusaAssinatura and m_falhaControlo are inherited from FechoTest.
class LancMovFornece_ : public wd::test::FechoTest {
protected:
    // One slot of 100 less 10 at 23 %, VAT 20.70, and 5 withheld: 105.70.
    LancamentoMovFornece documento(const QString &numero = QStringLiteral("00000009"))
    {
        // Fields not set here, such as strAno, strNumeroFor and strDataVenc, keep the record's
        // defaults, and the first test shows the posting filling them in.
        LancamentoMovFornece a;
        a.strDescricaoLog = QStringLiteral("Encerramento de documentos");
        a.strFornecedor = QStringLiteral("F1");
        a.strDescricao = QStringLiteral("Fornecedor Um, Lda.");
        a.strMorada = QStringLiteral("Rua B");
        a.strLocal = QStringLiteral("Porto");
        a.strCodPostal = QStringLiteral("4000-001");
        a.strData = QStringLiteral("2024-03-05");
        a.strAfecta = QStringLiteral("C+");
        a.strModulo = QStringLiteral("FF");
        a.strTipo = QStringLiteral("VFA");
        // A number given here is used as it stands; an empty one makes the posting draw the next
        // number of the document type.
        a.strNumero = numero;
        a.curValor1 = Currency::fromInt(100);
        a.curDesconto1 = Currency::fromInt(10);
        // This agrees with 23 % of the net 90. The test on FormulaIVA overwrites it with a wrong
        // amount to show when the posting works it out again.
        a.curValIva1 = c("20.70");
        a.strTabIva1 = QStringLiteral("N");
        a.curTaxIva1 = Currency::fromInt(23);
        a.curValorIRS = Currency::fromInt(5);
        a.strCambio = wd::parametrosGerais().gCambioDefeito;
        a.curValCambio = Currency::fromInt(1);
        a.strCodigoMorada = QStringLiteral("000");
        // The posting writes on this connection, so its rows belong to the transaction that the
        // tests hold open and disappear when they roll it back.
        a.ConnLanc = m_conn;
        return a;
    }
    // The type is fixed to VFA, so a test that posts another type, like the cash-basis one with
    // VCX, has to query the table itself. The column name becomes part of the SQL, which lets one
    // helper serve every amount.
    Currency dinheiro(const QString &coluna, const QString &numero = QStringLiteral("00000009"))
    {
        return valor(QStringLiteral("select ") + coluna + QStringLiteral(" from MovFornece where Tipo='VFA' and "
                                                                         "Numero='") + numero + u'\'')
            .toCurrency();
    }
    QString texto(const QString &coluna, const QString &numero = QStringLiteral("00000009"))
    {
        return valor(QStringLiteral("select ") + coluna + QStringLiteral(" from MovFornece where Tipo='VFA' and "
                                                                         "Numero='") + numero + u'\'')
            .toStringOrEmpty();
    }
    // There is no filter on type or number, so a stray header under another key would be counted
    // too.
    int cabecalhos() { return valor(QStringLiteral("select count(*) from MovFornece")).toLong(); }
};

TEST_F(LancMovFornece_, TheWorkedExampleSignsTheTotalBeforeWithholding)
{
    // With no number given, the posting takes the one after UltNumero of the type: 00000007 gives
    // 00000008.
    LancamentoMovFornece a = documento(QString());
    // The cleared fields are those the posting has to complete: year 2024, payment NUM, the
    // document's own number and date as the supplier's, and currency EUR at rate 1.
    a.strAno.clear();
    a.strPagaComo.clear();
    a.strNumeroFor.clear();
    a.strDataFor.clear();
    a.strCambio.clear();
    a.curValCambio = Currency();
    a.curValorIRS = Currency::fromInt(5);
    // The integration amount is taken on this incidence and not on the 5 withheld: 100 gives 25
    // here, and 1000 gives 250 in the test on VAT on costs, which is 25 % in both.
    a.curIncidIRS = Currency::fromInt(100);
    a.OutrosDados.strSaftMovementComments = QStringLiteral("Comentário");
    a.OutrosDados.strObservaParaRecibo = QStringLiteral("Para o recibo");
    // A line of the document, whose hour the header stamps.
    sql(QStringLiteral("insert into MovProduto (Codigo, Tipo, Numero, Ano, CliFor, Terceiro, Hora) values "
                       "('P1', 'VFA', '00000008', '2024', 'F', 'F1', '')"));
    // The message is global and could still hold the text of an earlier call, so it is emptied to
    // make the check below speak for this posting alone.
    wd::gUltimaMensagemErro().clear();

    EXPECT_EQ(LancMovFornece(a), QStringLiteral("00000008"));
    EXPECT_EQ(wd::gUltimaMensagemErro(), QString());
    // Drawn and written back; the counter stays for the caller to advance.
    EXPECT_EQ(a.strNumero, QStringLiteral("00000008"));
    EXPECT_EQ(a.strAno, QStringLiteral("2024"));
    EXPECT_EQ(um(QStringLiteral("select UltNumero from TabTipoMov where Codigo='VFA'")), QStringLiteral("00000007"));
    EXPECT_EQ(a.strPagaComo, QStringLiteral("NUM"));
    EXPECT_EQ(a.strNumeroFor, QStringLiteral("00000008"));
    EXPECT_EQ(a.strDataFor, QStringLiteral("2024-03-05"));
    EXPECT_EQ(a.strCambio, QStringLiteral("EUR"));
    EXPECT_EQ(a.curValCambio, Currency::fromInt(1));
    // Neither a due date nor payment days were given, so the document falls due on its own date.
    EXPECT_EQ(a.strDataVenc, QStringLiteral("2024-03-05"));
    EXPECT_EQ(a.curTotalDoc, c("105.70"));

    const QString n = QStringLiteral("00000008");
    // The amounts are written as text and turned into Currency by c(), so they are compared as
    // money and not as strings. SaldoDoc opens at the full total because Afecta is C+; the table
    // of cases further down shows when it is zero instead.
    const struct {
        const char *coluna;
        const char *esperado;
    } dinheiros[] = {
        {"Valor1", "100"}, {"Desconto1", "10"}, {"ValIva1", "20.70"}, {"Valor2", "0"}, {"Valor", "100"},
        {"Desconto", "10"}, {"Iva", "20.70"}, {"TotalDoc", "105.70"}, {"SaldoDoc", "105.70"},
        {"IncidIRS", "100"}, {"ValorIRS", "5"}, {"ValorIRS_Integra", "25"}, {"DescontoPP", "2"},
        {"ValCambio", "1"}, {"TaxIva1", "23"}, {"IvaIntra1", "0"}, {"IvaCustos_Taxa1", "0"},
    };
    for (const auto &d : dinheiros)
        EXPECT_EQ(dinheiro(QString::fromLatin1(d.coluna), n), c(d.esperado)) << d.coluna;
    // Some of these columns have no value in the record: Contribuinte and TipoRetencao come from
    // the supplier, and Hash from the signing.
    const struct {
        const char *coluna;
        const char *esperado;
    } textos[] = {
        {"Codigo", "F1"}, {"Descricao", "Fornecedor Um, Lda."}, {"Contribuinte", "500000001"},
        {"Morada", "Rua B"}, {"Local", "Porto"}, {"CodPostal", "4000-001"}, {"Pais", "PT"},
        {"CodigoMorada", "000"}, {"Data", "2024-03-05"}, {"DataFor", "2024-03-05"}, {"NumeroFor", "00000008"},
        {"Ano", "2024"}, {"Afecta", "C+"}, {"Modulo", "FF"}, {"PagaComo", "NUM"}, {"DataVenc", "2024-03-05"},
        {"TabIva1", "N"}, {"TabIva2", ""}, {"TabIva1MotivoIse", ""}, {"TipoRetencao", "IRS"},
        {"MotivoRetencao", "R1"}, {"Integrou", "N"}, {"Carga", ""}, {"Cambio", "EUR"},
        {"AlterouTotalizadores", "N"}, {"SujeitoPassivo", "1"}, {"IvaCaixa_DataVenc", ""},
        {"SerieRecuperado", ""}, {"Utilizador", "01"}, {"Estado", "N"}, {"Estado_Utilizador", "01"},
        {"Hash", "HASH-VFA00000008"}, {"HashControl", "1"},
        {"NotaCertificacao", "AbCd-Processado por Programa Certificado"}, {"TipoMovClassifica", "FT"},
        {"Saft_MovementComments", "Comentário"}, {"FormulaCalcCambioB", "1"}, {"ATDocCodeID", ""},
        {"ObservaParaRecibo", "Para o recibo"}, {"Hash_Quelt", "CTRL1"}, {"Registo", "REG"},
    };
    // The expected texts are read as UTF-8 because one of them has an accented letter; the column
    // names are plain ASCII.
    for (const auto &t : textos)
        EXPECT_EQ(texto(QString::fromLatin1(t.coluna), n), QString::fromUtf8(t.esperado)) << t.coluna;
    // Both columns must carry the same moment, which two separate readings of the clock would not
    // guarantee.
    EXPECT_EQ(valor(QStringLiteral("select DataSys from MovFornece")).toDate(),
              valor(QStringLiteral("select Estado_DataSys from MovFornece")).toDate());

    // Signed once: the total plus the withholding, 110.70.
    ASSERT_EQ(m_assinados.size(), 1);
    // The withheld 5 lowers what is owed but not what is signed: 105.70 + 5 = 110.70.
    EXPECT_EQ(m_assinados[0].total + m_assinados[0].extra, c("110.70"));
    EXPECT_EQ(m_assinados[0].cliFor, QStringLiteral("F"));
    EXPECT_TRUE(m_assinados[0].sequencia);
    EXPECT_EQ(m_assinados[0].recuperado, QString());
    // The line's hour is the header's moment.
    const wd::Date dataSys = valor(QStringLiteral("select DataSys from MovFornece")).toDate();
    EXPECT_EQ(um(QStringLiteral("select Hora from MovProduto where Codigo='P1'")),
              dataSys.time().toString(QStringLiteral("HH:mm:ss")));
    // One log row with the supplier's name as observation.
    EXPECT_EQ(linhas(QStringLiteral("select Modulo, Accao, Tipo, Numero, Ano, Terceiro, Observa, Descricao from "
                                    "LogGeral")),
              (QList<QStringList>{{QStringLiteral("FF"), QStringLiteral("N"), QStringLiteral("VFA"), n,
                                   QStringLiteral("2024"), QStringLiteral("F1"), QStringLiteral("Fornecedor Um, Lda."),
                                   QStringLiteral("Encerramento de documentos")}}));
    // The record is reset after a normal run.
    EXPECT_EQ(a.OutrosDados.strSaftMovementComments, QString());
    EXPECT_EQ(a.OutrosDados.strObservaParaRecibo, QString());
}

TEST_F(LancMovFornece_, FormulaIvaRecomputesTheSlotVatWhateverWasGiven)
{
    // With this flag on the supplier, the VAT in the record is replaced by the net of the slot
    // times its rate: (100 - 10) x 23 % = 20.70 takes the place of 99.99.
    sql(QStringLiteral("update Fornece set FormulaIVA=1"));
    LancamentoMovFornece a = documento();
    a.curValIva1 = c("99.99");
    a.curValor2 = c("10.005");
    a.strTabIva2 = QStringLiteral("N");
    a.curTaxIva2 = Currency::fromInt(23);
    ASSERT_EQ(LancMovFornece(a), QStringLiteral("00000009"));
    EXPECT_EQ(a.curValIva1, c("20.70"));
    EXPECT_EQ(dinheiro(QStringLiteral("ValIva1")), c("20.70"));
    // 10.01 x 23 % = 2.3023: the rounded incidence is what the rate takes.
    EXPECT_EQ(dinheiro(QStringLiteral("Valor2")), c("10.01"));
    // Only the stored incidence is rounded; the record keeps the caller's 10.005, although the
    // recomputed VAT is written back to it.
    EXPECT_EQ(a.curValor2, c("10.005"));
    EXPECT_EQ(dinheiro(QStringLiteral("ValIva2")), c("2.30"));
    // Both slots less the withholding: 90 + 20.70 + 10.01 + 2.30 - 5 = 118.01.
    EXPECT_EQ(dinheiro(QStringLiteral("TotalDoc")), c("118.01"));
}

TEST_F(LancMovFornece_, DueDatesBalancesAndParties)
{
    // The members whose names start with e hold what the row must contain; the others, apart from
    // nome, go into the record before the posting.
    struct Caso {
        const char *nome;
        const char *data, *dataVenc;
        int condPag;
        const char *afecta;
        qint16 saldoZero;
        const char *descricao, *morada, *contribuinteRegisto;
        // expected
        const char *eDataVenc, *eSaldo, *eDescricao, *eMorada, *eContribuinte;
    };
    // 2024 is a leap year, so 29 days from 31 January reach 29 February and the thirtieth is 1
    // March. Blank is judged differently by field: a due date of spaces counts as given, while a
    // name or address of spaces is replaced by the supplier's. The record's tax number 999999990
    // gives way to the supplier's when name and address are both blank, and holds when there is an
    // address.
    const Caso casos[] = {
        {"30 days from 31 January", "2024-01-31", "", 30, "C+", 0, "Nome", "Rua B", "", "2024-03-01", "105.70",
         "Nome", "Rua B", "500000001"},
        {"a due date of spaces stays", "2024-01-31", "   ", 30, "C+", 0, "Nome", "Rua B", "", "   ", "105.70", "Nome",
         "Rua B", "500000001"},
        {"a given due date stays", "2024-01-31", "2024-06-30", 30, "C+", 0, "Nome", "Rua B", "", "2024-06-30",
         "105.70", "Nome", "Rua B", "500000001"},
        {"S- has no balance", "2024-01-31", "", 0, "S-", 0, "Nome", "Rua B", "", "2024-01-31", "0", "Nome", "Rua B",
         "500000001"},
        {"S+ has no balance", "2024-01-31", "", 0, "S+", 0, "Nome", "Rua B", "", "2024-01-31", "0", "Nome", "Rua B",
         "500000001"},
        {"s+ is not S+", "2024-01-31", "", 0, "s+", 0, "Nome", "Rua B", "", "2024-01-31", "105.70", "Nome", "Rua B",
         "500000001"},
        {"balance zero asked", "2024-01-31", "", 0, "C+", -1, "Nome", "Rua B", "", "2024-01-31", "0", "Nome",
         "Rua B", "500000001"},
        {"no name nor address: all the supplier's", "2024-01-31", "", 0, "C+", 0, "", " ", "999999990",
         "2024-01-31", "105.70", "Fornecedor Um", "Rua A", "500000001"},
        {"no name, an address: the record's tax number", "2024-01-31", "", 0, "C+", 0, " ", "Rua C", "999999990",
         "2024-01-31", "105.70", "Fornecedor Um", "Rua C", "999999990"},
    };
    // Each case needs a number of its own, because a second header with the same key is refused
    // and the rows of earlier cases are still there. The first becomes 00000010.
    int n = 10;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString numero = QStringLiteral("%1").arg(n++, 8, 10, QLatin1Char('0'));
        LancamentoMovFornece a = documento(numero);
        a.strData = QString::fromLatin1(caso.data);
        a.strDataVenc = QString::fromLatin1(caso.dataVenc);
        a.curCondPag = Currency::fromInt(caso.condPag);
        a.strAfecta = QString::fromLatin1(caso.afecta);
        // The flag is an integer in which -1 stands for true. It clears the balance only; the
        // total checked below stays at 105.70 in each case.
        a.OutrosDados.blnSaldoZero = caso.saldoZero;
        a.strDescricao = QString::fromLatin1(caso.descricao);
        a.strMorada = QString::fromLatin1(caso.morada);
        a.OutrosDados.strContribuinte = QString::fromLatin1(caso.contribuinteRegisto);
        // A failure here ends the whole test, so the cases after it do not run; the trace above
        // names the one that stopped it.
        ASSERT_EQ(LancMovFornece(a), numero);
        EXPECT_EQ(texto(QStringLiteral("DataVenc"), numero), QString::fromLatin1(caso.eDataVenc));
        // The due date is also written back, so the caller sees the date that was stored.
        EXPECT_EQ(a.strDataVenc, QString::fromLatin1(caso.eDataVenc));
        EXPECT_EQ(dinheiro(QStringLiteral("SaldoDoc"), numero), c(caso.eSaldo));
        EXPECT_EQ(dinheiro(QStringLiteral("TotalDoc"), numero), c("105.70"));
        EXPECT_EQ(texto(QStringLiteral("Descricao"), numero), QString::fromLatin1(caso.eDescricao));
        EXPECT_EQ(texto(QStringLiteral("Morada"), numero), QString::fromLatin1(caso.eMorada));
        EXPECT_EQ(texto(QStringLiteral("Contribuinte"), numero), QString::fromLatin1(caso.eContribuinte));
    }
}

TEST_F(LancMovFornece_, VatOnCostsIntraCommunityAndWithholding)
{
    LancamentoMovFornece a = documento();
    // The odd cent matters: half of 100.01 is 50.005, which rounding to cents could not keep.
    a.curValor1 = c("100.01");
    a.curDesconto1 = Currency();
    a.strTabIva1 = QStringLiteral("C");
    a.curValor2 = Currency::fromInt(200);
    a.strTabIva2 = QStringLiteral("T");
    a.curTaxIva2 = Currency::fromInt(23);
    // This is 23 % of 200. The code T carries the amount over to IvaIntra2, while slot 1, under
    // the code C, leaves IvaIntra1 at zero although it has VAT too.
    a.curValIva2 = Currency::fromInt(46);
    a.curIncidIRS = Currency::fromInt(1000);
    // A withheld amount of zero is what empties the kind and reason; the incidence of 1000 stays,
    // so the integration amount is still worked out.
    a.curValorIRS = Currency();
    ASSERT_EQ(LancMovFornece(a), QStringLiteral("00000009"));
    // 100.01 at 50 % on costs, kept unrounded.
    EXPECT_EQ(dinheiro(QStringLiteral("IvaCustos_Taxa1")), Currency::fromInt(50));
    // Read as a double, since the point is the half cent after the second decimal.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select IvaCustos_Valor1 from MovFornece")).toDouble(), 50.005);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select IvaCustos_Valor2 from MovFornece")).toDouble(), 0.0);
    EXPECT_EQ(dinheiro(QStringLiteral("IvaIntra1")), Currency());
    EXPECT_EQ(dinheiro(QStringLiteral("IvaIntra2")), Currency::fromInt(46));
    // No withholding: no kind nor reason, whatever the supplier has; the
    // integration rate still applies to the incidence.
    EXPECT_EQ(dinheiro(QStringLiteral("ValorIRS_Integra")), Currency::fromInt(250));
    EXPECT_EQ(texto(QStringLiteral("TipoRetencao")), QString());
    EXPECT_EQ(texto(QStringLiteral("MotivoRetencao")), QString());
}

TEST_F(LancMovFornece_, TheCashBasisDueDateCountsFromTheSuppliersDate)
{
    // The period starts before both dates of the document, and its empty end date does not stop it
    // from applying. Three months are added to the date the VAT is counted from.
    sql(QStringLiteral("insert into ParamGeral_IvaCaixa (DataInicial, DataFinal, NumMesesLiquidacao) values "
                       "('2024-01-01', '', 3)"));
    LancamentoMovFornece a = documento();
    a.strTipo = QStringLiteral("VCX");
    a.strData = QStringLiteral("2024-03-10");
    // The two dates differ so that the result tells them apart: three months from 15 February give
    // 15 May, while the document date would give 10 June.
    a.strDataFor = QStringLiteral("2024-02-15");
    a.strNumeroFor = QStringLiteral("FT 2024/77");
    ASSERT_EQ(LancMovFornece(a), QStringLiteral("00000009"));
    EXPECT_EQ(um(QStringLiteral("select IvaCaixa_DataVenc from MovFornece where Tipo='VCX'")),
              QStringLiteral("2024-05-15"));
    EXPECT_EQ(um(QStringLiteral("select DataFor from MovFornece where Tipo='VCX'")), QStringLiteral("2024-02-15"));
    EXPECT_EQ(um(QStringLiteral("select NumeroFor from MovFornece where Tipo='VCX'")), QStringLiteral("FT 2024/77"));
}

TEST_F(LancMovFornece_, OtherTaxesWithoutVatJoinTheTotalAndBecomeTheIncidence)
{
    // The row is tied to the document by type, number, year and supplier, so these must match what
    // documento() posts. Its tax is 5, with no VAT on it.
    sql(QStringLiteral("insert into ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Produto, Identifica, "
                       "CodigoImposto, ValorUnitario, Incidencia, Imposto, ValorIVA, TaxaIVA, TabIVA, Processa, Act_UPC) "
                       "values ('VFA', '00000009', '2024', 'F', 'F1', 'P1', 'L1', 'ECO', 5, 1, 5, 0, 0, '', 'S', 'N')"));
    LancamentoMovFornece a = documento();
    // With every slot at zero, and the withholding too, anything in the total can come only from
    // the tax row.
    a.curValor1 = a.curDesconto1 = a.curValIva1 = Currency();
    a.strTabIva1.clear();
    a.curTaxIva1 = Currency();
    a.curValorIRS = Currency();
    ASSERT_EQ(LancMovFornece(a), QStringLiteral("00000009"));
    EXPECT_EQ(dinheiro(QStringLiteral("TotalDoc")), Currency::fromInt(5));
    EXPECT_EQ(dinheiro(QStringLiteral("Valor")), Currency::fromInt(5));
    EXPECT_EQ(a.curTotalDoc, Currency::fromInt(5));
}

TEST_F(LancMovFornece_, TheTotalArgumentStaysUnrounded)
{
    // Zero decimals for the supplier's total make the header store 106 for 105.70, while the
    // record and the log keep the cents.
    sql(QStringLiteral("update Fornece set dectotalgeral=0"));
    LancamentoMovFornece a = documento();
    ASSERT_EQ(LancMovFornece(a), QStringLiteral("00000009"));
    EXPECT_EQ(a.curTotalDoc, c("105.70"));
    EXPECT_EQ(dinheiro(QStringLiteral("TotalDoc")), Currency::fromInt(106));
    // The log carries the unrounded total.
    EXPECT_EQ(valor(QStringLiteral("select Valor from LogGeral")).toCurrency(), c("105.70"));
}

TEST_F(LancMovFornece_, RefusalsWriteNothingAndSayWhy)
{
    // A header already there: the message waits in gUltimaMensagemErro.
    LancamentoMovFornece a = documento();
    // This header must stay in place for the rest of the test: it is the duplicate that the next
    // posting runs into, and the one row the later counts expect.
    ASSERT_EQ(LancMovFornece(a), QStringLiteral("00000009"));
    LancamentoMovFornece b = documento();
    // The value differs from the stored 100, so the check on Valor1 would show if the refused
    // posting had overwritten the row.
    b.curValor1 = Currency::fromInt(999);
    // The comment marks whether the record is reset. It survives the refusal of a duplicate, but
    // the one set for the missing supplier below is cleared.
    b.OutrosDados.strSaftMovementComments = QStringLiteral("fica");
    EXPECT_EQ(LancMovFornece(b), QString());
    EXPECT_EQ(wd::gUltimaMensagemErro(), QStringLiteral("Documento já existente !\rVFA - 00000009"));
    EXPECT_EQ(cabecalhos(), 1);
    EXPECT_EQ(dinheiro(QStringLiteral("Valor1")), Currency::fromInt(100));
    EXPECT_EQ(b.OutrosDados.strSaftMovementComments, QStringLiteral("fica"));

    // A supplier that does not exist; the record is reset.
    LancamentoMovFornece d = documento(QStringLiteral("00000010"));
    d.strFornecedor = QStringLiteral("NAOHA");
    d.OutrosDados.strSaftMovementComments = QStringLiteral("vai");
    EXPECT_EQ(LancMovFornece(d), QString());
    EXPECT_EQ(wd::gUltimaMensagemErro(),
              QStringLiteral("Não foi possível encerrar o Documento.\r\nO fornecedor NAOHA não existe."));
    EXPECT_EQ(d.OutrosDados.strSaftMovementComments, QString());
    EXPECT_EQ(cabecalhos(), 1);

    // The signature refused: no row, no log, no hour, the reason kept.
    m_recusaAssinatura = true;
    sql(QStringLiteral("insert into MovProduto (Codigo, Tipo, Numero, Ano, CliFor, Terceiro, Hora) values "
                       "('P1', 'VFA', '00000011', '2024', 'F', 'F1', '')"));
    // The first posting has already written to the log, so the count is taken before the refusal
    // and compared with itself afterwards instead of with zero.
    const int logs = valor(QStringLiteral("select count(*) from LogGeral")).toLong();
    LancamentoMovFornece e = documento(QStringLiteral("00000011"));
    EXPECT_EQ(LancMovFornece(e), QString());
    EXPECT_EQ(wd::gUltimaMensagemErro(), QStringLiteral("Existem movimentos com o Número ou Data Superior\r\n"
                                                        "Não foi possível Gerar a Assinatura."));
    EXPECT_EQ(cabecalhos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LogGeral")).toLong(), logs);
    EXPECT_EQ(um(QStringLiteral("select Hora from MovProduto where Numero='00000011'")), QString());
}

TEST_F(LancMovFornece_, AControlValueThatCannotBeMadeFailsTheHeader)
{
    // Here the failure lies in making the control value, not in the signature, and its reason must
    // reach the caller unchanged.
    m_falhaControlo = 1;
    LancamentoMovFornece a = documento();
    wd::gUltimaMensagemErro().clear();
    EXPECT_EQ(LancMovFornece(a), QString());
    EXPECT_EQ(wd::gUltimaMensagemErro(), kMotivoControlo);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LogGeral")).toLong(), 0);
    EXPECT_EQ(um(QStringLiteral("select IsNull(Registo,'') from MovFornece")), QString()) << "no registration signature";
    // The caller has to roll back after an empty result. The headers are counted only after this,
    // so the test does not say whether a row was there before.
    m_conn.RollbackTrans();
    EXPECT_EQ(cabecalhos(), 0);
}

TEST_F(LancMovFornece_, WithoutAnOpenTransactionItRefusesBeforeWriting)
{
    // Ends the transaction that the other tests rely on, leaving the connection open.
    m_conn.RollbackTrans();
    // The write connection without a transaction.
    LancamentoMovFornece a = documento();
    wd::gUltimaMensagemErro().clear();
    EXPECT_EQ(LancMovFornece(a), QString());
    EXPECT_EQ(wd::gUltimaMensagemErro(), wd::posting::fecho::semTransaccaoAberta());
    // A closed one becomes the company connection, which has none either.
    LancamentoMovFornece b = documento();
    // A default-constructed connection is a closed one. The check after the call asks only for
    // some message, not for a particular text.
    b.ConnLanc = wd::ado::Connection();
    wd::gUltimaMensagemErro().clear();
    EXPECT_EQ(LancMovFornece(b), QString());
    EXPECT_FALSE(wd::gUltimaMensagemErro().isEmpty());
    EXPECT_EQ(cabecalhos(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LogGeral")).toLong(), 0);
    EXPECT_TRUE(m_assinados.isEmpty());
}

TEST_F(LancMovFornece_, TheCallersRollbackLeavesNothing)
{
    LancamentoMovFornece a = documento();
    ASSERT_EQ(LancMovFornece(a), QStringLiteral("00000009"));
    // If the posting committed by itself, the header and the log row would outlive this rollback;
    // the caller can therefore undo it together with its own work.
    m_conn.RollbackTrans();
    EXPECT_EQ(cabecalhos(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from LogGeral")).toLong(), 0);
}

TEST_F(LancMovFornece_, ANullRoundingSettingEndsThePostingWithAnError)
{
    // A missing number of decimals is not treated as zero: the call throws instead of returning an
    // empty number, so callers must be ready for an exception as well as for a refusal.
    sql(QStringLiteral("update Fornece set deciva=NULL"));
    LancamentoMovFornece a = documento();
    EXPECT_THROW(LancMovFornece(a), std::exception);
    EXPECT_EQ(cabecalhos(), 0);
}

} // namespace
