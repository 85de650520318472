// Two workstations processing a guide at the same time: the second waits at
// the lock row until the first commits, then gets the next number.

#include "guia_dobros.h"
#include "guia_fixture.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/scripted_answerer.h"
#include "support/test_child.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>

#include <iostream>
#include <string>
#include <thread>

// The other workstation: the same company, the same occurrence, its guide
// filled; it processes once the test's line "vai" comes.
WD_TEST_CHILD(PostoGuia)
{
    using namespace guia_test;
    // The name is only a key: the engine maps it to the directory the test passes in
    // WD_TEST_GUIA_SERVIDOR, and the Data Source of the connection string has to repeat it.
    // Because that directory is the test's own tempPath(), both processes work on the same company
    // database.
    const QString servidor = QStringLiteral("WDTESTE");
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{servidor, qEnvironmentVariable("WD_TEST_GUIA_SERVIDOR")}});
    wd::ado::Engines::registerEngine(servidor, engine);
    // Runs on every way out, the early return 2 included. Being declared first, it is destroyed
    // after the doubles and the answerer, and it clears the forms and the session before the
    // engine they use is unregistered.
    const auto fim = qScopeGuard([&] {
        wd::forms::FormRegistry::instance().clear();
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(servidor);
    });
    wd::gServidor() = servidor;
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("teste");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    // The test itself runs as user 01. The different user is what later tells, in MovProduto,
    // which workstation took which number.
    wd::gUtilizador() = QStringLiteral("02");
    wd::parametrosGerais().gArmazem = QStringLiteral("001");
    wd::parametrosGerais().gCambioDefeito = QStringLiteral("EUR");
    try {
        wd::gConnEmpresa().Open(
            QStringLiteral("Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;User ID=sa;Password=teste"));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    DobrosGuia d;
    bool primeira = true;
    // Called for each product line, but std::exchange lets just the first one print its time. The
    // leading newline puts the marker on a line of its own, and endl flushes it so the parent can
    // read it at once.
    d.aoLancar = [&](const wd::posting::LancamentoMovProduto &) {
        if (std::exchange(primeira, false))
            std::cout << "\nlancamento " << QDateTime::currentMSecsSinceEpoch() << std::endl;
    };
    wd::forms::ScriptedAnswerer respostas;
    int falhas = 0;
    // An unexpected or unanswered prompt cannot fail a gtest in this process, so it is counted
    // here and becomes exit code 5.
    respostas.setFailureHandler([&](const QString &porque) {
        ++falhas;
        std::cerr << porque.toStdString() << std::endl;
    });
    wd::forms::PromptService::instance().setAnswerer(&respostas);
    const auto semRespostas = qScopeGuard([] { wd::forms::PromptService::instance().setAnswerer(nullptr); });
    int saida = 0;
    // The answer is registered before Abrir, since the guide is modal: this function runs while
    // Abrir is still waiting, and each branch has to leave the guide closed or hidden for Abrir to
    // return.
    respostas.expectWindow(QString::fromLatin1(FrmMovOcorrenciasGuiaTransp::FormName), [&](QWidget &w) {
        auto &f = dynamic_cast<FrmMovOcorrenciasGuiaTransp &>(w);
        preenche(f);
        std::cout << "\npronto" << std::endl;
        std::string linha;
        // Holds the filled guide until the parent speaks. A closed input or another word ends with
        // exit code 3 instead of a posting at the wrong moment.
        if (!std::getline(std::cin, linha) || linha != "vai") {
            saida = 3;
            f.close();
            return;
        }
        std::cout << "\na processar" << std::endl;
        processa(f);
        // A guide that was processed hides itself. One still visible means that the posting was
        // refused, reported as exit code 4.
        if (f.isVisible()) {
            saida = 4;
            f.close();
        }
    });
    FrmMovOcorrenciasGuiaTransp::Abrir(QStringLiteral("0000000001"));
    // Lists every document linked to the occurrence, the parent's included, so a good run prints
    // both 00000012 and 00000013.
    for (const QStringList &r : wd::test::recordsetRows(wd::gConnEmpresa().Execute(
             QStringLiteral("select Numero from MovOcorrenciasGTR where NumProcesso='0000000001' order by NumRegisto"))))
        std::cout << "\ndocumento " << r.value(0).toStdString() << std::endl;
    return saida ? saida : (falhas ? 5 : 0);
}

namespace guia_test {

namespace {

class GuiaPostos : public GuiaTransporteTest {};

TEST_F(GuiaPostos, TwoWorkstationsPostingAtOnceTheSecondWaitsAtTheLockAndTakesTheNextNumber)
{
    // The child gets the path of this test's database, so the data that SetUp wrote is what it
    // opens.
    wd::test::TestChild outro(QStringLiteral("PostoGuia"), {{QStringLiteral("WD_TEST_GUIA_SERVIDOR"), tempPath()}});
    // The child's guide is open and filled before this one posts anything, so what remains for it
    // after "vai" is the processing alone.
    ASSERT_TRUE(outro.waitFor("pronto", 60000)) << outro.output().toStdString();

    DobrosGuia d;
    bool primeira = true;
    // Runs inside this guide's posting, between its first line and its commit. The second
    // product's line returns at once, so "vai" is sent a single time.
    d.aoLancar = [&](const wd::posting::LancamentoMovProduto &) {
        if (!std::exchange(primeira, false))
            return;
        // This posting holds the lock: the other one starts now and must wait.
        outro.send("vai");
        // The child prints this just before its click. The pause that follows gives the click time
        // to reach the lock row while this posting still holds it; without it the two might simply
        // run one after the other.
        EXPECT_TRUE(outro.waitFor("a processar", 30000)) << outro.output().toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    abreGuia(u("0000000001"), [](FrmMovOcorrenciasGuiaTransp &f) {
        preenche(f);
        processa(f);
        EXPECT_FALSE(f.isVisible());
    });
    ASSERT_TRUE(outro.waitForFinished(90000));
    EXPECT_EQ(outro.exitCode(), 0) << outro.output().toStdString();

    const QString saida = QString::fromUtf8(outro.output());
    // The child prints milliseconds since the epoch, read from the same machine's clock as
    // fechoEm, so the two can be compared directly.
    const QRegularExpressionMatch lancou = QRegularExpression(QStringLiteral("lancamento (\\d+)")).match(saida);
    ASSERT_TRUE(lancou.hasMatch()) << saida.toStdString();
    // Its first line came only after this posting had closed its document.
    EXPECT_GT(lancou.captured(1).toLongLong(), d.fechoEm);
    EXPECT_TRUE(saida.contains(u("documento 00000012\n")) && saida.contains(u("documento 00000013\n")))
        << saida.toStdString();
    // The user beside each number proves the order: 01 held the lock and took 00000012, 02 waited
    // and took 00000013.
    EXPECT_EQ(rows(u("select Numero,Utilizador from MovProduto where Codigo='ASP-001' order by Numero")),
              (QList<QStringList>{{u("00000012"), u("01")}, {u("00000013"), u("02")}}));
    // The counter started at 00000011, so two documents must leave it at 00000013. A lost update
    // would leave 00000012.
    EXPECT_EQ(rows(u("select UltNumero from TabTipoMov where Codigo='GTS'")), (QList<QStringList>{{u("00000013")}}));
}

} // namespace
} // namespace guia_test
