// The balances of customers, cards and products; moving a card's balance to
// another card; deleting history by filters.

#include "pontos_fixture.h"

#include "platform/forms/constants.h"

namespace wd::test {
namespace {

// Every test starts with six cards of C1 that differ in situation or validity, each with the same
// two movements. Expected figures such as 12 rows, 69.5 points and a value of 7 come from that
// setup, so a change to it moves the numbers in many of the tests.
class PontosSaldos : public PontosTest {
protected:
    void SetUp() override
    {
        PontosTest::SetUp();
        configuracao({QStringLiteral("ControlaDataValidade")}, {QStringLiteral("1")});
        cliente(QStringLiteral("C1"));
        cartao(QStringLiteral("C1"), QStringLiteral("0001"));
        cartao(QStringLiteral("C1"), QStringLiteral("0002"), QStringLiteral("BLQ"));       // does not move
        cartao(QStringLiteral("C1"), QStringLiteral("0003"), QStringLiteral("ACT"), QStringLiteral("'2023-01-01'"),
               QStringLiteral("'2024-03-14'"));                                               // expired yesterday
        cartao(QStringLiteral("C1"), QStringLiteral("0004"), QStringLiteral("VER"));       // Movimenta -1
        cartao(QStringLiteral("C1"), QStringLiteral("0005"), QStringLiteral("XXX"));       // no situation row
        cartao(QStringLiteral("C1"), QStringLiteral("0006"), QStringLiteral("ACT"), QStringLiteral("'2024-03-15'"),
               QStringLiteral("'2024-03-15'"));                                               // valid today only
        // Each card gets 100 points earned on a value of 10 and 30.5 spent on 3, which leaves 69.5
        // and 7. The half point is what shows where a total is cut. Six cards make 12 history
        // rows.
        for (const char *numero : {"0001", "0002", "0003", "0004", "0005", "0006"}) {
            const QString n = QString::fromLatin1(numero);
            movimento(QStringLiteral("C1"), n, QStringLiteral("+"), QStringLiteral("100"), QStringLiteral("10"),
                      QStringLiteral("2024-01-10"));
            movimento(QStringLiteral("C1"), n, QStringLiteral("-"), QStringLiteral("30.5"), QStringLiteral("3"),
                      QStringLiteral("2024-02-10"));
        }
    }
    // Kind C and customer C1 are fixed; an empty text leaves a filter out, so saldo("") covers all
    // the customer's cards. valor takes the same arguments for the value balance.
    static Currency saldo(const char *cartao, const char *afecta = "", const char *inicio = "", const char *fim = "")
    {
        return pontos().SaldoPontos_Cliente(QStringLiteral("C"), QStringLiteral("C1"), QString::fromLatin1(cartao),
                                            QString::fromLatin1(afecta), QString::fromLatin1(inicio),
                                            QString::fromLatin1(fim));
    }
    static Currency valor(const char *cartao, const char *afecta = "", const char *inicio = "", const char *fim = "")
    {
        return pontos().SaldoPontos_Valor_Cliente(QStringLiteral("C"), QStringLiteral("C1"),
                                                  QString::fromLatin1(cartao), QString::fromLatin1(afecta),
                                                  QString::fromLatin1(inicio), QString::fromLatin1(fim));
    }
};

TEST_F(PontosSaldos, OnlyUsableCardsCountInThePointsBalanceAndEveryRowInTheValueBalance)
{
    // The cut to whole points comes after the sum: 0001 and 0006 together give 139, where adding
    // two balances already cut would give 138. The value balance ignores the state of the cards,
    // hence 6 × 7 = 42 for the customer and 7 even for a card that is expired or does not move.
    struct Caso {
        const char *cartao;
        const char *pontos;
        const char *valor;
    } casos[] = {
        {"", "139", "42"},     // 0001 and 0006: 2 × 69.5
        {"0001", "69", "7"},   // 69.5 cut to whole points
        {"0002", "0", "7"},    {"0003", "0", "7"}, {"0004", "0", "7"}, {"0005", "0", "7"},
        {"0006", "69", "7"},   {"0009", "0", "0"}, // a card without rows
    };
    for (const Caso &k : casos) {
        EXPECT_EQ(saldo(k.cartao), c(k.pontos)) << k.cartao;
        EXPECT_EQ(valor(k.cartao), c(k.valor)) << k.cartao;
    }
    // Without validity control the expired card moves again.
    exec(QStringLiteral("update PontosConfig set ControlaDataValidade=0"));
    EXPECT_EQ(saldo("0003"), c("69"));
    EXPECT_EQ(saldo(""), c("208"));
}

TEST_F(PontosSaldos, TheFiltersNarrowBothSums)
{
    // Each movement counts with its sign, so "-" alone gives a negative balance. Start and end
    // dates are included: from 2024-01-10 to 2024-02-10 both movements count, while a start of
    // 2024-02-11 leaves nothing.
    struct Caso {
        const char *afecta, *inicio, *fim;
        const char *pontos; // of card 0001
        const char *valor;
    } casos[] = {
        {"+", "", "", "100", "10"},  {"-", "", "", "-30", "-3"}, // -30.5 cut toward zero
        {"", "2024-02-01", "", "-30", "-3"}, {"", "", "2024-01-31", "100", "10"},
        {"", "2024-01-10", "2024-02-10", "69", "7"}, {"", "2024-02-11", "", "0", "0"},
        {" ", "  ", " ", "69", "7"},  // blank filters count for nothing
    };
    for (const Caso &k : casos) {
        EXPECT_EQ(saldo("0001", k.afecta, k.inicio, k.fim), c(k.pontos)) << k.afecta << k.inicio << k.fim;
        EXPECT_EQ(valor("0001", k.afecta, k.inicio, k.fim), c(k.valor)) << k.afecta << k.inicio << k.fim;
    }
    // Another kind of third party or another customer has its own rows.
    EXPECT_EQ(pontos().SaldoPontos_Cliente(QStringLiteral("F"), QStringLiteral("C1"), {}, {}, {}, {}), Currency());
    cliente(QStringLiteral("C2"));
    EXPECT_EQ(pontos().SaldoPontos_Cliente(QStringLiteral("C"), QStringLiteral("C2"), {}, {}, {}, {}), Currency())
        << "a customer without cards";
}

TEST_F(PontosSaldos, ABlankCustomerOrProductGivesZeroWithoutAnyRead)
{
    // A read would open a side connection to this server and report it.
    gServidor() = QStringLiteral("SEM_SERVIDOR");
    // A result of zero would prove little by itself, since SaldoPontos_Cliente also gives 0 when
    // its connection fails; the absence of a prompt at the end is what tells the two apart.
    for (const char *branco : {"", "   "}) {
        const QString b = QString::fromLatin1(branco);
        EXPECT_EQ(pontos().SaldoPontos_Cliente(QStringLiteral("C"), b, {}, {}, {}, {}), Currency());
        EXPECT_EQ(pontos().SaldoPontos_Valor_Cliente(QStringLiteral("C"), b, {}, {}, {}, {}), Currency());
        EXPECT_EQ(pontos().SaldoPontos_Produto(QStringLiteral("C"), b, {}, {}, {}, {}), Currency());
        EXPECT_EQ(pontos().SaldoPontos_Valor_Produto(QStringLiteral("C"), b, {}, {}, {}, {}), Currency());
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(PontosSaldos, ASideConnectionThatDoesNotOpenIsReportedAndCountsForNothing)
{
    gServidor() = QStringLiteral("SEM_SERVIDOR");
    // The third argument lets this one expectation answer each of the three failed openings
    // counted below.
    prompts().expectMessage(QStringLiteral("Falha na Ligação ao Servidor"), forms::vbOK, true);
    // The balance does not pass the failure on: the user sees the message, and the caller gets a 0
    // that looks like a true zero balance.
    EXPECT_EQ(saldo("0001"), Currency());
    // The validity test cannot read: its error goes to the caller, and the
    // history writer that asked writes nothing.
    EXPECT_ANY_THROW(pontos().Controla_Data_Validade(QStringLiteral("C1"), QStringLiteral("0001"), hoje()));
    Currency p = c("5"), v = c("5");
    QString a = QStringLiteral("+");
    EXPECT_ANY_THROW(pontos().LancaHistoricoPontos(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("FAC"),
                                                   QStringLiteral("1"), hoje(), 0, p, a, v, nullptr));
    // One record each from the balance, the validity test and the writer; the 12 rows of the setup
    // stay as they were.
    EXPECT_EQ(prompts().records().size(), 3);
    for (const auto &r : prompts().records())
        EXPECT_EQ(r.title, QStringLiteral("Ligação à Base de Dados (SEM_SERVIDOR) -> Abrir Ligação"));
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 12);
}

TEST_F(PontosSaldos, AProductsBalancesCoverEveryCustomer)
{
    // For P1 of kind C the rows add up to 12.5 + 4.25 - 2 = 14.75 points and 50 + 20 - 8 = 62 in
    // value. The two rows of 99 belong to another product and another kind, so either filter
    // failing would show at once.
    exec(QStringLiteral("insert into PontosHistoricoProdutos (CliFor,Terceiro,NumCartao,Tipo,Numero,Data,Afecta,"
                        "Produto,ValorIncid,Pontos) values "
                        "('C','C1','0001','FAC','1','2024-01-10','+','P1',50,12.5),"
                        "('C','C2','0007','FAC','2','2024-01-11','+','P1',20,4.25),"
                        "('C','C2','0007','FAC','3','2024-02-11','-','P1',8,2),"
                        "('C','C2','0007','FAC','3','2024-02-11','+','P2',99,99),"
                        "('F','C2','0007','FAC','4','2024-02-11','+','P1',99,99)"));
    // No card 0007 is set up in this class, and its lines count all the same: a product's balance
    // does not ask whether the card is usable, as a customer's points balance does. Its points are
    // 4.25 - 2 = 2.25, cut to 2; "+" alone for all cards is 16.75, cut to 16.
    struct Caso {
        const char *cartao, *afecta, *inicio;
        const char *pontos, *valor;
    } casos[] = {
        {"", "", "", "14", "62"}, // 14.75 cut
        {"0007", "", "", "2", "12"},
        {"", "+", "", "16", "70"},
        {"", "-", "", "-2", "-8"},
        {"", "", "2024-01-11", "2", "12"},
    };
    for (const Caso &k : casos) {
        EXPECT_EQ(pontos().SaldoPontos_Produto(QStringLiteral("C"), QStringLiteral("P1"), QString::fromLatin1(k.cartao),
                                               QString::fromLatin1(k.afecta), QString::fromLatin1(k.inicio), {}),
                  c(k.pontos))
            << k.cartao << k.afecta << k.inicio;
        EXPECT_EQ(pontos().SaldoPontos_Valor_Produto(QStringLiteral("C"), QStringLiteral("P1"),
                                                     QString::fromLatin1(k.cartao), QString::fromLatin1(k.afecta),
                                                     QString::fromLatin1(k.inicio), {}),
                  c(k.valor))
            << k.cartao << k.afecta << k.inicio;
    }
}

TEST_F(PontosSaldos, ACardsBalanceMovesToTheNewCardAsTwoRowsDatedToday)
{
    cartao(QStringLiteral("C1"), QStringLiteral("0010"));
    // This earning must carry another date than today, or the query below would return it as a
    // third row; the default date of movimento meets this.
    movimento(QStringLiteral("C1"), QStringLiteral("0010"), QStringLiteral("+"), QStringLiteral("40"),
              QStringLiteral("4"));
    cartao(QStringLiteral("C1"), QStringLiteral("0011"));
    EXPECT_TRUE(pontos().SaldarPontos_Cartoes(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("0010"),
                                              QStringLiteral("0011")));
    // The old card is emptied with a "-" and the new one credited with a "+" of the same 40 points
    // and value of 4. Both are manual rows without type or number, so the rule that records a
    // document once does not stand in the way of another transfer on the same day.
    EXPECT_EQ(rows(QStringLiteral("select NumCartao,Tipo,Numero,Data,Afecta,Pontos,ValorIncid,LancManual from "
                                  "PontosHistorico where NumCartao in ('0010','0011') and Data=") + q(hoje())
                   + QStringLiteral(" order by NumRegisto")),
              (QList<QStringList>{{"0010", "", "", "2024-03-15", "-", "40", "4", "1"},
                                  {"0011", "", "", "2024-03-15", "+", "40", "4", "1"}}));
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("0010")), Currency());
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("0011")), c("40"));
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    // Nothing left to move: nothing written.
    EXPECT_FALSE(pontos().SaldarPontos_Cartoes(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("0010"),
                                               QStringLiteral("0011")));
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 12 + 1 + 2);
}

