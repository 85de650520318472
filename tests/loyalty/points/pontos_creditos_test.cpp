// Points converted into credit: the credit row and the points' debit as one,
// only from points the card holds, and the customer's credit balance.

#include "pontos_fixture.h"

#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "support/test_child.h"

#include <QScopeGuard>

#include <iostream>
#include <string>

namespace {

// Prints each message box of a child and answers OK.
class MensagensImpressas : public wd::forms::PromptAnswerer {
public:
    // Standard output is the child's only report to the parent test, which counts these "mensagem"
    // lines; std::endl flushes each one at once.
    int answerMessage(const wd::forms::Prompt &prompt) override
    {
        std::cout << "mensagem " << prompt.text.toStdString() << std::endl;
        return wd::forms::vbOK;
    }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        std::cout << "janela " << prompt.text.toStdString() << std::endl;
        // A prompt may come without a window object, so the pointer is tested before closing.
        if (prompt.window)
            prompt.window->close();
    }
};

} // namespace

// A workstation on the test's company folder: once "vai" comes, converts 75
// points of card 0001 of C1 into 7.50 of credit and prints "convertido" or
// "recusado".
WD_TEST_CHILD(ConversaoPontos)
{
    // One name ties three places together: the engine's registration, the session's server and the
    // Data Source of the connection string below. They must stay equal for the connection to reach
    // the folder taken from the environment.
    const QString servidor = QStringLiteral("WDTESTE");
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{servidor, qEnvironmentVariable("WD_TEST_PONTOS_PASTA")}});
    wd::ado::Engines::registerEngine(servidor, engine);
    MensagensImpressas mensagens;
    wd::forms::PromptService::instance().setAnswerer(&mensagens);
    // Declared after `mensagens`, so it runs first on every return, 3 and 4 included: the prompt
    // service lets go of the answerer before that local object is destroyed.
    const auto fim = qScopeGuard([&servidor] {
        wd::forms::PromptService::instance().setAnswerer(nullptr);
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(servidor);
    });
    wd::resetSessionState();
    wd::gServidor() = servidor;
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("teste");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("02");
    wd::ui::setControlsToday([] { return QDate(2024, 3, 15); });
    try {
        wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;"
                                               "User ID=sa;Password=teste"));
        // The parent waits for this word before it sends "vai". The leading newline puts the word
        // at the start of a line, whatever was printed before it.
        std::cout << "\npronto" << std::endl;
        std::string linha;
        // End of input or any other word ends the child with code 3, before anything is converted.
        if (!std::getline(std::cin, linha) || linha != "vai")
            return 3;
        // Both amounts are named variables because the conversion can write back into them. At 10
        // points for 1.00, 75 points are worth 7.50.
        wd::Currency pontos = wd::Currency::fromInt(75), credito = *wd::Currency::parse(QStringLiteral("7.5"));
        const bool ok = wd::loyalty::gPontos().LancaConvertePontosToCredito(
            true, QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("2024-03-15"), QStringLiteral("NC"),
            QStringLiteral("00000001"), QStringLiteral("0001"), pontos, credito, QStringLiteral("+"), QString());
        // A refusal is a normal outcome and still exits with 0; only an exception gives 4. The
        // parent can so tell a refused conversion from a broken run.
        std::cout << (ok ? "convertido" : "recusado") << std::endl;
    } catch (const std::exception &e) {
        std::cout << "erro " << e.what() << std::endl;
        return 4;
    }
    return 0;
}

