// Two workstations on one server folder entering manual "E+" movements in
// the entry form at the same time: each number of the series once.

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/scripted_answerer.h"
#include "service/movements/frm_mov_produtos_ins.h"
#include "support/program_tables_recipe.h"
#include "support/recordset_rows.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "support/test_child.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace movimentos_postos_test {

// Checks that movement numbers stay unique when two processes save at the same time. The test
// prepares a server folder with its tables and one pole, then starts two child processes that open
// their own session on that folder. Each child prints "pronto" and waits; once both are ready the
// test sends "vai" to each, and they enter their movements through the real form. Settings reach
// the children through environment variables, and their result comes back as an exit code.
// Afterwards the test reads the table and compares the whole series of numbers.
constexpr int MovimentosPorPosto = 25;

// Has to match the Data Source in textoLigacao, because the engine is registered under this name.
QString nomeServidor() { return QStringLiteral("WDMOVIM"); }
QString textoLigacao(const QString &password)
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=WDMOVIM;Initial Catalog=Pravenor0001;User ID=sa;Password=")
           + password;
}

// The session of a workstation on the server folder, gConnEmpresa open.
void abreSessao(const QString &password, const QString &utilizador)
{
    // Clears the globals first, so that nothing from an earlier session mixes with the values set
    // below.
    wd::resetSessionState();
    wd::gServidor() = nomeServidor();
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = password;
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = utilizador;
    wd::parametrosGerais().gContinuaAdicionar = false;
    wd::gConnEmpresa().Open(textoLigacao(password));
}

// What the person at the workstation types into each new entry.
void entradaDeUmProduto(QWidget &janela)
{
    // The unchecked cast relies on this function being registered only for the entry form's
    // window.
    auto &f = static_cast<wd::forms::Form &>(janela);
    auto *produto = f.control<QLineEdit>(QStringLiteral("txtProduto"));
    auto *polo = f.control<QLineEdit>(QStringLiteral("txtPoloDestino"));
    wd::test::focusOn(produto);
    wd::test::typeText(produto, QStringLiteral("ASP-001"));
    wd::test::focusOn(polo);
    wd::test::typeText(polo, QStringLiteral("00002"));
    // Takes the focus off the pole field, and settle lets whatever that triggers finish before the
    // save is clicked.
    QTest::keyClick(polo, Qt::Key_Tab);
    wd::test::settle();
    QTest::mouseClick(f.control<QPushButton>(QStringLiteral("cmdGravar")), Qt::LeftButton);
    wd::test::settle();
}

} // namespace movimentos_postos_test

