// The SAF-T class rule of printing: which documents and types it stops, its
// box, its question, and the errors it leaves to the caller.

#include "fiscal/signing/classificacao_saft.h"

#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::fiscal::ValidarClassificacaoSaft;

// The refusal's whole text; the question's box starts with it too and adds its own line.
const QString kMensagem =
    QStringLiteral("Não é possível imprimir este documento por o mesmo não ter classificação para SAF-T PT.");

// Tests of the class rule against rows written for the case. The three types differ in module and
// receipt flag but share the class '@@@', so that the first two decide when there is no document
// to look at.
class ClassificacaoSaft : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, Modulo, Recibo, TipoMovClassifica) values "
                            "('FAC', 'Factura', 'CL', 0, '@@@'), ('REC', 'Recibo', 'CL', 1, '@@@'), "
                            "('VFA', 'Factura Fornecedor', 'FO', 0, '@@@')"));
    }
    // One MovCliente row of type FAC numbered 00000001/2024.
    void documento(const QString &modulo, const QString &classe, const QString &versao,
                   const QString &tipo = QStringLiteral("FAC"))
    {
        // Number and year are fixed, so without this delete a second call in the same test would
        // leave two rows for the rule to choose from.
        exec(QStringLiteral("delete from MovCliente"));
        // Module, class and version go into the statement as they come: the caller writes the
        // quotes, as in "'CL'", and can so pass a bare null. The type is quoted here and must come
        // without them.
        exec(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano, Modulo, TipoMovClassifica, VersaoApp) values "
                            "('%1', '00000001', '2024', %2, %3, %4)")
                 .arg(tipo, modulo, classe, versao));
    }
    static bool valida(bool mensagens, bool pergunta = false, const QString &tipo = QStringLiteral("FAC"),
                       const QString &numero = QStringLiteral("00000001"))
    {
        return ValidarClassificacaoSaft(wd::gConnEmpresa(), tipo, numero, QStringLiteral("2024"), mensagens,
                                        pergunta);
    }
};

