#include "aluguer_fixture.h"

#include "core/logs/log_geral.h"
#include "core/schema/bloqueio_servico.h"
#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "service/rental/movimentos.h"
#include "support/program_tables_recipe.h"
#include "support/recordset_rows.h"
#include "support/test_child.h"
#include "support/temp_dir.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>

namespace aluguer_numeracao_test {

using namespace wd;
using namespace wd::service;
using wd::test::AluguerTest;

const QString kCaption = QStringLiteral("Registo de Ocorrências");

QString servidor() { return QStringLiteral("WDSERVICO"); }

QString textoLigacao(const QString &password)
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=WDSERVICO;Initial Catalog=Pravenor0001;User ID=sa;Password=")
           + password;
}

// The session globals and gConnEmpresa on the server folder.
void abreSessao(const std::shared_ptr<db::EmbeddedEngine> &engine, const QString &password)
{
    ado::Engines::registerEngine(servidor(), engine);
    registerMeteNoLogGeral(*engine);
    resetSessionState();
    gServidor() = servidor();
    gLoginSQL() = QStringLiteral("sa");
    gPasswordSQL() = password;
    gTipoAutenticacao() = QStringLiteral("SQL");
    gCodigoEmpresa() = QStringLiteral("0001");
    gUtilizador() = QStringLiteral("01");
    gConnEmpresa().Open(textoLigacao(password));
}

// What a workstation's save does: the lock, then the new occurrence and its
// ledger row numbered in the manual "E+" series, in one transaction.
bool gravaUmaOcorrencia(ado::Connection &conn, QString &numero, QString &numeroManual)
{
    conn.BeginTrans();
    gEmTransaccao() = true;
    Aluguer::BloqueiaNumeracaoServico(conn);
    Aluguer::DadosOcorrencia d;
    d.dataRegisto = QStringLiteral("2024-03-05");
    d.horaRegisto = QStringLiteral("10:30");
    d.polo = QStringLiteral("P01");
    numero.clear();
    if (Aluguer::Lanca_MovOcorrencias(conn, kCaption, numero, d).isEmpty())
        return false;
    numeroManual = Aluguer::ProximoNumMovimentoManual(conn, QStringLiteral("E+"));
    if (!Aluguer::Lanca_MovAluguerProdutos(conn, kCaption, 0, numeroManual, d.dataRegisto, d.horaRegisto,
                                           QStringLiteral("E+"), {}, Currency::fromInt(1), QStringLiteral("P01"),
                                           QStringLiteral("A"), {}))
        return false;
    conn.CommitTrans();
    gEmTransaccao() = false;
    return true;
}

constexpr int GravacoesPorPosto = 40;

// Answers every box with OK and says what it was on stderr.
class RespostaRegistada : public forms::PromptAnswerer {
public:
    int answerMessage(const forms::Prompt &p) override
    {
        std::cerr << p.title.toStdString() << ": " << p.text.toStdString() << std::endl;
        return forms::vbOK;
    }
    void answerWindow(const forms::Prompt &) override {}
};

} // namespace aluguer_numeracao_test