namespace wd::test {
namespace {

// Each test starts with customer C1 and one card holding 100 points worth 10.00. The tests convert
// through `converte`, then read both tables back: `creditos` for the credit rows and `debitos` for
// the points taken off.
class PontosCreditos : public PontosTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first: the rows below need its company session and the card
        // situation ACT it inserts.
        PontosTest::SetUp();
        // 10 points for every 1.00 both ways; card 0001 holds 100 points.
        cliente(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
                QStringLiteral("10"));
        cartao(QStringLiteral("C1"), QStringLiteral("0001"));
        movimento(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("+"), QStringLiteral("100"),
                  QStringLiteral("10"));
    }
    // Converts for C1's card 0001 unless told otherwise. The amounts are copied into locals, so
    // whatever the conversion writes back is lost here; a test that checks the write-backs has to
    // call the method itself.
    static bool converte(const char *quantos, const char *credito, bool comHistorico = true,
                         const QString &cliente = QStringLiteral("C1"), const QString &cartao = QStringLiteral("0001"))
    {
        Currency p = c(quantos), k = c(credito);
        return pontos().LancaConvertePontosToCredito(comHistorico, QStringLiteral("C"), cliente,
                                                     QStringLiteral("2024-03-15"), QStringLiteral("NC"),
                                                     QStringLiteral("00000009"), cartao, p, k, QStringLiteral("+"),
                                                     QStringLiteral("conv-1"));
    }
    static QList<QStringList> creditos()
    {
        return rows(QStringLiteral("select CliFor,Terceiro,Data,Tipo,Numero,NumCartao,Pontos,Credito,Afecta,Identifica,"
                                   "Utilizador from PontosCreditos order by NumRegisto"));
    }
    // Filtering on '-' leaves out the 100 points entered by the set-up, so the size of this list
    // is the number of debits made by the test.
    static QList<QStringList> debitos()
    {
        return rows(QStringLiteral("select Terceiro,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,Pontos,LancManual,"
                                   "Observa,Identifica from PontosHistorico where Afecta='-' order by NumRegisto"));
    }
};

