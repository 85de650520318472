/*
 * Saves occurrences through GravaOcorrencia against a real database and compares the outcome, the
 * prompts shown and the rows left behind. Requests start from pedidoCompleto or pedidoConcluido;
 * ledger rows are put in first, since a product can leave a pole only if the ledger shows it
 * there. Expected prompts must be queued before the save that raises them. An unsuccessful save is
 * a failed check, a refusal of a movement or a failure, and each must leave the tables as they
 * were and no transaction open.
 */
#include "ocorrencia_gravacao_fixture.h"

#include "platform/forms/constants.h"
#include "platform/app_info.h"

#include <QScopeGuard>

#include <functional>
#include <stdexcept>

namespace ocorrencia_gravacao_test {

using namespace wd;
using namespace wd::test;
using service::FalhaVerificacao;
using service::PedidoOcorrencia;
using service::ResultadoGravacao;
namespace Aluguer = wd::service::Aluguer;

using OcorrenciaGravacao = OcorrenciaGravacaoTest;

// One request is carried through the whole table and each case only adds to what the earlier ones
// filled in, so the rows must stay in the order of the checks and none can run alone.
TEST_F(OcorrenciaGravacao, TheChecksStopTheSaveInTheirOrderWithTheirTexts)
{
    // Each case is the least set of entries that passes every earlier check.
    struct Caso {
        const char *mensagem;
        FalhaVerificacao falha;
        // Changes the shared request in place; whatever it does not touch stays as the case before
        // left it.
        std::function<void(Aluguer::DadosOcorrencia &)> preenche;
    };
    // Entries made only of spaces count as missing: the client, the occurrence and the conclusion
    // hour are each tried that way.
    const Caso casos[] = {
        {"Não definiu o Cliente!", FalhaVerificacao::Cliente, [](Aluguer::DadosOcorrencia &d) { d.cliente = "   "; }},
        {"Não definiu o Contrato!", FalhaVerificacao::Contrato,
         [](Aluguer::DadosOcorrencia &d) { d.cliente = "C1"; }},
        {"Não definiu o Pólo do cliente!", FalhaVerificacao::PoloCliente,
         [](Aluguer::DadosOcorrencia &d) { d.numContrato = "CT1"; }},
        {"Não definiu o Técnico(pólo)!", FalhaVerificacao::PoloTecnico,
         [](Aluguer::DadosOcorrencia &d) {
             d.polo = kPoloCliente;
             d.tecnico = "T1"; // a technician without his pole fails on the pole
         }},
        {"Não definiu o Técnico!", FalhaVerificacao::Tecnico,
         [](Aluguer::DadosOcorrencia &d) {
             // T1 is left over from the case before and must go, or the technician check would
             // pass and the save would stop at the occurrence instead.
             d.tecnico.clear();
             d.poloIntervencao = kPoloTecnico;
         }},
        {"Não definiu a Ocorrência!", FalhaVerificacao::Ocorrencia,
         [](Aluguer::DadosOcorrencia &d) {
             d.tecnico = "T1";
             d.ocorrencia = " ";
             d.horaConclusao = "17:30"; // an hour alone asks for nothing more
         }},
        {"Não definiu a hora de conclusão!", FalhaVerificacao::HoraConclusao,
         [](Aluguer::DadosOcorrencia &d) {
             // The intervention is still empty here as well, so getting the message about the hour
             // proves that the hour is checked before it.
             d.ocorrencia = "OC1";
             d.dataConclusao = "2024-03-05";
             d.horaConclusao = "  ";
         }},
        {"Não definiu a Intervenção!", FalhaVerificacao::Intervencao,
         [](Aluguer::DadosOcorrencia &d) { d.horaConclusao = "17:30"; }},
    };

    // A product is checked from the start, so a save that slipped past a failed check would have
    // ledger work to do, not just an occurrence to write.
    PedidoOcorrencia p;
    p.dados.dataRegisto = QStringLiteral("2024-03-05");
    p.dados.horaRegisto = QStringLiteral("09:00");
    p.produtosRetirados << QStringLiteral("A");
    for (const Caso &caso : casos) {
        const QString mensagem = QString::fromUtf8(caso.mensagem);
        SCOPED_TRACE(mensagem.toStdString());
        caso.preenche(p.dados);
        // The check is called alone and then through the save, which must give the same verdict.
        EXPECT_EQ(service::VerificaOcorrencia(p).falha, caso.falha);
        EXPECT_EQ(service::VerificaOcorrencia(p).mensagem, mensagem);
        // The records pile up over the loop; clearing them lets the count below speak for this
        // case alone.
        prompts().clear();
        prompts().expectMessage(mensagem, forms::vbOK);
        const service::Gravacao g = grava(p);
        EXPECT_EQ(g.resultado, ResultadoGravacao::VerificacaoFalhou);
        EXPECT_EQ(g.falha, caso.falha);
        // A failed check comes back without a process number.
        EXPECT_TRUE(g.numProcesso.isEmpty());
        ASSERT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(prompts().records().front().title, appName());
        EXPECT_EQ(prompts().records().front().style, forms::vbOKOnly | forms::vbExclamation);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_EQ(contagem(QStringLiteral("MovOcorrencias")), 0);
        EXPECT_EQ(contagem(QStringLiteral("MovAluguerProdutos")), 0);
        EXPECT_FALSE(gEmTransaccao());
    }

    // The intervention named, every check passes.
    p.dados.intervencao = QStringLiteral("IN1");
    // Only the check is called from here on, so the completed request is not written.
    EXPECT_EQ(service::VerificaOcorrencia(p).falha, FalhaVerificacao::Nenhuma);
    EXPECT_TRUE(service::VerificaOcorrencia(p).mensagem.isEmpty());
    p.dados.dataConclusao.clear();
    p.dados.horaConclusao.clear();
    p.dados.intervencao.clear();
    EXPECT_EQ(service::VerificaOcorrencia(p).falha, FalhaVerificacao::Nenhuma)
        << "hour and intervention are asked for only with a conclusion date";
}

TEST_F(OcorrenciaGravacao, WithoutCheckedProductsOnlyTheOccurrenceIsWritten)
{
    const service::Gravacao g = grava(pedidoCompleto());
    EXPECT_EQ(g.resultado, ResultadoGravacao::Gravada);
    // The table is empty, so numbering starts at 1, padded with zeros to ten digits.
    EXPECT_EQ(g.numProcesso, QStringLiteral("0000000001"));
    // The last column is the user: pedidoCompleto sets none, so "01" has to come from the save
    // itself. The two empty texts before it are the conclusion date and the number complained
    // about.
    EXPECT_EQ(rows(QStringLiteral("select NumProcesso,DataRegisto,HoraRegisto,Cliente,NumContrato,Polo,Tecnico,"
                                  "PoloIntervencao,Ocorrencia,Responsavel,Observacao,DataConclusao,"
                                  "NumProcessoReclamado,Utilizador from MovOcorrencias")),
              (QList<QStringList>{{"0000000001", "2024-03-05", "09:00", "C1", "CT1", kPoloCliente, "T1", kPoloTecnico,
                                   "OC1", "Sr. Silva", QString::fromUtf8("Não liga"), "", "", "01"}}));
    EXPECT_EQ(contagem(QStringLiteral("MovAluguerProdutos")), 0);
    EXPECT_EQ(rows(QStringLiteral("select Tmp from LockServico")), (QList<QStringList>{{"1"}})) << "the lock was taken";
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(OcorrenciaGravacao, AConcludedSaveWithoutProductsReleasesTheOccurrencesEarlierMovementsOnly)
{
    // Puts one A at the customer's pole; without it the removal would be refused.
    movimento(QStringLiteral("E+"), QStringLiteral("A"), kPoloCliente);
    PedidoOcorrencia primeira = pedidoCompleto();
    primeira.produtosRetirados << QStringLiteral("A");
    ASSERT_EQ(grava(primeira).numProcesso, QStringLiteral("0000000001"));
    // Another pending occurrence, which this one's conclusion leaves pending.
    movimento(QStringLiteral("E+"), QStringLiteral("B"), kPoloTecnico);
    PedidoOcorrencia outra = pedidoCompleto();
    outra.produtosInstalados << QStringLiteral("B");
    ASSERT_EQ(grava(outra).numProcesso, QStringLiteral("0000000002"));

    PedidoOcorrencia conclusao = pedidoConcluido();
    // A request with a number rewrites that occurrence instead of drawing a new one, which is why
    // the count below stays at 2 and no 0000000003 appears.
    conclusao.numProcesso = QStringLiteral("0000000001");
    const service::Gravacao g = grava(conclusao);
    EXPECT_EQ(g.resultado, ResultadoGravacao::Gravada);
    EXPECT_EQ(g.numProcesso, QStringLiteral("0000000001"));
    EXPECT_EQ(contagem(QStringLiteral("MovOcorrencias")), 2);
    EXPECT_EQ(rows(QStringLiteral("select DataConclusao,HoraConclusao,Intervencao from MovOcorrencias "
                                  "where NumProcesso='0000000001'")),
              (QList<QStringList>{{"2024-03-05", "17:30", "IN1"}}));
    const QList<QStringList> daPrimeira = movimentosDe(QStringLiteral("0000000001"));
    // The two rows are the exit from 00003 and the entry at 00001 that the first save wrote. Field
    // 5 of movimentosDe is the state: "P" while pending, empty once released.
    ASSERT_EQ(daPrimeira.size(), 2) << "no new movement";
    for (const QStringList &m : daPrimeira)
        EXPECT_EQ(m.value(5), QString()) << m.join(QLatin1Char(' ')).toStdString();
    // These rows would have lost their "P" too if the release were not limited to the number being
    // concluded.
    for (const QStringList &m : movimentosDe(QStringLiteral("0000000002")))
        EXPECT_EQ(m.value(5), QStringLiteral("P"));
}

// Each moved product gives a pair of rows: an exit, sign -1, from the pole it leaves and then an
// entry, sign 1, at the other. A removal goes from the customer's pole to the technician's and an
// installation the other way.
TEST_F(OcorrenciaGravacao, CheckedProductsMoveOneUnitBetweenTheTwoPoles)
{
    // The two hours tell which moment dated a row: 09:00 is the registration and 17:30 the
    // conclusion, both on the same day.
    const QString reg = QStringLiteral("2024-03-05"), h9 = QStringLiteral("09:00"), h17 = QStringLiteral("17:30");
    struct Caso {
        const char *nome;
        bool concluida;
        QStringList retirados, instalados;
        QList<QStringList> esperados; // Movimento, Polo, Produto, Data, Hora, Estado, Sinal
    };
    // Only a removal by a concluded occurrence takes the conclusion's hour. In the last case A is
    // at 00003 only, so the removal must be written first: it brings A to 00001, from where the
    // installation can then take it.
    const Caso casos[] = {
        {"removed from a concluded occurrence: dated at the conclusion, released",
         true,
         {"A"},
         {},
         {{"S+", kPoloCliente, "A", reg, h17, "", "-1"}, {"E+", kPoloTecnico, "A", reg, h17, "", "1"}}},
        {"installed by a concluded occurrence: dated at the registration, released",
         true,
         {},
         {"B"},
         {{"S+", kPoloTecnico, "B", reg, h9, "", "-1"}, {"E+", kPoloCliente, "B", reg, h9, "", "1"}}},
        {"removed by a pending occurrence: dated at the registration, pending",
         false,
         {"A"},
         {},
         {{"S+", kPoloCliente, "A", reg, h9, "P", "-1"}, {"E+", kPoloTecnico, "A", reg, h9, "P", "1"}}},
        {"one product in both lists: four movements, removed first",
         false,
         {"A"},
         {"A"},
         {{"S+", kPoloCliente, "A", reg, h9, "P", "-1"},
          {"E+", kPoloTecnico, "A", reg, h9, "P", "1"},
          {"S+", kPoloTecnico, "A", reg, h9, "P", "-1"},
          {"E+", kPoloCliente, "A", reg, h9, "P", "1"}}},
    };
    // Both tables are emptied for each case. Deleting the occurrences makes the numbering start
    // again at 0000000001, and reseeding the ledger puts A and B back where the case expects them.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec(QStringLiteral("delete from MovAluguerProdutos"));
        exec(QStringLiteral("delete from MovOcorrencias"));
        movimento(QStringLiteral("E+"), QStringLiteral("A"), kPoloCliente);
        movimento(QStringLiteral("E+"), QStringLiteral("B"), kPoloTecnico);
        PedidoOcorrencia p = caso.concluida ? pedidoConcluido() : pedidoCompleto();
        p.produtosRetirados = caso.retirados;
        p.produtosInstalados = caso.instalados;
        const service::Gravacao g = grava(p);
        ASSERT_EQ(g.resultado, ResultadoGravacao::Gravada);
        EXPECT_EQ(g.numProcesso, QStringLiteral("0000000001"));
        // The comparison includes the order of writing. Seeded rows carry the eight-digit number
        // 00000001, which differs from the ten-digit 0000000001, so they do not show up here.
        EXPECT_EQ(movimentosDe(g.numProcesso), caso.esperados);
        // contagem appends its argument to the query as it stands, so a where clause can follow
        // the table name.
        EXPECT_EQ(contagem(QStringLiteral("MovAluguerProdutos where Quantidade<>1")), 0) << "one unit each";
        EXPECT_FALSE(gEmTransaccao());
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(OcorrenciaGravacao, AComplaintIsANewOccurrenceThatNamesTheOneComplainedAbout)
{
    // The occurrence complained about is already concluded, and the complaint must leave it as it
    // is.
    ASSERT_EQ(grava(pedidoConcluido()).numProcesso, QStringLiteral("0000000001"));
    PedidoOcorrencia reclamacao = pedidoCompleto();
    reclamacao.dados.dataRegisto = QStringLiteral("2024-03-06");
    reclamacao.dados.horaRegisto = QStringLiteral("10:15");
    // The old number goes in the entries only. The request's own numProcesso stays empty, so the
    // save draws 0000000002 instead of rewriting 0000000001.
    reclamacao.dados.numProcessoReclamado = QStringLiteral("0000000001");
    const service::Gravacao g = grava(reclamacao);
    EXPECT_EQ(g.resultado, ResultadoGravacao::Gravada);
    EXPECT_EQ(g.numProcesso, QStringLiteral("0000000002"));
    EXPECT_EQ(rows(QStringLiteral("select NumProcesso,NumProcessoReclamado,DataRegisto,HoraRegisto,DataConclusao "
                                  "from MovOcorrencias order by NumProcesso")),
              (QList<QStringList>{{"0000000001", "", "2024-03-05", "09:00", "2024-03-05"},
                                  {"0000000002", "0000000001", "2024-03-06", "10:15", ""}}));
}

// Within one occurrence, a product may not make the same move between the same two poles twice.
TEST_F(OcorrenciaGravacao, AMovementTheOccurrenceAlreadyMadeIsRefusedNamingTheProduct)
{
    movimento(QStringLiteral("E+"), QStringLiteral("A"), kPoloCliente);
    movimento(QStringLiteral("E+"), QStringLiteral("B"), kPoloTecnico);
    // The first save takes one of the two units, leaving 2 - 1 = 1 at the pole. The second save
    // therefore cannot be turned down for lack of stock, and only the repeated movement is left as
    // the reason.
    movimento(QStringLiteral("E+"), QStringLiteral("B"), kPoloTecnico); // a second unit of B
    PedidoOcorrencia p = pedidoCompleto();
    p.produtosInstalados << QStringLiteral("B");
    ASSERT_EQ(grava(p).numProcesso, QStringLiteral("0000000001"));
    // Whole rows are kept, state included: the next save is a conclusion, which would release the
    // pending rows, and the refusal must leave them pending.
    const QList<QStringList> antes = rows(QStringLiteral("select * from MovAluguerProdutos order by NumRegisto"));
    const QList<QStringList> ocorrencia = rows(QStringLiteral("select * from MovOcorrencias"));

    // Saved again concluded, with B checked again at the technician's pole.
    PedidoOcorrencia outra = pedidoConcluido();
    outra.numProcesso = QStringLiteral("0000000001");
    outra.produtosInstalados << QStringLiteral("B");
    outra.dados.observacao = QStringLiteral("Alterada");
    const QString texto =
        QString::fromUtf8("O produto [B - Modem] já foi movimentado nesta ocorrência do pólo [00001 - Sede] "
                          "para o pólo [00003 - Loja Maria]!");
    prompts().expectMessage(texto, forms::vbOK);
    const service::Gravacao g = grava(outra);
    EXPECT_EQ(g.resultado, ResultadoGravacao::Recusada);
    // A refused change of an existing occurrence still returns its number, unlike a refused new
    // one, which returns none.
    EXPECT_EQ(g.numProcesso, QStringLiteral("0000000001"));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().front().text, texto);
    EXPECT_EQ(prompts().records().front().style, forms::vbOKOnly | forms::vbExclamation);
    EXPECT_EQ(prompts().records().front().title, appName());
    EXPECT_EQ(rows(QStringLiteral("select * from MovAluguerProdutos order by NumRegisto")), antes);
    EXPECT_EQ(rows(QStringLiteral("select * from MovOcorrencias")), ocorrencia) << "the occurrence is unchanged too";
    EXPECT_FALSE(gEmTransaccao());

    // The other way (taking the installed B away again) is a new movement.
    prompts().clear();
    // B now goes from 00003 to 00001, the reverse of the recorded move, and 00003 holds the unit
    // installed before. Two rows from each save make four.
    PedidoOcorrencia retira = pedidoCompleto();
    retira.numProcesso = QStringLiteral("0000000001");
    retira.produtosRetirados << QStringLiteral("B");
    EXPECT_EQ(grava(retira).resultado, ResultadoGravacao::Gravada);
    EXPECT_EQ(movimentosDe(QStringLiteral("0000000001")).size(), 4);
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(OcorrenciaGravacao, AnExitFromAPoleThatNoLongerHoldsTheProductIsRefused)
{
    struct Caso {
        const char *nome;
        // Runs after the ledger is seeded and before the rows are copied for comparison, so what
        // it writes counts as part of the state to be kept.
        std::function<void()> antes;
        QStringList retirados, instalados;
        const char *mensagem;
        bool concluida;
    };
    // Each case leaves the pole with nothing to give at the moment of the exit: 1 - 1 = 0 after
    // the other connection's exit, 1 - 1 = 0 after the first of two B, and 0 at 09:00 when A
    // arrives only at 17:30. The last one differs from the pending occurrence with A in both
    // lists, where both moves are dated 09:00 and the save goes through.
    const Caso casos[] = {
        {"moved out from a second connection between the listing and the save",
         [this] {
             // A connection of its own, closed before the save, stands for another workstation.
             // The save has to go by what the ledger holds now, not by what a list showed earlier.
             ado::Connection outra;
             outra.Open(connectionText());
             movimento(QStringLiteral("S+"), QStringLiteral("A"), kPoloCliente, QStringLiteral("2024-03-05"),
                       QStringLiteral("08:30"), outra);
             outra.Close();
         },
         {"A"},
         {},
         "O produto [A - Router] já não se encontra no pólo [00003 - Loja Maria]!",
         false},
        {"one unit listed twice and checked twice",
         [] {},
         {},
         {"B", "B"},
         "O produto [B - Modem] já não se encontra no pólo [00001 - Sede]!",
         false},
        {"brought to the technician's pole at the conclusion, installed at the registration",
         [] {},
         {"A"},
         {"A"},
         "O produto [A - Router] já não se encontra no pólo [00001 - Sede]!",
         true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Only the ledger needs emptying, because a refused save leaves no occurrence behind.
        exec(QStringLiteral("delete from MovAluguerProdutos"));
        movimento(QStringLiteral("E+"), QStringLiteral("A"), kPoloCliente);
        movimento(QStringLiteral("E+"), QStringLiteral("B"), kPoloTecnico);
        caso.antes();
        const QList<QStringList> antes = rows(QStringLiteral("select * from MovAluguerProdutos order by NumRegisto"));
        PedidoOcorrencia p = caso.concluida ? pedidoConcluido() : pedidoCompleto();
        p.produtosRetirados = caso.retirados;
        p.produtosInstalados = caso.instalados;
        prompts().clear();
        prompts().expectMessage(QString::fromUtf8(caso.mensagem), forms::vbOK);
        const service::Gravacao g = grava(p);
        EXPECT_EQ(g.resultado, ResultadoGravacao::Recusada);
        // The occurrence was new, so after the refusal there is no number to give back.
        EXPECT_TRUE(g.numProcesso.isEmpty());
        ASSERT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(prompts().records().front().text, QString::fromUtf8(caso.mensagem));
        // In the case of the repeated B the first unit could be moved, yet neither its rows nor
        // the occurrence may remain: one refused movement undoes the whole save.
        EXPECT_EQ(contagem(QStringLiteral("MovOcorrencias")), 0);
        EXPECT_EQ(rows(QStringLiteral("select * from MovAluguerProdutos order by NumRegisto")), antes);
        EXPECT_FALSE(gEmTransaccao());
    }
}

TEST_F(OcorrenciaGravacao, AFailedMovementWriteLeavesNothingAndTheNextSaveDrawsTheSameNumber)
{
    movimento(QStringLiteral("E+"), QStringLiteral("A"), kPoloCliente);
    movimento(QStringLiteral("E+"), QStringLiteral("B"), kPoloTecnico);
    int escritas = 0;
    // The hook is called for each ledger row and can throw in its place. The order is S+ A, E+ A,
    // S+ B, E+ B, so the condition lets three rows through and fails on the fourth, when there is
    // already work to undo. It also checks that both the program's flag and the connection report
    // an open transaction.
    auto anterior = Aluguer::defineFalhaEscritaMovimento([&](const QString &tipo, const QString &produto) {
        ++escritas;
        EXPECT_TRUE(gEmTransaccao());
        EXPECT_TRUE(gConnEmpresa().inTransaction());
        if (tipo == QLatin1String("E+") && produto == QLatin1String("B"))
            throw std::runtime_error("disco cheio");
    });
    // Puts the former hook back even if an ASSERT leaves the test early. The hook refers to local
    // variables here, so it must not stay installed after the test returns.
    auto repoe = qScopeGuard([&] { Aluguer::defineFalhaEscritaMovimento(std::move(anterior)); });
    PedidoOcorrencia p = pedidoCompleto();
    p.produtosRetirados << QStringLiteral("A");
    p.produtosInstalados << QStringLiteral("B");

    // Two prompts are expected, in this order: the error's own text, titled with the routine that
    // failed, and then the general message that the record could not be made.
    prompts().expectMessage(QStringLiteral("disco cheio"), forms::vbOK);
    prompts().expectMessage(QString::fromUtf8("Não foi possível efectuar o registo!"), forms::vbOK);
    const service::Gravacao g = grava(p);
    EXPECT_EQ(g.resultado, ResultadoGravacao::Falhou);
    EXPECT_TRUE(g.numProcesso.isEmpty()) << "the number drawn is forgotten";
    EXPECT_EQ(escritas, 4) << "the fourth row failed";
    ASSERT_EQ(prompts().records().size(), 2);
    EXPECT_EQ(prompts().records().at(0).title, kCaptionOcorrencias + QStringLiteral(" -> Lanca_MovAluguerProdutos"));
    EXPECT_EQ(prompts().records().at(1).title, kCaptionOcorrencias + QStringLiteral(" - Gravar"));
    EXPECT_EQ(prompts().records().at(1).style, forms::vbOKOnly | forms::vbExclamation);
    EXPECT_EQ(contagem(QStringLiteral("MovOcorrencias")), 0);
    EXPECT_EQ(contagem(QStringLiteral("MovAluguerProdutos")), 2) << "only the fixture's rows";
    EXPECT_FALSE(gEmTransaccao());

    // The hook is put back by hand for the second save. The guard is dismissed first, or it would
    // run at the end and install the already moved-from value.
    repoe.dismiss();
    Aluguer::defineFalhaEscritaMovimento(std::move(anterior));
    const service::Gravacao outra = grava(p);
    EXPECT_EQ(outra.resultado, ResultadoGravacao::Gravada);
    // The failed save's occurrence was undone, so the same number is free again and no gap is left
    // in the numbering.
    EXPECT_EQ(outra.numProcesso, QStringLiteral("0000000001"));
    EXPECT_EQ(movimentosDe(QStringLiteral("0000000001")).size(), 4);
    // Still the two prompts of the failed save; the second one raised none.
    EXPECT_EQ(prompts().records().size(), 2);
}

TEST_F(OcorrenciaGravacao, ANumberBeyondTenDigitsIsRefusedAndNothingIsWritten)
{
    // The next number would be 9999999999 + 1 = 10000000000, eleven digits, one more than a
    // process number has.
    exec(QStringLiteral("insert into MovOcorrencias (NumProcesso,Cliente) values ('9999999999','C0')"));
    movimento(QStringLiteral("E+"), QStringLiteral("A"), kPoloCliente);
    PedidoOcorrencia p = pedidoCompleto();
    // A is in stock and checked, so a ledger row would be due if the save went on after failing to
    // number the occurrence.
    p.produtosRetirados << QStringLiteral("A");
    prompts().expectMessage(QString::fromUtf8("atingiu o último número possível"), forms::vbOK);
    const service::Gravacao g = grava(p);
    EXPECT_EQ(g.resultado, ResultadoGravacao::Falhou);
    EXPECT_TRUE(g.numProcesso.isEmpty());
    ASSERT_EQ(prompts().records().size(), 1) << "no movement was tried";
    EXPECT_EQ(prompts().records().front().title, kCaptionOcorrencias + QStringLiteral(" -> Lanca_MovOcorrencias"));
    // The one row is the occurrence inserted above, and the one ledger row below is the seeded
    // entry of A.
    EXPECT_EQ(contagem(QStringLiteral("MovOcorrencias")), 1);
    EXPECT_EQ(contagem(QStringLiteral("MovAluguerProdutos")), 1);
    EXPECT_FALSE(gEmTransaccao());
}

TEST_F(OcorrenciaGravacao, WithoutTheNumberingLocksRowTheSaveIsRefusedAndNothingIsWritten)
{
    // Numbering relies on the single row of this table as its lock. With no row there is nothing
    // to lock, and the save must stop instead of drawing a number unprotected.
    exec(QStringLiteral("delete from LockServico"));
    PedidoOcorrencia p = pedidoCompleto();
    prompts().expectMessage(QStringLiteral("a tabela de bloqueio LockServico não tem o seu registo"), forms::vbOK);
    const service::Gravacao g = grava(p);
    EXPECT_EQ(g.resultado, ResultadoGravacao::Falhou);
    EXPECT_TRUE(g.numProcesso.isEmpty());
    ASSERT_EQ(prompts().records().size(), 1);
    // The failure is titled with the save itself, not with Lanca_MovOcorrencias as when the
    // numbers run out.
    EXPECT_EQ(prompts().records().front().title, kCaptionOcorrencias + QStringLiteral(" -> Gravar"));
    EXPECT_EQ(contagem(QStringLiteral("MovOcorrencias")), 0);
    EXPECT_FALSE(gEmTransaccao());
}

TEST_F(OcorrenciaGravacao, AnotherDatabaseFailureIsReportedUnderGravarAndNothingIsWritten)
{
    exec(QStringLiteral("drop table MovAluguerProdutos"));
    PedidoOcorrencia p = pedidoCompleto();
    // The checked product is what makes the save use the dropped table; with none checked, a
    // pending occurrence writes no ledger row.
    p.produtosRetirados << QStringLiteral("A");
    // The wording belongs to the database, so only the table's name is given as the expected text.
    prompts().expectMessage(QStringLiteral("MovAluguerProdutos"), forms::vbOK);
    const service::Gravacao g = grava(p);
    EXPECT_EQ(g.resultado, ResultadoGravacao::Falhou);
    ASSERT_EQ(prompts().records().size(), 1);
    // A failure while a ledger row is being written is titled Lanca_MovAluguerProdutos and
    // followed by a second message; this one comes under Gravar, alone.
    EXPECT_EQ(prompts().records().front().title, kCaptionOcorrencias + QStringLiteral(" -> Gravar"));
    // Only the occurrences can be counted here, since the ledger table no longer exists.
    EXPECT_EQ(contagem(QStringLiteral("MovOcorrencias")), 0);
    EXPECT_FALSE(gEmTransaccao());
}

} // namespace ocorrencia_gravacao_test