// One workstation: once the test's line "vai" releases it, enters its
// movements one after the other, each in a fresh form.
WD_TEST_CHILD(PostoMovimentosManuais)
{
    using namespace movimentos_postos_test;
    // Engine registrations live in the process, so each child makes its own, pointing at the
    // folder the test passed in.
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{nomeServidor(), qEnvironmentVariable("WD_TEST_MOV_SERVER")}});
    wd::ado::Engines::registerEngine(nomeServidor(), engine);
    wd::registerMeteNoLogGeral(*engine);
    // Set up before the session opens, so the early returns below clean up too. The engine goes
    // last, after the forms and the session that may use it.
    const auto fecha = qScopeGuard([] {
        wd::forms::FormRegistry::instance().clear();
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(nomeServidor());
    });
    try {
        abreSessao(qEnvironmentVariable("WD_TEST_MOV_PASSWORD"), qEnvironmentVariable("WD_TEST_MOV_USER"));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    wd::forms::ScriptedAnswerer respostas;
    bool falhou = false;
    // A prompt problem does not stop the run: it is printed and remembered, and the child ends
    // with code 5.
    respostas.setFailureHandler([&](const QString &why) {
        falhou = true;
        std::cerr << why.toStdString() << std::endl;
    });
    // Registered once, yet it has to answer every form the loop opens.
    respostas.expectWindow(QString::fromLatin1(wd::service::FrmMovProdutosINS::FormName), &entradaDeUmProduto, true);
    wd::forms::PromptService::instance().setAnswerer(&respostas);
    // Guards run in reverse order, so the answerer is detached before respostas is destroyed and
    // before the forms are cleared.
    const auto solta = qScopeGuard([] { wd::forms::PromptService::instance().setAnswerer(nullptr); });
    // The newline puts the word on a line of its own and endl flushes it; left in the buffer, it
    // would keep the test waiting.
    std::cout << "\npronto" << std::endl;
    std::string line;
    // Blocks until the test releases both children. A closed input or any other word ends the
    // child with code 3.
    if (!std::getline(std::cin, line) || line != "vai")
        return 3;
    for (int i = 0; i < MovimentosPorPosto; ++i) {
        if (!wd::service::FrmMovProdutosINS::Abrir(0, QStringLiteral("N"))) {
            std::cerr << "movimento " << i << " não gravado" << std::endl;
            return 4;
        }
        // Qt carries out deferred deletes when control returns to an event loop, which this loop
        // does not do by itself, so they are sent here before the next form opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::cout << "\nfim" << std::endl;
    return falhou ? 5 : 0;
}

namespace movimentos_postos_test {

class MovimentosPostos : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        // Comes first because tempFile below needs the temporary folder.
        TempDirTest::SetUp();
        m_server = wd::test::createTemplateCompanyServer(tempFile(QStringLiteral("srv")), QStringLiteral("0001"),
                                                       QStringLiteral("sa"), wd::test::programTablesRecipe(true), 1000);
        m_engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{nomeServidor(), m_server.folder}});
        wd::ado::Engines::registerEngine(nomeServidor(), m_engine);
        abreSessao(m_server.adminPassword, QStringLiteral("01"));
        // Done once, before any child starts, so the two workstations find the tables ready.
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        // The pole that entradaDeUmProduto types.
        wd::gConnEmpresa().Execute(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values "
                                                  "('00002','Pólo Lisboa','Pólo','')"),
                                   nullptr, wd::ado::adExecuteNoRecords);
    }
    void TearDown() override
    {
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(nomeServidor());
        m_engine.reset();
    }
    // The names must be the same as those the child reads. Only the user differs between the two
    // children.
    QHash<QString, QString> ambiente(const QString &utilizador) const
    {
        return {{QStringLiteral("WD_TEST_MOV_SERVER"), m_server.folder},
                {QStringLiteral("WD_TEST_MOV_PASSWORD"), m_server.adminPassword},
                {QStringLiteral("WD_TEST_MOV_USER"), utilizador}};
    }

    wd::db::EmbeddedCompanyServer m_server;
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
};

TEST_F(MovimentosPostos, TwoWorkstationsEnteringAtOnceNeverShareANumber)
{
    // Different users, so that each stored row tells which workstation entered it.
    wd::test::TestChild primeiro(QStringLiteral("PostoMovimentosManuais"), ambiente(QStringLiteral("02")));
    wd::test::TestChild segundo(QStringLiteral("PostoMovimentosManuais"), ambiente(QStringLiteral("03")));
    // Neither child is released until both are ready; otherwise the first could finish while the
    // second is still starting, and the saves would not overlap.
    ASSERT_TRUE(primeiro.waitFor("pronto", 60000)) << primeiro.output().toStdString();
    ASSERT_TRUE(segundo.waitFor("pronto", 60000)) << segundo.output().toStdString();
    primeiro.send("vai");
    segundo.send("vai");
    ASSERT_TRUE(primeiro.waitForFinished(240000));
    ASSERT_TRUE(segundo.waitForFinished(240000));
    EXPECT_EQ(primeiro.exitCode(), 0) << primeiro.output().toStdString();
    EXPECT_EQ(segundo.exitCode(), 0) << segundo.output().toStdString();

    const QList<QStringList> linhas = wd::test::recordsetRows(wd::gConnEmpresa().Execute(
        QStringLiteral("select NumProcesso, Utilizador from MovAluguerProdutos where Movimento='E+' "
                       "order by NumProcesso")));
    QStringList numeros, esperados;
    QSet<QString> postos;
    for (const QStringList &l : linhas) {
        numeros << l.value(0);
        postos << l.value(1);
    }
    // With 25 movements each, the series runs from 00000001 to 00000050. Comparing the full sorted
    // list catches a repeated number, a gap and a lost movement alike.
    for (int n = 1; n <= 2 * MovimentosPorPosto; ++n)
        esperados << QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(numeros, esperados);
    // Shows that both workstations contributed rows to the series.
    EXPECT_EQ(postos, (QSet<QString>{QStringLiteral("02"), QStringLiteral("03")}));
}

} // namespace movimentos_postos_test