TEST_F(PontosCreditos, AConversionWritesTheCreditAndThePointsDebitTogether)
{
    // A negative amount and the unknown kind "X" show what is normalised: the credit row keeps -30
    // but stores the kind as "C", while the history takes 30 with the sign in Afecta.
    Currency p = c("-30"), k = c("0");
    EXPECT_TRUE(pontos().LancaConvertePontosToCredito(true, QStringLiteral("X"), QStringLiteral("C1"),
                                                      QStringLiteral("2024-03-15"), QStringLiteral("NC"),
                                                      QStringLiteral("00000009"), QStringLiteral("0001"), p, k,
                                                      QStringLiteral("+"), QStringLiteral("conv-1")));
    // The history writer's write-backs reach the caller; the credit row has
    // the amounts as given.
    EXPECT_EQ(p, c("30"));
    EXPECT_EQ(k, c("0"));
    EXPECT_EQ(creditos(), (QList<QStringList>{{"C", "C1", "2024-03-15", "NC", "00000009", "0001", "-30", "0", "+",
                                               "conv-1", "01"}}));
    // The debit is a manual movement with empty Tipo and Numero, although the call gave NC and
    // 00000009. The two rows are matched by the shared Identifica, "conv-1".
    EXPECT_EQ(debitos(), (QList<QStringList>{{"C1", "0001", "", "", "2024-03-15", "-", "0", "30", "1",
                                              "Conversão de Pontos em Crédito", "conv-1"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from PontosCreditos where DataSys is null")),
              (QList<QStringList>{{"0"}}));
    // 100 - 30 = 70: the negative input still takes points off the card.
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("0001")), c("70"));
    // The session's flag and the connection's own state are separate, and both must be back to "no
    // transaction" after the conversion.
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    // The debit's value is the credit: a manual movement without one gets its points' worth.
    EXPECT_TRUE(converte("20", "0"));
    // Second debit, column ValorIncid: 20 points at 10 for 1.00 give 2. QList::value returns an
    // empty default for a missing row, so the check fails instead of reading out of range.
    EXPECT_EQ(debitos().value(1).value(6), QStringLiteral("2"));
}

TEST_F(PontosCreditos, WithoutTheHistoryOnlyTheCreditRowIsWritten)
{
    // 500 points are five times what the card holds, yet they pass because no points are taken
    // off.
    EXPECT_TRUE(converte("500", "50", false)) << "no balance test without the points' debit";
    EXPECT_EQ(creditos().size(), 1);
    EXPECT_TRUE(debitos().isEmpty());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
}

TEST_F(PontosCreditos, PointsAboveTheCardsBalanceAreRefusedWithNothingWritten)
{
    // The limit is inclusive: 100.5 and 101 are refused against a balance of 100, and exactly 100
    // is accepted. Card 0009 has no movements, so even 10 is too much. The accepted case stands
    // last because it uses up the balance the others are measured against.
    struct Caso {
        const char *pontos;
        const char *cartao;
        bool aceite;
    } casos[] = {{"100.5", "0001", false}, {"101", "0001", false}, {"10", "0009", false}, {"100", "0001", true}};
    for (const Caso &k : casos) {
        if (!k.aceite)
            prompts().expectMessage(QStringLiteral("Não tem Pontos Disponíveis para Descontar"), forms::vbOK);
        EXPECT_EQ(converte(k.pontos, "1", true, QStringLiteral("C1"), QString::fromLatin1(k.cartao)), k.aceite)
            << k.pontos << " " << k.cartao;
        EXPECT_FALSE(gEmTransaccao());
    }
    // The one row in each table comes from the accepted case; the three refusals left none.
    EXPECT_EQ(creditos().size(), 1);
    EXPECT_EQ(debitos().size(), 1);
    for (const auto &r : prompts().records())
        EXPECT_EQ(r.style, forms::vbCritical);
}

// Without its lock row no other workstation would wait: the conversion is
// refused whole, with the reason.
TEST_F(PontosCreditos, WithoutTheLockRowNothingIsConverted)
{
    // The set-up's database has this row; removing it makes the conversion fail by exception
    // rather than by returning false.
    exec(QStringLiteral("delete from LockCli"));
    QString motivo;
    try {
        converte("30", "3");
    } catch (const wd::RtError &e) {
        motivo = e.description();
    }
    // If nothing was thrown, `motivo` is still empty and this comparison fails, so the try block
    // needs no failure of its own.
    EXPECT_EQ(motivo, QStringLiteral("A tabela de bloqueio LockCli não tem o seu registo."));
    EXPECT_TRUE(creditos().isEmpty());
    EXPECT_TRUE(debitos().isEmpty());
    // The exception must not leave a transaction open or the flag set, or later writers would take
    // themselves to be inside a caller's transaction.
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_FALSE(gConnEmpresa().inTransaction());
}

TEST_F(PontosCreditos, InsideTheCallersTransactionItNeitherBeginsNorCommits)
{
    // A caller's transaction is both things together: the one begun on the connection and the flag
    // that tells the points code about it.
    gConnEmpresa().BeginTrans();
    gEmTransaccao() = true;
    EXPECT_TRUE(converte("40", "4"));
    EXPECT_TRUE(gEmTransaccao());
    EXPECT_TRUE(gConnEmpresa().inTransaction());
    // A refused debit: its message, nothing of it written, the caller's
    // transaction still open.
    prompts().expectMessage(QStringLiteral("Não foi possível Registar no Histórico de Pontos"), forms::vbOK);
    // SEMCLIENTE has no customer row. The message expected is the history writer's, not the one
    // for too few points.
    EXPECT_FALSE(converte("10", "1", true, QStringLiteral("SEMCLIENTE")));
    EXPECT_TRUE(gEmTransaccao());
    EXPECT_TRUE(gConnEmpresa().inTransaction());
    // Still the single pair from the 40 points: the refusal neither added a row nor undid the
    // earlier conversion.
    EXPECT_EQ(creditos().size(), 1);
    EXPECT_EQ(debitos().size(), 1);
    // ASSERT stops the test here, since `at(0)` on an empty list would be out of range.
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().at(0).style, forms::vbExclamation);
    // Emptying both tables by the caller's rollback proves that the accepted conversion had not
    // been committed on its own.
    gConnEmpresa().RollbackTrans();
    gEmTransaccao() = false;
    EXPECT_TRUE(creditos().isEmpty());
    EXPECT_TRUE(debitos().isEmpty());
}

TEST_F(PontosCreditos, AnExpiredCardConvertsNothing)
{
    configuracao({QStringLiteral("ControlaDataValidade")}, {QStringLiteral("1")});
    // The validity ends on the 14th, one day before the fixed today and the conversion's date. The
    // card still has its 100 points, so only the date can refuse it.
    exec(QStringLiteral("update PontosCartoes set DataValidadeFinal='2024-03-14'"));
    // Two messages are due for one refusal: the reason, then the conversion's own report that the
    // history was not written.
    prompts().expectMessage(QStringLiteral("Cartão Expirado!"), forms::vbOK);
    prompts().expectMessage(QStringLiteral("Não foi possível Registar no Histórico de Pontos"), forms::vbOK);
    EXPECT_FALSE(converte("10", "1"));
    EXPECT_TRUE(creditos().isEmpty());
    EXPECT_TRUE(debitos().isEmpty());
}

TEST_F(PontosCreditos, TheCreditBalanceIsThePlusRowsLessTheMinusRows)
{
    // C1 has 50 - 30 = 20 on card 0001 and 20 on card 0002, 40 in all. The 99s belong to another
    // customer and to kind 'F', and the 0.0001 has an Afecta that is neither sign; any of them
    // leaking in would change a total.
    exec(QStringLiteral("insert into PontosCreditos (CliFor,Terceiro,Data,NumCartao,Credito,Afecta) values "
                        "('C','C1','2024-01-01','0001',50,'+'),('C','C1','2024-02-01','0002',20,'+'),"
                        "('C','C1','2024-03-01','0001',30,'-'),('C','C2','2024-03-01','0001',99,'+'),"
                        "('F','C1','2024-03-01','0001',99,'+'),('C','C1','2024-03-01','0001',0.0001,'?')"));
    // An empty or blank card means all cards. The extra condition is SQL beginning with " and";
    // from February on it leaves 20 - 30 = -10, so a balance may be negative. C3 has no rows and
    // gives 0.
    struct Caso {
        const char *cliente, *cartao, *adicional, *saldo;
    } casos[] = {
        {"C1", "", "", "40"},     {"C1", "0001", "", "20"},  {"C1", "  ", "", "40"},
        {"C1", "0002", "", "20"}, {"C1", "", " and Data>='2024-02-01'", "-10"},
        {"C3", "", "", "0"},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(pontos().ValorCredito_cur(QStringLiteral("C"), QString::fromLatin1(k.cliente),
                                            QString::fromLatin1(k.cartao), QString::fromLatin1(k.adicional)),
                  c(k.saldo))
            << k.cliente << " " << k.cartao << k.adicional;
}

TEST_F(PontosCreditos, TwoWorkstationsConvertingOneBalanceAtOnceConvertItOnce)
{
    // Both children open this test's own company folder, so they compete for the same card.
    const QHash<QString, QString> ambiente{{QStringLiteral("WD_TEST_PONTOS_PASTA"), tempPath()}};
    TestChild a(QStringLiteral("ConversaoPontos"), ambiente);
    TestChild b(QStringLiteral("ConversaoPontos"), ambiente);
    // Both must be connected and waiting before either gets "vai"; otherwise one could finish
    // while the other is still starting, and nothing would compete.
    ASSERT_TRUE(a.waitFor("pronto", 60000)) << a.output().toStdString();
    ASSERT_TRUE(b.waitFor("pronto", 60000)) << b.output().toStdString();
    a.send("vai");
    b.send("vai");
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(a.exitCode(), 0) << a.output().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.output().toStdString();
    const QByteArray saidas = a.output() + b.output();
    // The newline in the pattern matches the word only at the start of a line. Two conversions
    // would need 150 of the 100 points, so one has to lose.
    EXPECT_EQ(saidas.count("\nconvertido"), 1) << saidas.toStdString();
    EXPECT_EQ(saidas.count("\nrecusado"), 1) << saidas.toStdString();
    // The loser must be refused for lack of points, which means it read the balance after the
    // winner's debit.
    EXPECT_EQ(saidas.count("mensagem Não tem Pontos Disponíveis para Descontar"), 1) << saidas.toStdString();
    EXPECT_EQ(creditos().size(), 1);
    EXPECT_EQ(debitos().size(), 1);
    // 100 - 75 = 25; a second debit would have given -50.
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("0001")), c("25"));
}

} // namespace
} // namespace wd::test