TEST_F(PontosSaldos, ATransferThatCannotWriteBothRowsWritesNeither)
{
    cartao(QStringLiteral("C1"), QStringLiteral("0012"), QStringLiteral("ACT"), QStringLiteral("'2020-01-01'"),
           QStringLiteral("'2020-12-31'"));
    const int antes = contagem(QStringLiteral("PontosHistorico"));
    // The first two cases end silently because the old card has no balance to move today. In the
    // other two there is a balance, and it is the new card's row that is refused, with the history
    // writer's own message.
    struct Caso {
        const char *antigo, *novo;
        const char *mensagem;
    } casos[] = {
        {"0002", "0001", ""},                         // the old card does not move: no balance
        {"0003", "0001", ""},                         // expired: no balance today
        {"0001", "0012", "Cartão Expirado!"},         // the new card is expired
        {"0001", "  ", "Não foram Lançados Pontos"},  // no new card
    };
    for (const Caso &k : casos) {
        if (*k.mensagem)
            prompts().expectMessage(QString::fromUtf8(k.mensagem), forms::vbOK);
        EXPECT_FALSE(pontos().SaldarPontos_Cartoes(QStringLiteral("C"), QStringLiteral("C1"),
                                                   QString::fromLatin1(k.antigo), QString::fromLatin1(k.novo)))
            << k.antigo << " " << k.novo;
        EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), antes) << k.antigo << " " << k.novo;
        EXPECT_FALSE(gEmTransaccao());
    }
    // Inside the caller's transaction a refusal leaves that transaction open.
    gConnEmpresa().BeginTrans();
    gEmTransaccao() = true;
    prompts().expectMessage(QStringLiteral("Cartão Expirado!"), forms::vbOK);
    EXPECT_FALSE(pontos().SaldarPontos_Cartoes(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("0001"),
                                               QStringLiteral("0012")));
    EXPECT_TRUE(gEmTransaccao());
    EXPECT_TRUE(gConnEmpresa().inTransaction());
    exec(QStringLiteral("insert into PontosCreditos (Terceiro) values ('depois')"));
    gConnEmpresa().CommitTrans();
    gEmTransaccao() = false;
    // The caller has committed, so a "-" row left behind for card 0001 would now be permanent. The
    // unchanged count shows that a refusal leaves no half transfer in the caller's transaction.
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), antes);
    EXPECT_EQ(contagem(QStringLiteral("PontosCreditos")), 1) << "the caller's later write is its own";
}

