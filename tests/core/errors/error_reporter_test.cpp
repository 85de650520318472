/*
 * Checks how a failure is worded, shown and recorded. The plain tests feed numbers and texts to
 * errorTitle, errorMessage and knownErrorText and compare the strings. The fixture tests run Erros
 * against a company database with scripted message boxes, and look at the order in which the
 * rollback, the box and the transaction flag are handled. The last two tests write through
 * RegistaErro and read the Erros table back.
 */
#include "core/errors/error_reporter.h"

#include "core/session/session_state.h"
#include "platform/runtime/date.h"
#include "platform/forms/constants.h"
#include "platform/runtime/format.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

using wd::test::CompanySessionTest;

TEST(ErrorReporterTexts, NumbersToMessageAndTitle)
{
    struct Case {
        long number;
        const char *description;
        const char *caption;
        const char *action;
        const char *title;
        const char *message;
    };
    // Three shapes are covered: a known number gives a fixed heading, its own text and the
    // description; an unknown one, negative or not, puts the number before the description, as in
    // "1234 -> D"; zero has its own heading and shows no number. In the title the action follows "
    // -> ", and an action that is empty or only blanks drops the arrow too.
    const Case cases[] = {
        {94, "D", "C", "Gravar", "C -> Gravar",
         "Processo/Validação não Executado\r\rCampo com conteúdo Nulo\r\r[ D ]"},
        {-2147217900, "Invalid column name 'X'.", "Clientes", "", "Clientes",
         "Processo/Validação não Executado\r\rCampo Inexistente na Tabela\r\r[ Invalid column name 'X'. ]"},
        {-2147467259, "D", "C", "  ", "C",
         "Processo/Validação não Executado\r\rFalha na Ligação ao Servidor ou não pode abrir mais Ligações na "
         "Transacção\r\r[ D ]"},
        {3219, "D", "C", "A", "C -> A",
         "Processo/Validação não Executado\r\rAdicionar Novo Registo sem efectuar Update \r\r[ D ]"},
        {-2147217843, "Login failed", "L", "Abrir Ligação", "L -> Abrir Ligação",
         "Processo/Validação não Executado\r\rO Utilizador(Login) ou Password é Inválido!\r\r[ Login failed ]"},
        {1234, "D", "C", "", "C", "Ocorreu uma Falha no Sistema\r\r\r\r[ 1234 -> D ]"},
        {-5, "D", "C", "", "C", "Ocorreu uma Falha no Sistema\r\r\r\r[ -5 -> D ]"},
        {0, "D", "C", "", "C", "Não foi possivel terminar o Processo\r\r\r\r[ D ]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wd::errorTitle(QString::fromUtf8(c.caption), QString::fromUtf8(c.action)),
                  QString::fromUtf8(c.title));
        EXPECT_EQ(wd::errorMessage(c.number, QString::fromUtf8(c.description)), QString::fromUtf8(c.message))
            << c.number;
    }
}

TEST(ErrorReporterTexts, TypeMismatchCarriesToday)
{
    // The text for this number carries the current date, so the expected string is built with the
    // same format when the test runs.
    const QString today = wd::rt::format(wd::Date::now(), QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(wd::knownErrorText(-2147217913), QStringLiteral("Conteúdo não compatível com o campo [") + today + u']');
    EXPECT_EQ(wd::knownErrorText(3021), QStringLiteral("Fim de Ficheiro e o registo não foi encontrado ou foi eliminado"));
    // A number without a text of its own yields an empty string, not an error.
    EXPECT_TRUE(wd::knownErrorText(7).isEmpty());
}

class ErrorReporter : public CompanySessionTest {
protected:
    // A count query returns one row even for an empty table, so taking the first cell needs no
    // check.
    int paises() { return rows(QStringLiteral("select count(*) from TabPais")).front().front().toInt(); }
};

TEST_F(ErrorReporter, ShowsTheMessageWithItsTitle)
{
    // The expected box is set up before the call, since Erros shows it before returning.
    prompts().expectMessage(QStringLiteral("Campo com conteúdo Nulo"), wd::forms::vbOK);
    wd::Erros(94, QStringLiteral("Null"), QStringLiteral("Clientes"), QStringLiteral("Gravar"));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().front().title, QStringLiteral("Clientes -> Gravar"));
    // errorMessage separates its parts with \r, while the text recorded for the box has \n in the
    // same places.
    EXPECT_EQ(prompts().records().front().text,
              QStringLiteral("Processo/Validação não Executado\n\nCampo com conteúdo Nulo\n\n[ Null ]"));
}