// One workstation saving occurrences once the test's line "vai" releases it.
WD_TEST_CHILD(PostoOcorrencias)
{
    using namespace aluguer_numeracao_test;
    RespostaRegistada resposta;
    forms::PromptService::instance().setAnswerer(&resposta);
    auto engine = std::make_shared<db::EmbeddedEngine>(
        QHash<QString, QString>{{servidor(), qEnvironmentVariable("WD_TEST_SERVICO_PASTA")}});
    try {
        abreSessao(engine, qEnvironmentVariable("WD_TEST_SERVICO_PASSWORD"));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    const auto fecha = qScopeGuard([] {
        resetSessionState();
        ado::Engines::unregisterEngine(servidor());
        forms::PromptService::instance().setAnswerer(nullptr);
    });
    std::cout << "\npronto" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    for (int i = 0; i < GravacoesPorPosto; ++i) {
        QString numero, manual;
        try {
            if (!gravaUmaOcorrencia(gConnEmpresa(), numero, manual))
                return 4;
        } catch (const std::exception &e) {
            std::cerr << "gravação " << i << ": " << e.what() << std::endl;
            return 5;
        }
    }
    std::cout << "\nfim" << std::endl;
    return 0;
}

namespace aluguer_numeracao_test {

TEST_F(AluguerTest, TheLockTableIsMadeWithOneRowAndKeepsIt)
{
    const QString sql = QStringLiteral("Select Tmp from LockServico");
    EXPECT_EQ(rows(sql), (QList<QStringList>{{"0"}}));
    actualizaTabelasPrograma(gConnEmpresa());
    EXPECT_EQ(rows(sql), (QList<QStringList>{{"0"}}));
    exec(QStringLiteral("Delete from LockServico"));
    criaBloqueioServico(gConnEmpresa());
    EXPECT_EQ(rows(sql), (QList<QStringList>{{"0"}}));
}

TEST_F(AluguerTest, TheLockIsTakenOnlyInsideATransaction)
{
    EXPECT_THROW(Aluguer::BloqueiaNumeracaoServico(gConnEmpresa()), RtError);
    EXPECT_EQ(rows(QStringLiteral("Select Tmp from LockServico")), (QList<QStringList>{{"0"}}));
    gConnEmpresa().BeginTrans();
    Aluguer::BloqueiaNumeracaoServico(gConnEmpresa());
    gConnEmpresa().CommitTrans();
    EXPECT_EQ(rows(QStringLiteral("Select Tmp from LockServico")), (QList<QStringList>{{"1"}}));
}

// A lock table without its row would lock nothing: the lock is refused
// with the reason, inside the transaction, before any number is drawn.
TEST_F(AluguerTest, ALockTableWithoutItsRowIsRefused)
{
    exec(QStringLiteral("Delete from LockServico"));
    gConnEmpresa().BeginTrans();
    const auto desfaz = qScopeGuard([] { gConnEmpresa().RollbackTrans(); });
    try {
        Aluguer::BloqueiaNumeracaoServico(gConnEmpresa());
        ADD_FAILURE() << "the lock was taken without its row";
    } catch (const RtError &e) {
        EXPECT_EQ(e.description(), QString::fromUtf8("Não é possível numerar o registo: a tabela de bloqueio "
                                                     "LockServico não tem o seu registo.\r\nContacte o responsável "
                                                     "pelo sistema."));
    }
}

TEST_F(AluguerTest, TheManualSeriesCountsEightDigitNumbersOfItsOwnKind)
{
    struct Caso {
        const char *numero, *movimento;
    };
    const Caso linhas[] = {{"00000007", "E+"}, {"00000003", "S+"}, {"0000000050", "E+"}, {"0000009", "E+"},
                           {"0000002X", "E+"}, {"00000099", "S-"}};
    for (const Caso &l : linhas)
        movimento(QStringLiteral("A"), "P1", "2024-03-05", "10:00", QString::fromLatin1(l.movimento), 0,
                  QStringLiteral("1"), QString::fromLatin1(l.numero));
    EXPECT_EQ(Aluguer::ProximoNumMovimentoManual(gConnEmpresa(), QStringLiteral("E+")), QStringLiteral("00000008"));
    EXPECT_EQ(Aluguer::ProximoNumMovimentoManual(gConnEmpresa(), QStringLiteral("S+")), QStringLiteral("00000004"));
    EXPECT_EQ(Aluguer::ProximoNumMovimentoManual(gConnEmpresa(), QStringLiteral("E-")), QStringLiteral("00000001"));
    EXPECT_EQ(Aluguer::ProximoNumMovimentoManual(gConnEmpresa(), QStringLiteral("S+' or ''='")),
              QStringLiteral("00000001"));
    movimento(QStringLiteral("A"), "P1", "2024-03-05", "10:00", QStringLiteral("S+"), -1, QStringLiteral("1"),
              QStringLiteral("99999999"));
    try {
        Aluguer::ProximoNumMovimentoManual(gConnEmpresa(), QStringLiteral("S+"));
        ADD_FAILURE() << "a ninth digit was drawn";
    } catch (const RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("atingiu o último número possível")))
            << e.description().toStdString();
    }
    EXPECT_EQ(Aluguer::ProximoNumProcesso(gConnEmpresa()), QStringLiteral("0000000001"));
}

