/*
 * Compares the version stored in a company's Actualiza table with the program's own and checks the
 * result, the state and the messages shown. The fixture opens a connection to write the stored
 * version, while the function under test opens its own from a connection text or from the
 * session's globals. Messages go to a script that answers them and records what was shown.
 */
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/constants.h"
#include "startup/version/verifica_versao.h"
#include "support/embedded_company.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

class VersionTest : public wd::test::EmbeddedCompanyTest {
protected:
    void SetUp() override
    {
        EmbeddedCompanyTest::SetUp();
        conn.Open(connectionText());
    }
    void TearDown() override
    {
        // The script is finished before the base class takes the company down.
        script.finish();
        EmbeddedCompanyTest::TearDown();
    }
    // Leaves one row at most: a null text only empties the table, which is the case of a company
    // without a version.
    void setVersion(const QString &v)
    {
        conn.Execute(QStringLiteral("delete from Actualiza"));
        if (!v.isNull())
            conn.Execute(QStringLiteral("insert into Actualiza (Versao) values ('%1')").arg(v));
    }
    wd::test::ScriptedPrompts script;
    wd::ado::Connection conn;
};

TEST_F(VersionTest, TwelveDigitsOfTheProgramsVersion)
{
    // Three groups of four digits, filled with zeros: version 1.2.3 would be 000100020003.
    const QString v = wd::startup::versaoPrograma12();
    EXPECT_EQ(v.size(), 12);
    EXPECT_EQ(v.left(4).toInt(), wd::appVersionMajor());
    EXPECT_EQ(v.mid(4, 4).toInt(), wd::appVersionMinor());
    EXPECT_EQ(v.right(4).toInt(), wd::appVersionRevision());
}

TEST_F(VersionTest, StatesOfTheComparisonSilentAndWithTheirMessages)
{
    const QString ours = wd::startup::versaoPrograma12();
    const QString older = QStringLiteral("000000000001");
    const QString newer = QStringLiteral("999900000000");
    struct Case {
        QString stored;
        int state;
        bool result;
        QStringList messages;
    };
    // State 1 means equal, -1 an older company, -2 a newer one and 0 no stored version; only the
    // first gives true. Each other state has two messages, in the order listed.
    const Case cases[] = {
        {ours, 1, true, {}},
        {older, -1, false, {QStringLiteral("Requer que seja efectuada a Actualização"), QStringLiteral("Na Selecção de Empresas do Módulo Principal")}},
        {newer, -2, false, {QStringLiteral("A Versão do Aplicativo Encontra-se Desactualizada!"), QStringLiteral("A Versão deste Aplicativo é [")}},
        {QString(), 0, false, {QStringLiteral("Requer que seja efectuada a Actualização"), QStringLiteral("Recomendamos")}},
    };
    for (const Case &c : cases) {
        setVersion(c.stored);
        // 99 is none of the expected states, so a call that does not write the state is noticed.
        int state = 99;
        EXPECT_EQ(wd::startup::verificaVersaoEm(connectionText(), {}, true, true, state), c.result);
        EXPECT_EQ(state, c.state);
        script.clear();
        for (const QString &m : c.messages)
            script.expectMessage(m, wd::forms::vbOK);
        // The second call repeats the case with messages allowed, and must reach the same state as
        // the silent one.
        state = 99;
        EXPECT_EQ(wd::startup::verificaVersaoEm(connectionText(), {}, true, false, state), c.result);
        EXPECT_EQ(state, c.state);
        EXPECT_TRUE(script.unanswered().isEmpty());
        EXPECT_EQ(script.records().size(), c.messages.size());
        script.clear();
    }
}

TEST_F(VersionTest, AnUnreachableDatabaseIsFalseWithoutAWord)
{
    int state = 7;
    EXPECT_FALSE(wd::startup::verificaVersaoEm(connectionText(QStringLiteral("Pravenor9999")), {}, true, false, state));
    // When the database cannot be opened the caller's state is left as it was, not set to one of
    // the comparison's values.
    EXPECT_EQ(state, 7);
    EXPECT_TRUE(script.records().isEmpty());
}

TEST_F(VersionTest, TheSessionsServerAndCredentialsReachTheCompanyOfTheCode)
{
    setVersion(wd::startup::versaoPrograma12());
    // This form of the check takes only the company's code; the server and the credentials come
    // from these globals, so they must be set first.
    wd::gServidor() = serverName();
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("teste");
    wd::gTipoAutenticacao() = QString(); // empty counts as "SQL"
    int state = 0;
    EXPECT_TRUE(wd::startup::Verifica_Versao(companyCode(), false, true, state));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(wd::gCodigoEmpresa(), companyCode());
    state = 5;
    EXPECT_FALSE(wd::startup::Verifica_Versao(QStringLiteral("9999"), false, false, state));
    EXPECT_EQ(state, 5);
    // The code asked for becomes the session's company even when the check fails.
    EXPECT_EQ(wd::gCodigoEmpresa(), QStringLiteral("9999"));
    // Clears the globals set above so that they do not reach the next test.
    wd::resetSessionState();
}

TEST(UpdateComponent, IsAbsentAndChangesNothing)
{
    // The starting values are mixed, so a call that set all the flags alike would show.
    bool a = true, b = false, c = true;
    QString v = QStringLiteral("x");
    wd::startup::ExecutaActualizacoes(true);
    wd::startup::VerificaNovaVersao(a, b, c, v);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    EXPECT_EQ(v, QStringLiteral("x"));
}

} // namespace