TEST_F(ErrorReporter, RollsBackBeforeTheBoxAndAfterIt)
{
    // The flag and the open transaction are set together: Erros goes by the flag when it decides
    // whether to roll back, as NoFlagNoRollback shows.
    wd::gConnEmpresa().BeginTrans();
    exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('PT', 'Portugal')"));
    wd::gEmTransaccao() = true;
    prompts().expectMessage(QStringLiteral("Falha"), [this](const wd::forms::Prompt &) {
        // Rolled back before the box came up.
        EXPECT_FALSE(wd::gEmTransaccao());
        EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
        EXPECT_EQ(paises(), 0);
        // A timer writing while the box is open: flagged again.
        wd::gConnEmpresa().BeginTrans();
        exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('ES', 'Espanha')"));
        wd::gEmTransaccao() = true;
        return wd::forms::vbOK;
    });
    wd::Erros(1234, QStringLiteral("Falha"), QStringLiteral("C"), QString());
    // The transaction begun inside the box must be gone as well, so one rollback before the box is
    // not enough. Neither PT nor ES survives, which is why the count is 0.
    EXPECT_FALSE(wd::gEmTransaccao());
    EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
    EXPECT_EQ(paises(), 0);
}

TEST_F(ErrorReporter, NoFlagNoRollback)
{
    wd::gConnEmpresa().BeginTrans();
    exec(QStringLiteral("insert into TabPais (Codigo, Descricao) values ('PT', 'Portugal')"));
    prompts().expectMessage(QStringLiteral("Falha"), wd::forms::vbOK);
    wd::Erros(1234, QStringLiteral("Falha"), QStringLiteral("C"), QString());
    // A transaction that was not flagged still belongs to the caller, who can commit it after the
    // message; the row then counts.
    EXPECT_TRUE(wd::gConnEmpresa().inTransaction());
    wd::gConnEmpresa().CommitTrans();
    EXPECT_EQ(paises(), 1);
}

TEST_F(ErrorReporter, AFailingRollbackStillShowsAndClearsTheFlag)
{
    // The rollback has nothing to undo here. That must neither stop the box nor leave the flag
    // raised, or a later error would try to roll back again.
    wd::gEmTransaccao() = true; // but no transaction is open
    prompts().expectMessage(QStringLiteral("Falha"), wd::forms::vbOK);
    wd::Erros(0, QStringLiteral("Falha"), QStringLiteral("C"), QString());
    EXPECT_FALSE(wd::gEmTransaccao());
}

TEST_F(ErrorReporter, RegistaErroKeepsTheWholeText)
{
    // The quotes and the semicolon must arrive as plain characters of a single value. Reading the
    // row back also shows that the table is still there.
    const QString text = QStringLiteral("Falhou o envio d'a fatura'); drop table Erros; --");
    wd::RegistaErro(text, wd::gConnEmpresa());
    const auto kept = rows(QStringLiteral("select Utilizador, MensagemErro, DataSys from Erros"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.front().at(0), QStringLiteral("01"));
    EXPECT_EQ(kept.front().at(1), text);
    EXPECT_FALSE(kept.front().at(2).isEmpty());
}

TEST_F(ErrorReporter, RegistaErroOnAClosedConnectionLosesTheRowSilently)
{
    // The closed connection is not exchanged for the company's, and no error reaches the caller;
    // the entry is simply lost.
    wd::ado::Connection closed;
    wd::RegistaErro(QStringLiteral("x"), closed);
    EXPECT_TRUE(rows(QStringLiteral("select * from Erros")).isEmpty());
}

} // namespace