TEST_F(PontosSaldos, ATransferWhoseSecondRowFailsLeavesNeither)
{
    cartao(QStringLiteral("C1"), QStringLiteral("0010"));
    movimento(QStringLiteral("C1"), QStringLiteral("0010"), QStringLiteral("+"), QStringLiteral("40"),
              QStringLiteral("4"));
    const int antes = contagem(QStringLiteral("PontosHistorico"));
    // A card number wider than its column: the second row cannot be written.
    const QString largo = QStringLiteral("1234567890123456789012345");
    // No card row exists for this number, so the validity check lets it through and the failure
    // comes from the insert itself. In a transaction of its own the method catches the error,
    // rolls back and returns false.
    EXPECT_FALSE(pontos().SaldarPontos_Cartoes(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("0010"), largo));
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), antes);
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    // In the caller's transaction the first row is already there: the error
    // goes to the caller, whose handling rolls the whole back.
    gConnEmpresa().BeginTrans();
    gEmTransaccao() = true;
    // The same failure now has to throw: rolling back here would take the caller's earlier work
    // with it, and a plain false could lead the caller to commit the "-" row already written.
    EXPECT_ANY_THROW(
        pontos().SaldarPontos_Cartoes(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("0010"), largo));
    EXPECT_TRUE(gEmTransaccao());
    gConnEmpresa().RollbackTrans();
    gEmTransaccao() = false;
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), antes);
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("0010")), c("40"));
}