TEST_F(ClassificacaoSaft, TheRuleStopsCustomerDocumentsWithoutAClassFromVersion394)
{
    // The three middle fields hold SQL literals with their own quotes; tipo is plain text because
    // it is also an argument of the rule.
    struct Caso {
        const char *nome, *modulo, *classe, *versao, *tipo;
        bool passa;
    };
    // To be stopped, a row needs module CL or FC, a class that is '@@@' or empty, a type that is
    // not a receipt, and a version from 394 on. The passing rows each break one of these:
    // '000400000393' falls one short of the '000400000394' that is refused.
    const Caso casos[] = {
        {"with a class", "'CL'", "'FT'", "'000400000400'", "FAC", true},
        {"no class, 394", "'CL'", "'@@@'", "'000400000394'", "FAC", false},
        {"empty class", "'FC'", "''", "'000400000394'", "FAC", false},
        {"earlier version", "'CL'", "'@@@'", "'000400000393'", "FAC", true},
        {"receipt type", "'CL'", "'@@@'", "'000400000400'", "REC", true},
        {"supplier module", "'FO'", "'@@@'", "'000400000400'", "FAC", true},
        {"empty module", "''", "'@@@'", "'000400000400'", "FAC", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        documento(QString::fromLatin1(c.modulo), QString::fromLatin1(c.classe), QString::fromLatin1(c.versao),
                  QString::fromLatin1(c.tipo));
        // An answer is queued just for the refused rows, before the call, because the box is
        // answered while the call runs. The check on unanswered() then proves that the box did
        // come.
        if (!c.passa)
            prompts().expectMessage(kMensagem, wd::forms::vbOK);
        EXPECT_EQ(valida(true, false, QString::fromLatin1(c.tipo)), c.passa);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        // Without messages the refusal is silent, whatever the question flag.
        EXPECT_EQ(valida(false, false, QString::fromLatin1(c.tipo)), c.passa);
        // No answer is queued here: with messages off the question flag must not open a box
        // either.
        EXPECT_EQ(valida(false, true, QString::fromLatin1(c.tipo)), c.passa);
    }
    // Records pile up over the loop, so the last one belongs to the last refused row, "empty
    // class".
    const auto &registos = prompts().records();
    ASSERT_FALSE(registos.isEmpty());
    EXPECT_EQ(registos.back().title, QStringLiteral("IMPRESSÃO DO DOCUMENTO"));
    // In a message box style the mask 0xF0 keeps the icon and drops the button set, so the
    // comparison does not depend on the buttons.
    EXPECT_EQ(registos.back().style & 0xF0, wd::forms::vbInformation);
}

TEST_F(ClassificacaoSaft, ADocumentWithoutARowPassesAndANullRaises)
{
    // Number 00000099 has no row, so there is no class to object to, even with messages on.
    EXPECT_TRUE(valida(true, false, QStringLiteral("FAC"), QStringLiteral("00000099")));
    // A null class is neither a class nor the lack of one: the rule raises instead of showing its
    // box, and the caller has to handle the error.
    documento(QStringLiteral("'CL'"), QStringLiteral("null"), QStringLiteral("'000400000400'"));
    EXPECT_THROW(valida(true), wd::RtError);
}

TEST_F(ClassificacaoSaft, WithoutADocumentKeyTheTypeDecidesAndTheTitleEndsWithAFullStop)
{
    // With number and year empty the type's own row is judged. FAC is a customer type without a
    // class and is refused; REC passes as a receipt, VFA by its supplier module, and XYZ because
    // it has no row.
    prompts().expectMessage(kMensagem, wd::forms::vbOK);
    EXPECT_FALSE(ValidarClassificacaoSaft(wd::gConnEmpresa(), QStringLiteral("FAC"), QString(), QString(), true, false));
    // The full stop is the one difference between this title and that of the document's branch, so
    // a change that shares the two titles would fail here.
    EXPECT_EQ(prompts().records().back().title, QStringLiteral("IMPRESSÃO DO DOCUMENTO."));
    EXPECT_TRUE(ValidarClassificacaoSaft(wd::gConnEmpresa(), QStringLiteral("REC"), QString(), QString(), true, false));
    EXPECT_TRUE(ValidarClassificacaoSaft(wd::gConnEmpresa(), QStringLiteral("VFA"), QString(), QString(), true, false));
    EXPECT_TRUE(ValidarClassificacaoSaft(wd::gConnEmpresa(), QStringLiteral("XYZ"), QString(), QString(), true, false));
}

TEST_F(ClassificacaoSaft, AskedTheAnswerIsTheUsersChoice)
{
    documento(QStringLiteral("'CL'"), QStringLiteral("'@@@'"), QStringLiteral("'000400000394'"));
    const QString pergunta =
        kMensagem + QStringLiteral("\r\n\r\nContinuar com o processo de encerramento do documento?");
    // The second button refuses and the first goes on. The document is the same in both rounds, so
    // the answer alone changes the result.
    for (const auto &[botao, resposta] : {std::pair{"cmdBotao2", false}, std::pair{"cmdBotao1", true}}) {
        SCOPED_TRACE(botao);
        // The init-capture makes a copy under the same name, because a structured binding cannot
        // be captured directly before C++20.
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [&, botao = botao](QWidget &w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("IMPRESSÃO DO DOCUMENTO"));
            const auto *cancelar = w.findChild<QPushButton *>(QStringLiteral("cmdCancelar"));
            EXPECT_TRUE(!cancelar || !cancelar->isVisible()) << "no cancel button";
            QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(botao)), Qt::LeftButton);
        });
        // The handler queued above runs inside this call, while the box is open.
        EXPECT_EQ(valida(true, true), resposta);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
    // The box shows each CR LF as one line break.
    EXPECT_EQ(prompts().records().back().text, QString(pergunta).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace
