// The history writer as its callers use it: calls and the rows they leave.

#include "pontos_fixture.h"

#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"

namespace wd::test {
namespace {

using loyalty::LinhaProdutoPontos;
using loyalty::LinhasProdutosPontos;

// Each test builds a Chamada, sends it through lanca and compares the rows read back by cabecalhos
// and produtos with the expected text. C1 and CM have the same ratios, so a difference between
// them on like calls comes from CM's minimum.
class PontosHistorico : public PontosTest {
protected:
    void SetUp() override
    {
        PontosTest::SetUp();
        // 10 points for every 1.00, earning and spending; CM earns from 20.00 on.
        cliente(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
                QStringLiteral("10"));
        // The last argument is the customer's minimum value for earning, 20.00. CM gets no card
        // here; its calls go out with C1's card 0001 and are still written, so the writer accepts
        // a card the customer does not own.
        cliente(QStringLiteral("CM"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
                QStringLiteral("10"), QStringLiteral("20"));
        cartao(QStringLiteral("C1"), QStringLiteral("0001"));
    }

    // One call's arguments and its outcome together. LancaHistoricoPontos takes points, code and
    // value by reference, so after lanca these fields hold what the writer left in them, and a
    // Chamada copied from a used one starts from those values.
    struct Chamada {
        QString tipo, numero, data;
        qint16 manual = 0;
        Currency pontos;
        QString afecta;
        Currency valor;
        LinhasProdutosPontos linhas;
        QString cartao = QStringLiteral("0001");
        QString cliente = QStringLiteral("C1");
        bool resultado = false;
    };
    // A document's movement of `pontos` points on `valor`.
    static Chamada documento(const char *numero, const char *pontos, const char *afecta, const char *valor)
    {
        Chamada k;
        k.tipo = QStringLiteral("FAC");
        k.numero = QString::fromLatin1(numero);
        k.data = QStringLiteral("2024-03-05");
        k.pontos = c(pontos);
        k.afecta = QString::fromLatin1(afecta);
        k.valor = c(valor);
        return k;
    }
    // The same for the customer with a minimum.
    static Chamada comMinimo(const char *numero, const char *pontos, const char *afecta, const char *valor)
    {
        Chamada k = documento(numero, pontos, afecta, valor);
        k.cliente = QStringLiteral("CM");
        return k;
    }
    static Chamada manual(const char *pontos, const char *afecta, const char *valor)
    {
        Chamada k = documento("", pontos, afecta, valor);
        k.tipo.clear();
        k.manual = 1;
        return k;
    }
    static void lanca(Chamada &k, const QString &observa = {}, const QString &identifica = {})
    {
        // An empty list goes as a null pointer, which is how a call without product lines looks to
        // the writer. If the call throws, the assignment does not happen and resultado keeps its
        // false.
        k.resultado = pontos().LancaHistoricoPontos(k.cliente, k.cartao, k.tipo, k.numero, k.data, k.manual, k.pontos,
                                                    k.afecta, k.valor, k.linhas.isEmpty() ? nullptr : &k.linhas,
                                                    observa, identifica);
    }
    static QList<QStringList> cabecalhos()
    {
        // Ordering by NumRegisto gives the rows in the order they were written, so the count taken
        // before a call is also the index of the row that call adds.
        return rows(QStringLiteral("select Terceiro,NumCartao,Tipo,Numero,Afecta,ValorIncid,Pontos,LancManual from "
                                   "PontosHistorico order by NumRegisto"));
    }
    static QList<QStringList> produtos()
    {
        return rows(QStringLiteral("select Terceiro,NumCartao,Numero,Afecta,Produto,ValorIncid,Pontos from "
                                   "PontosHistoricoProdutos order by NumRegisto"));
    }
};

TEST_F(PontosHistorico, EachCallWritesItsHeaderAndWritesBackWhatItChanged)
{
    // Three corrections show in the table: a code of "+-" comes back as "-", points of -7 come
    // back as 7, and a value of -120 is stored as 120 while the caller's own variable keeps -120.
    // For a manual movement given a value of 0 or less, the value is the points divided by the
    // ratio, 250 / 10 = 25; a given 8 is kept although 50 points are worth 5.00.
    struct Caso {
        Chamada chamada;
        // afterwards: the result, the caller's points, code and value, and the header written (none: "")
        bool resultado;
        const char *pontos;
        const char *afecta;
        const char *valor;
        QStringList cabecalho;
    } casos[] = {
        {documento("00000001", "12", "+-", "120"), true, "12", "-", "120",
         {"C1", "0001", "FAC", "00000001", "-", "120", "12", "0"}},
        {documento("00000002", "-7", "+", "70"), true, "7", "+", "70",
         {"C1", "0001", "FAC", "00000002", "+", "70", "7", "0"}},
        {documento("00000003", "12", "-", "-120"), true, "12", "-", "-120",
         {"C1", "0001", "FAC", "00000003", "-", "120", "12", "0"}},
        // The minimum does not hold a spending nor a movement without value...
        {comMinimo("00000004", "5", "-", "5"), true, "5", "-", "5", {"CM", "0001", "FAC", "00000004", "-", "5", "5", "0"}},
        {comMinimo("00000005", "5", "+", "0"), true, "5", "+", "0", {"CM", "0001", "FAC", "00000005", "+", "0", "5", "0"}},
        // ...but refuses an earning below it, silently.
        {comMinimo("00000006", "5", "+", "19.99"), false, "5", "+", "19.99", {}},
        {comMinimo("00000007", "5", "+", "20"), true, "5", "+", "20", {"CM", "0001", "FAC", "00000007", "+", "20", "5", "0"}},
        {comMinimo("00000008", "5", "+", "-25"), true, "5", "+", "-25", {"CM", "0001", "FAC", "00000008", "+", "25", "5", "0"}},
        // A manual movement without a value gets the value of its points.
        {manual("100", "+", "0"), true, "100", "+", "10", {"C1", "0001", "", "", "+", "10", "100", "1"}},
        {manual("250", "+-", "-3"), true, "250", "-", "25", {"C1", "0001", "", "", "-", "25", "250", "1"}},
        {manual("50", "-", "0"), true, "50", "-", "5", {"C1", "0001", "", "", "-", "5", "50", "1"}},
        {manual("50", "-", "8"), true, "50", "-", "8", {"C1", "0001", "", "", "-", "8", "50", "1"}},
    };
    for (Caso &k : casos) {
        const int antes = contagem(QStringLiteral("PontosHistorico"));
        lanca(k.chamada);
        const std::string caso = (k.chamada.numero + u' ' + k.chamada.afecta).toStdString();
        EXPECT_EQ(k.chamada.resultado, k.resultado) << caso;
        EXPECT_EQ(k.chamada.pontos, c(k.pontos)) << caso;
        EXPECT_EQ(k.chamada.afecta, QString::fromLatin1(k.afecta)) << caso;
        EXPECT_EQ(k.chamada.valor, c(k.valor)) << caso;
        const QList<QStringList> todos = cabecalhos();
        // QList::value gives an empty list for an index past the end, so a header that was not
        // written shows as a failed comparison instead of an out-of-range access.
        if (k.cabecalho.isEmpty())
            EXPECT_EQ(todos.size(), antes) << caso;
        else
            EXPECT_EQ(todos.value(antes), k.cabecalho) << caso;
    }
    EXPECT_FALSE(gEmTransaccao());
}

TEST_F(PontosHistorico, TheHeaderRowHoldsTheCallersRemarkUserAndServerTime)
{
    Chamada k = documento("00000010", "3", "+", "30");
    lanca(k, QStringLiteral("Observação"), QStringLiteral("ID-7"));
    ASSERT_TRUE(k.resultado);
    // CliFor "C" and user "01" are not among the arguments lanca passes; the writer takes them
    // from outside the call.
    EXPECT_EQ(rows(QStringLiteral("select Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,Pontos,"
                                  "LancManual,Observa,Identifica,Utilizador from PontosHistorico")),
              (QList<QStringList>{{"C1", "C", "0001", "FAC", "00000010", "2024-03-05", "+", "30", "3", "0",
                                   "Observação", "ID-7", "01"}}));
    const Date escrito = gConnEmpresa().Execute(QStringLiteral("select DataSys from PontosHistorico"))(0).Value().toDate();
    EXPECT_LE(qAbs(escrito.toDateTime().secsTo(QDateTime::currentDateTime())), 60) << "the server's clock";
}

TEST_F(PontosHistorico, ProductRowsReadTheListsAmountsAndTheDiscountProductCountsTheOtherWay)
{
    // The settings values are SQL literals, hence the inner quotes around DESC. Mode 1 rounds a
    // half away from zero, which takes the header's 12.5 points to 13.
    configuracao({QStringLiteral("ProdutoDesconto"), QStringLiteral("Arrendodamento")},
                 {QStringLiteral("'DESC'"), QStringLiteral("1")});
    Chamada k = documento("00000020", "12.5", "+", "1234.5");
    // Each line is product, points and value as text. The writer reads "1,234.50" with its
    // thousands comma as 1234.5, and P2, whose points are 0.00, gets no row in spite of its value
    // of 10.00. The DESC line's -5.00 is stored as 5 under the opposite code.
    k.linhas = {{QStringLiteral("P1"), QStringLiteral("2.5"), QStringLiteral("1,234.50")},
                {QStringLiteral("P2"), QStringLiteral("0.00"), QStringLiteral("10.00")},
                {QStringLiteral("DESC"), QStringLiteral("1"), QStringLiteral("-5.00")},
                {QStringLiteral("P3"), QStringLiteral("9"), QStringLiteral("90.00")}};
    lanca(k);
    ASSERT_TRUE(k.resultado);
    Chamada d = documento("00000021", "12", "-", "120");
    // The trailing minus is dropped: "12-" is stored as 12. Since this movement spends, the
    // discount product's line turns into a "+".
    d.linhas = {{QStringLiteral("P1"), QStringLiteral("12-"), QStringLiteral("120.00")},
                {QStringLiteral("DESC"), QStringLiteral("2-"), QStringLiteral("3.00")}};
    lanca(d);
    ASSERT_TRUE(d.resultado);
    // The header's points are rounded by the mode; the lines' are not.
    EXPECT_EQ(cabecalhos(), (QList<QStringList>{{"C1", "0001", "FAC", "00000020", "+", "1234.5", "13", "0"},
                                                {"C1", "0001", "FAC", "00000021", "-", "120", "12", "0"}}));
    EXPECT_EQ(produtos(), (QList<QStringList>{{"C1", "0001", "00000020", "+", "P1", "1234.5", "2.5"},
                                              {"C1", "0001", "00000020", "-", "DESC", "5", "1"},
                                              {"C1", "0001", "00000020", "+", "P3", "90", "9"},
                                              {"C1", "0001", "00000021", "-", "P1", "120", "12"},
                                              {"C1", "0001", "00000021", "+", "DESC", "3", "2"}}));
}

TEST_F(PontosHistorico, ADocumentsMovementIsRecordedOnceAndManualOnesEveryTime)
{
    cliente(QStringLiteral("C2"));
    cartao(QStringLiteral("C2"), QStringLiteral("0002"));
    Chamada primeira = documento("00000030", "4", "+", "40");
    primeira.linhas = {{QStringLiteral("P1"), QStringLiteral("4"), QStringLiteral("40.00")}};
    lanca(primeira);
    ASSERT_TRUE(primeira.resultado);
    // The same document again, even for another customer and card: neither
    // a header nor product rows.
    Chamada outra = primeira;
    outra.cliente = QStringLiteral("C2");
    outra.cartao = QStringLiteral("0002");
    outra.pontos = c("4");
    lanca(outra);
    // A repeat returns true just as a first recording does, so a caller cannot read from the
    // result whether a row was added.
    EXPECT_TRUE(outra.resultado);
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 1);
    EXPECT_EQ(contagem(QStringLiteral("PontosHistoricoProdutos")), 1);
    // Another date or type is another document.
    Chamada outraData = primeira;
    outraData.data = QStringLiteral("2024-03-06");
    lanca(outraData);
    Chamada outroTipo = primeira;
    outroTipo.tipo = QStringLiteral("VD");
    lanca(outroTipo);
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 3);
    for (int vez = 0; vez < 2; ++vez) {
        // Both manual calls have the same empty type and number and the same date, which for a
        // document would make the second a repeat; each still adds a row, 3 + 2 = 5.
        Chamada m = manual("10", "+", "1");
        lanca(m);
        EXPECT_TRUE(m.resultado);
    }
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 5);
}

TEST_F(PontosHistorico, ARefusedMovementWritesNothing)
{
    const QString semDados = QStringLiteral("Não foram Lançados Pontos para este Cliente (Histórico)");
    // An unknown or empty customer is refused without a word, while a card of spaces, zero points
    // or a blank code raises the message.
    struct Caso {
        Chamada chamada;
        // Only the first character is tested below: any text here means that the whole of semDados
        // is expected, and the shortened wording is not compared.
        const char *mensagem; // "" silently
    } casos[] = {
        {[] { Chamada k = documento("00000040", "5", "+", "50"); k.cliente = QStringLiteral("XX"); return k; }(), ""},
        {[] { Chamada k = documento("00000041", "5", "+", "50"); k.cliente.clear(); return k; }(), ""},
        {[] { Chamada k = documento("00000042", "5", "+", "50"); k.cartao = QStringLiteral("  "); return k; }(),
         "Não foram Lançados"},
        {documento("00000043", "0", "+", "50"), "Não foram Lançados"},
        {documento("00000044", "5", " ", "50"), "Não foram Lançados"},
        {documento("00000045", "5", "", "0"), "Não foram Lançados"},
    };
    for (Caso &k : casos) {
        if (*k.mensagem)
            prompts().expectMessage(semDados, forms::vbOK);
        lanca(k.chamada);
        EXPECT_FALSE(k.chamada.resultado) << k.chamada.numero.toStdString();
    }
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 0);
    for (const auto &r : prompts().records())
        EXPECT_EQ(r.style, forms::vbCritical) << r.text.toStdString();
}

TEST_F(PontosHistorico, AZeroRatioInAManualMovementIsDivisionByZeroWithNothingWritten)
{
    // Customer Z earns with a points ratio of 0 and spends with one of Null. Calcula_Incidencia
    // gives 0 for such ratios, but the writer, which needs a value for a manual movement, lets the
    // error out to its caller.
    cliente(QStringLiteral("Z"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
            QStringLiteral("null"));
    cartao(QStringLiteral("Z"), QStringLiteral("0009"));
    struct Caso {
        const char *afecta;
        // A code of "+-" fails like "+", on the earning ratio of 0, although such a movement is
        // written with "-" when it succeeds. Of these codes only the plain "-" reaches the Null
        // spending ratio.
        long erro;
    } casos[] = {{"+", rterr::DivisionByZero}, {"+-", rterr::DivisionByZero}, {"-", rterr::InvalidUseOfNull}};
    for (const Caso &k : casos) {
        Chamada m = manual("100", k.afecta, "0");
        m.cliente = QStringLiteral("Z");
        m.cartao = QStringLiteral("0009");
        try {
            lanca(m);
            ADD_FAILURE() << k.afecta << " was written";
        } catch (const RtError &e) {
            EXPECT_EQ(e.number(), k.erro) << k.afecta;
        }
    }
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 0);
    EXPECT_FALSE(gEmTransaccao());
}

TEST_F(PontosHistorico, AnExpiredCardIsRefusedWithItsMessageAndItsLastDayIsWritten)
{
    configuracao({QStringLiteral("ControlaDataValidade")}, {QStringLiteral("1")});
    // Card 0003 ends on 2024-03-05, the very date documento gives, so the first call falls on its
    // last day and the second, dated one day later, is past it. What counts is the movement's
    // date, since the two calls are made moments apart.
    cartao(QStringLiteral("C1"), QStringLiteral("0003"), QStringLiteral("ACT"), QStringLiteral("'2024-01-01'"),
           QStringLiteral("'2024-03-05'"));
    Chamada ultimo = documento("00000050", "5", "+", "50");
    ultimo.cartao = QStringLiteral("0003");
    lanca(ultimo);
    EXPECT_TRUE(ultimo.resultado);
    prompts().expectMessage(QStringLiteral("Cartão Expirado!\r[Datas de Validade]"), forms::vbOK);
    Chamada depois = documento("00000051", "5", "+", "50");
    depois.cartao = QStringLiteral("0003");
    depois.data = QStringLiteral("2024-03-06");
    lanca(depois);
    EXPECT_FALSE(depois.resultado);
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().at(0).style, forms::vbCritical);
    EXPECT_EQ(rows(QStringLiteral("select Numero from PontosHistorico")), (QList<QStringList>{{"00000050"}}));
}

TEST_F(PontosHistorico, HeaderAndProductRowsAreOneUnit)
{
    // In the caller's transaction the rows are the caller's to keep or drop.
    gConnEmpresa().BeginTrans();
    // The test raises the flag together with BeginTrans, as a caller holding a transaction does,
    // and lowers it by hand after the rollback; the writer must change neither.
    gEmTransaccao() = true;
    Chamada k = documento("00000060", "5", "+", "50");
    k.linhas = {{QStringLiteral("P1"), QStringLiteral("5"), QStringLiteral("50.00")}};
    lanca(k);
    EXPECT_TRUE(k.resultado);
    EXPECT_TRUE(gEmTransaccao()) << "the caller's transaction stays open";
    EXPECT_TRUE(gConnEmpresa().inTransaction());
    gConnEmpresa().RollbackTrans();
    gEmTransaccao() = false;
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 0);

    // Alone, a product row that cannot be written takes its header with it.
    exec(QStringLiteral("drop table PontosHistoricoProdutos"));
    Chamada sem = documento("00000061", "5", "+", "50");
    sem.linhas = k.linhas;
    // With the product table gone the line cannot be inserted. The error reaches the caller, and
    // the transaction the writer opened for itself is rolled back and closed, so no header is left
    // without its lines.
    EXPECT_ANY_THROW(lanca(sem));
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 0);
}

} // namespace
} // namespace wd::test