TEST_F(PontosSaldos, DeletionFiltersTheMovementsAndTheirProductLines)
{
    // Starting from an empty table leaves three movements and two product lines, the 5 dates that
    // datas collects from both tables. The manual movement of 2023-12-31 has no line.
    exec(QStringLiteral("delete from PontosHistorico"));
    movimento(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("+"), QStringLiteral("5"),
              QStringLiteral("5"), QStringLiteral("2023-05-01"), QStringLiteral("FAC"), QStringLiteral("1"));
    movimento(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("-"), QStringLiteral("1"),
              QStringLiteral("1"), QStringLiteral("2023-12-31"));  // manual
    movimento(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("+"), QStringLiteral("5"),
              QStringLiteral("5"), QStringLiteral("2024-01-02"), QStringLiteral("FAC"), QStringLiteral("2"));
    exec(QStringLiteral("insert into PontosHistoricoProdutos (CliFor,Terceiro,NumCartao,Tipo,Numero,Data,Afecta,"
                        "Produto,ValorIncid,Pontos) values ('C','C1','0001','FAC','1','2023-05-01','+','P1',5,5),"
                        "('C','C1','0001','FAC','2','2024-01-02','+','P1',5,5)"));
    const auto apaga = [](const char *data, const char *ano, const char *numero = "", const char *cliente = "C1") {
        return pontos().EliminarHistoricoPontos_bln(QStringLiteral("C"), QString::fromLatin1(cliente), {}, {},
                                                    QString::fromLatin1(numero), QString::fromLatin1(data),
                                                    QString::fromLatin1(ano), gConnEmpresa());
    };
    const auto datas = [] {
        return rows(QStringLiteral("select Data from PontosHistorico order by Data"))
               + rows(QStringLiteral("select Data from PontosHistoricoProdutos order by Data"));
    };
    // A date and a year: the date alone filters.
    EXPECT_FALSE(apaga("2023-06-01", "2023"));
    EXPECT_EQ(datas().size(), 5);
    EXPECT_FALSE(apaga("", "2023", "", "C9")) << "no match";
    // A call whose filters are all empty or blank returns false and deletes nothing; without this
    // rule it would clear both tables.
    EXPECT_FALSE(pontos().EliminarHistoricoPontos_bln({}, {}, {}, {}, {}, {}, {}, gConnEmpresa()))
        << "no filter deletes nothing";
    EXPECT_FALSE(pontos().EliminarHistoricoPontos_bln(QStringLiteral(" "), {}, {}, {}, {}, QStringLiteral("  "),
                                                      QStringLiteral(" "), gConnEmpresa()));
    EXPECT_EQ(datas().size(), 5);
    // The year alone: both tables' 2023 rows, the manual movement's included.
    EXPECT_TRUE(apaga("", "2023"));
    EXPECT_EQ(datas(), (QList<QStringList>{{"2024-01-02"}, {"2024-01-02"}}));
    EXPECT_FALSE(gEmTransaccao());
    // Here the year contradicts the date, and the row dated 2024-01-02 goes all the same, with its
    // product line. If both filters applied, nothing would match.
    EXPECT_TRUE(apaga("2024-01-02", "2023", "2"));
    EXPECT_TRUE(datas().isEmpty());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
}

TEST_F(PontosSaldos, DeletionInsideTheCallersTransactionIsTheCallers)
{
    // The transaction is opened on a second connection and gEmTransaccao is not raised, so the
    // method must go by the state of the connection it is given. It returns true, since rows were
    // deleted, but leaves commit or rollback to the caller.
    ado::Connection outra;
    outra.Open(connectionText());
    outra.BeginTrans();
    EXPECT_TRUE(pontos().EliminarHistoricoPontos_bln(QStringLiteral("C"), QStringLiteral("C1"), {}, {}, {}, {}, {},
                                                     outra));
    EXPECT_TRUE(outra.inTransaction());
    outra.RollbackTrans();
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 12);
    // On a connection of its own, a transaction of its own.
    EXPECT_TRUE(pontos().EliminarHistoricoPontos_bln(QStringLiteral("C"), QStringLiteral("C1"), {}, {}, {}, {}, {},
                                                     outra));
    // With no transaction open beforehand the method begins one and commits it; the connection
    // comes back with none.
    EXPECT_FALSE(outra.inTransaction());
    EXPECT_EQ(contagem(QStringLiteral("PontosHistorico")), 0);
    outra.Close();
    const int creditos = contagem(QStringLiteral("PontosCreditos"));
    // Card 0003 is past its last day, but the history is empty by now; the call returns an empty
    // list and adds no row to PontosCreditos.
    EXPECT_TRUE(pontos().SaldarCartoesExpirados().isEmpty());
    EXPECT_EQ(contagem(QStringLiteral("PontosCreditos")), creditos);
}

} // namespace
} // namespace wd::test