// A second connection that tries to number while the first holds the lock
// waits, and gives up at its timeout without a number; after the commit it
// draws the next one.
TEST_F(AluguerTest, ASecondConnectionDoesNotDrawWhileTheLockIsHeld)
{
    ado::Connection outra;
    outra.setCommandTimeout(1);
    outra.Open(connectionText());
    QString numero, manual;
    gConnEmpresa().BeginTrans();
    gEmTransaccao() = true;
    Aluguer::BloqueiaNumeracaoServico(gConnEmpresa());
    Aluguer::DadosOcorrencia d;
    d.dataRegisto = QStringLiteral("2024-03-05");
    ASSERT_EQ(Aluguer::Lanca_MovOcorrencias(gConnEmpresa(), kCaption, numero, d), QStringLiteral("0000000001"));

    bool desistiu = false;
    try {
        outra.BeginTrans();
        Aluguer::BloqueiaNumeracaoServico(outra);
        ADD_FAILURE() << "the second connection took the lock; it would draw " << Aluguer::ProximoNumProcesso(outra).toStdString();
        outra.RollbackTrans();
    } catch (const std::exception &) {
        desistiu = true;
        if (outra.inTransaction())
            outra.RollbackTrans();
    }
    EXPECT_TRUE(desistiu);
    gConnEmpresa().CommitTrans();
    gEmTransaccao() = false;

    outra.BeginTrans();
    Aluguer::BloqueiaNumeracaoServico(outra);
    EXPECT_EQ(Aluguer::ProximoNumProcesso(outra), QStringLiteral("0000000002"));
    outra.RollbackTrans();
}

class NumeracaoDoisPostos : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_servidor = wd::test::createTemplateCompanyServer(tempFile(QStringLiteral("srv")), QStringLiteral("0001"),
                                                     QStringLiteral("sa"), wd::test::programTablesRecipe(false), 1000);
        m_engine = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{servidor(), m_servidor.folder}});
        abreSessao(m_engine, m_servidor.adminPassword);
        actualizaTabelasPrograma(gConnEmpresa());
    }
    void TearDown() override
    {
        resetSessionState();
        ado::Engines::unregisterEngine(servidor());
        m_engine.reset();
    }
    QHash<QString, QString> ambiente() const
    {
        return {{QStringLiteral("WD_TEST_SERVICO_PASTA"), m_servidor.folder},
                {QStringLiteral("WD_TEST_SERVICO_PASSWORD"), m_servidor.adminPassword}};
    }
    static QStringList coluna(const QString &sql)
    {
        QStringList out;
        for (const QStringList &row : wd::test::recordsetRows(gConnEmpresa().Execute(sql)))
            out << row.value(0);
        return out;
    }

private:
    db::EmbeddedCompanyServer m_servidor;
    std::shared_ptr<db::EmbeddedEngine> m_engine;
};

TEST_F(NumeracaoDoisPostos, TwoWorkstationsSavingAtOnceDrawDistinctNumbers)
{
    wd::test::TestChild primeiro(QStringLiteral("PostoOcorrencias"), ambiente());
    wd::test::TestChild segundo(QStringLiteral("PostoOcorrencias"), ambiente());
    ASSERT_TRUE(primeiro.waitFor("pronto", 60000)) << primeiro.output().toStdString();
    ASSERT_TRUE(segundo.waitFor("pronto", 60000)) << segundo.output().toStdString();
    primeiro.send("vai");
    segundo.send("vai");
    ASSERT_TRUE(primeiro.waitForFinished(240000));
    ASSERT_TRUE(segundo.waitForFinished(240000));
    EXPECT_EQ(primeiro.exitCode(), 0) << primeiro.output().toStdString();
    EXPECT_EQ(segundo.exitCode(), 0) << segundo.output().toStdString();

    QStringList esperados, esperadosManuais;
    for (int n = 1; n <= 2 * GravacoesPorPosto; ++n) {
        esperados << QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
        esperadosManuais << QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    }
    EXPECT_EQ(coluna(QStringLiteral("Select NumProcesso from MovOcorrencias order by NumProcesso")), esperados);
    EXPECT_EQ(coluna(QStringLiteral("Select NumProcesso from MovAluguerProdutos order by NumProcesso")),
              esperadosManuais);
}

} // namespace aluguer_numeracao_test
