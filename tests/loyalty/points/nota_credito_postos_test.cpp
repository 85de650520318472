// Two workstations redeeming one card's points into credit notes at once:
// they wait for each other at the customers' lock row, and the second finds
// the points gone.

#include "nota_credito_fixture.h"

#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "support/test_child.h"

#include <QScopeGuard>

#include <iostream>
#include <string>

namespace {

// The person at a workstation: redeems 100 points of K1 into a note of
// type NCP, says no to printing; every message is printed and answered OK.
class PostoNotaCredito : public wd::forms::PromptAnswerer {
public:
    // The parent test counts these "mensagem" lines, so the refusal's wording reaches it through
    // standard output; the flush of std::endl gets each one out at once.
    int answerMessage(const wd::forms::Prompt &prompt) override
    {
        std::cout << "mensagem " << prompt.text.toStdString() << std::endl;
        return wd::forms::vbOK;
    }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        QWidget &w = *prompt.window;
        if (prompt.formName == QLatin1String("frmMsgBox")) {
            // The print question's button is found by its caption, accelerator mark included, so
            // the text compared is "&Não" and not "Não".
            for (QPushButton *b : w.findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("&Não"))
                    QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
        // A window that is not the credit note is named in the output and closed, so that an
        // unexpected one shows in the parent's failure text instead of holding the save up.
        if (prompt.formName != wd::test::NotaCreditoTest::nomeForm()) {
            std::cout << "janela " << prompt.formName.toStdString() << std::endl;
            w.close();
            return;
        }
        wd::test::showActive(w);
        wd::test::settle(3);
        // Each Tab makes the box lose the focus, which is when the form works on what was typed.
        // The points go in before the type, and the type is in before cmdGravar is clicked.
        for (const auto &[caixa, texto] : {std::pair{"txtPontos", "100"}, std::pair{"txtTipo", "NCP"}}) {
            auto *t = w.findChild<QLineEdit *>(QString::fromLatin1(caixa));
            wd::test::focusOn(t);
            t->selectAll();
            wd::test::typeText(t, QString::fromLatin1(texto));
            QTest::keyClick(t, Qt::Key_Tab);
            wd::test::settle(3);
        }
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdGravar")), Qt::LeftButton);
        wd::test::settle(3);
        // A note that was saved takes its form off the screen and a refused one leaves it open, so
        // the visibility after the click is the outcome the parent counts.
        std::cout << (w.isVisible() ? "recusado" : "lancado") << std::endl;
        if (w.isVisible())
            w.close();
    }
};

} // namespace

// A workstation on the test's company folder, signing under the test's key:
// once "vai" comes, opens the credit note of C1's card K1 and saves it.
WD_TEST_CHILD(PostoNotaCredito)
{
    const QString servidor = QStringLiteral("WDTESTE");
    // Both children get the same folder from the environment, so their two engines work on one
    // database.
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{servidor, qEnvironmentVariable("WD_TEST_PONTOS_PASTA")}});
    wd::ado::Engines::registerEngine(servidor, engine);
    wd::test::registaProcedimentosLancamento(*engine);
    PostoNotaCredito posto;
    wd::forms::PromptService::instance().setAnswerer(&posto);
    // The answerer is a local object, so its pointer must be withdrawn before it dies. The guard
    // is declared after posto and is therefore destroyed first, on each way out.
    const auto fim = qScopeGuard([&servidor] {
        wd::forms::PromptService::instance().setAnswerer(nullptr);
        wd::forms::FormRegistry::instance().clear();
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(servidor);
    });
    // The reset comes before the session values are set; after them it would wipe them.
    wd::resetSessionState();
    wd::gServidor() = servidor;
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("teste");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::ui::setControlsToday([] { return QDate(2024, 3, 15); });
    wd::test::NotaCreditoTest::sessaoDoPosto(qEnvironmentVariable("WD_TEST_CHAVE"));
    try {
        wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;"
                                               "User ID=sa;Password=teste"));
        // Said once the connection is open. The parent sends "vai" after hearing this from both
        // children, which keeps start-up time out of the race.
        std::cout << "\npronto" << std::endl;
        std::string linha;
        // Input that ends, or any other word, leaves with code 3; an exception leaves with 4. The
        // parent accepts 0 alone.
        if (!std::getline(std::cin, linha) || linha != "vai")
            return 3;
        wd::loyalty::frmPontosCalculosNotaCredito::CarregarNovoValor(
            QStringLiteral("C1"), QStringLiteral("Cliente C1"), QStringLiteral("K1"), {}, wd::Currency::fromInt(80),
            QStringLiteral("FAC"), QStringLiteral("00000007"), QStringLiteral("2024-03-10"));
    } catch (const std::exception &e) {
        std::cout << "erro " << e.what() << std::endl;
        return 4;
    }
    return 0;
}

namespace wd::test {
namespace {

class NotaCreditoPostos : public NotaCreditoTest {};

TEST_F(NotaCreditoPostos, TwoWorkstationsRedeemingOneCardMakeOneNote)
{
    const QHash<QString, QString> ambiente{{QStringLiteral("WD_TEST_PONTOS_PASTA"), tempPath()},
                                           {QStringLiteral("WD_TEST_CHAVE"), chaveTeste().xml}};
    TestChild a(QStringLiteral("PostoNotaCredito"), ambiente);
    TestChild b(QStringLiteral("PostoNotaCredito"), ambiente);
    ASSERT_TRUE(a.waitFor("pronto", 60000)) << a.output().toStdString();
    ASSERT_TRUE(b.waitFor("pronto", 60000)) << b.output().toStdString();
    // Both children are waiting at their input by now, so the two saves start almost together.
    a.send("vai");
    b.send("vai");
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0) << a.output().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.output().toStdString();
    // Either workstation may win, so the outputs are joined and the outcomes counted without
    // asking whose they are.
    const QByteArray saidas = a.output() + b.output();
    EXPECT_EQ(saidas.count("\nlancado"), 1) << saidas.toStdString();
    EXPECT_EQ(saidas.count("\nrecusado"), 1) << saidas.toStdString();
    EXPECT_EQ(saidas.count("mensagem Não tem Pontos Disponíveis para Descontar"), 1) << saidas.toStdString();
    EXPECT_EQ(conta(QStringLiteral("MovCliente"), QStringLiteral("Tipo='NCP'")), 1);
    EXPECT_EQ(conta(QStringLiteral("MovCaixa")), 1);
    EXPECT_EQ(conta(QStringLiteral("PontosHistorico"), QStringLiteral("Afecta='-'")), 1);
    EXPECT_EQ(conta(QStringLiteral("Atribui")), 1);
    // 120 points less one redemption of 100. The second workstation then asks for 100 with 20
    // left, which is why it is refused.
    EXPECT_EQ(saldoCartao(QStringLiteral("C1"), QStringLiteral("K1")), c("20"));
}

} // namespace
} // namespace wd::test
