/*
 * Checks that process numbers come out distinct and without gaps when separate processes save at
 * once. The fixture creates a server folder and opens the parent's own session on it, and the test
 * then starts two children that get the folder and password through environment variables. Each
 * child prints a ready word and blocks on standard input until the parent, having seen both,
 * releases them. Once both have exited, the parent reads the numbers back from the shared table
 * and compares them with the whole expected sequence.
 */
#include "ocorrencia_gravacao_fixture.h"

#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "support/program_tables_recipe.h"
#include "support/recordset_rows.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "support/test_child.h"

#include <QScopeGuard>
#include <QSet>

#include <iostream>
#include <memory>
#include <string>

// Two workstations on one server folder saving new occurrences at the same
// moment: each is a process of its own.
namespace ocorrencia_numeracao_test {

constexpr int OcorrenciasPorPosto = 25;

inline QString servidor() { return QStringLiteral("WDOCORR"); }

// The session of a workstation on the server folder, gConnEmpresa open as sa.
std::shared_ptr<wd::db::EmbeddedEngine> abreSessao(const QString &pasta, const QString &password)
{
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{servidor(), pasta}});
    wd::ado::Engines::registerEngine(servidor(), engine);
    wd::registerMeteNoLogGeral(*engine);
    // The reset precedes the assignments so that the values below are the ones in force when the
    // connection opens.
    wd::resetSessionState();
    wd::gServidor() = servidor();
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = password;
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=Pravenor0001;"
                                           "User ID=sa;Password=%2")
                                .arg(servidor(), password));
    return engine;
}

void fechaSessao()
{
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(servidor());
}

} // namespace ocorrencia_numeracao_test

// One workstation: once the test's line "vai" releases it, saves its new
// occurrences one after the other.
WD_TEST_CHILD(PostoGravaOcorrencias)
{
    using namespace ocorrencia_numeracao_test;
    try {
        abreSessao(qEnvironmentVariable("WD_TEST_OCORR_SERVIDOR"), qEnvironmentVariable("WD_TEST_OCORR_PASSWORD"));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    // Set up only after the session has opened, so it covers the returns 3, 4 and 0 but not the 2
    // above.
    const auto fecha = qScopeGuard([] { fechaSessao(); });
    // The leading newline puts the word on a line of its own whatever was printed before, and
    // std::endl flushes it, without which the parent could wait in vain.
    std::cout << "\npronto" << std::endl;
    std::string line;
    // A closed input ends the child here as well, so it never saves without being released.
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    for (int i = 0; i < OcorrenciasPorPosto; ++i) {
        const wd::service::Gravacao g = wd::service::GravaOcorrencia(wd::test::kCaptionOcorrencias,
                                                                     wd::test::pedidoCompleto());
        if (g.resultado != wd::service::ResultadoGravacao::Gravada) {
            std::cerr << "ocorrência " << i << " não gravada" << std::endl;
            return 4;
        }
    }
    std::cout << "\nfim" << std::endl;
    return 0;
}

namespace ocorrencia_numeracao_test {

class NumeracaoOcorrencias : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_servidor = wd::test::createTemplateCompanyServer(tempFile(QStringLiteral("srv")), QStringLiteral("0001"),
                                                         QStringLiteral("sa"), wd::test::programTablesRecipe(false), 1000);
        m_engine = abreSessao(m_servidor.folder, m_servidor.adminPassword);
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
    }
    void TearDown() override
    {
        fechaSessao();
        m_engine.reset();
    }
    QHash<QString, QString> ambiente() const
    {
        return {{QStringLiteral("WD_TEST_OCORR_SERVIDOR"), m_servidor.folder},
                {QStringLiteral("WD_TEST_OCORR_PASSWORD"), m_servidor.adminPassword}};
    }

private:
    wd::db::EmbeddedCompanyServer m_servidor;
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
    wd::test::ScriptedPrompts m_script; // none expected
};

TEST_F(NumeracaoOcorrencias, TwoWorkstationsSavingNewOccurrencesAtOnceDrawDistinctNumbers)
{
    wd::test::TestChild primeiro(QStringLiteral("PostoGravaOcorrencias"), ambiente());
    wd::test::TestChild segundo(QStringLiteral("PostoGravaOcorrencias"), ambiente());
    // Both must be ready before either is released; otherwise one could finish its saves while the
    // other is still starting, and they would not compete for numbers.
    ASSERT_TRUE(primeiro.waitFor("pronto", 60000)) << primeiro.output().toStdString();
    ASSERT_TRUE(segundo.waitFor("pronto", 60000)) << segundo.output().toStdString();
    primeiro.send("vai");
    segundo.send("vai");
    ASSERT_TRUE(primeiro.waitForFinished(240000));
    ASSERT_TRUE(segundo.waitForFinished(240000));
    EXPECT_EQ(primeiro.exitCode(), 0) << primeiro.output().toStdString();
    EXPECT_EQ(segundo.exitCode(), 0) << segundo.output().toStdString();

    QStringList numeros;
    for (const QStringList &row :
         wd::test::recordsetRows(wd::gConnEmpresa().Execute(QStringLiteral("select NumProcesso from MovOcorrencias "
                                                                           "order by NumProcesso"))))
        numeros << row.value(0);
    QStringList esperados;
    // Zero-padded to ten digits, 7 becomes 0000000007, so the text order of the query is also the
    // numeric order; the list runs from 0000000001 to 0000000050.
    for (int n = 1; n <= 2 * OcorrenciasPorPosto; ++n)
        esperados << QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
    // One comparison catches a duplicate, a gap and a lost row alike; it needs the table to be
    // empty when the children start.
    EXPECT_EQ(numeros, esperados);
}

} // namespace ocorrencia_numeracao_test
