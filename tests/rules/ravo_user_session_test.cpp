#include "rules/ravo/ravo.h"

#include "platform/app_info.h"
#include "platform/db/ado/engines.h"
#include "platform/db/engine.h"
#include "platform/db/embedded/embedded_engine.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "support/company_templates.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "support/test_child.h"
#include "platform/forms/constants.h"

#include <iostream>
#include <string>

namespace {

constexpr const char *ServerFolderVariable = "WD_TEST_SESSION_SERVER";
constexpr const char *PasswordVariable = "WD_TEST_SESSION_PASSWORD";

QString companyText(const QString &password)
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source=WDTESTE;Initial Catalog=Pravenor0001;User ID=sa;Password=")
           + password;
}

} // namespace

// Another program's session on the same company: it logs user "05" in on a
// gConnEmpresa of its own and obeys its input ("saida", "entrada") until it
// is killed or its input ends.
WD_TEST_CHILD(SessaoUtilizador05)
{
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{QStringLiteral("WDTESTE"), qEnvironmentVariable(ServerFolderVariable)}});
    wd::ado::Engines::registerEngine(QStringLiteral("WDTESTE"), engine);
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    try {
        wd::gConnEmpresa().Open(companyText(qEnvironmentVariable(PasswordVariable)));
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    wd::gRavo().Utilizador_Entrada(QStringLiteral("05"));
    std::cout << "\npronto" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "saida")
            wd::gRavo().Utilizador_Saida(QStringLiteral("05"));
        else if (line == "entrada")
            wd::gRavo().Utilizador_Entrada(QStringLiteral("05"));
        std::cout << "\nfeito" << std::endl;
    }
    return 0;
}

namespace {

// A company on a real embedded server (master, logins, tempdb), with a
// session logged into it as the login window leaves it.
class RavoUserSession : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_server = wd::test::createTemplateCompanyServer(tempFile(QStringLiteral("srv")), QStringLiteral("0001"),
                                                       QStringLiteral("sa"), false, 1000);
        m_engine = std::make_shared<wd::db::EmbeddedEngine>(
            QHash<QString, QString>{{QStringLiteral("WDTESTE"), m_server.folder}});
        wd::ado::Engines::registerEngine(QStringLiteral("WDTESTE"), m_engine);
        wd::resetSessionState();
        wd::gServidor() = QStringLiteral("WDTESTE");
        wd::gLoginSQL() = QStringLiteral("sa");
        wd::gPasswordSQL() = m_server.adminPassword;
        wd::gTipoAutenticacao() = QStringLiteral("SQL");
        wd::gCodigoEmpresa() = QStringLiteral("0001");
        wd::gUtilizador() = QStringLiteral("01");
        wd::gConnEmpresa().Open(companyText(m_server.adminPassword));
    }
    void TearDown() override
    {
        m_script.finish();
        wd::resetSessionState();
        wd::ado::Engines::unregisterEngine(QStringLiteral("WDTESTE"));
        m_engine.reset();
    }
    wd::forms::ScriptedAnswerer &prompts() { return m_script; }
    wd::db::EmbeddedEngine &engine() { return *m_engine; }
    const wd::db::EmbeddedCompanyServer &server() const { return m_server; }

    // The marks the server lists, whoever holds them.
    static QStringList marksListed()
    {
        QStringList names;
        wd::ado::Recordset rs = wd::gConnEmpresa().Execute(
            QStringLiteral("select name from tempdb..sysobjects where name like '#WPRAVENOR%'"));
        for (; !rs.Eof(); rs.MoveNext())
            names << rs(0).Value().toStringOrEmpty();
        return names;
    }
    static QList<QStringList> rows(const QString &sql)
    {
        QList<QStringList> out;
        wd::ado::Recordset rs = wd::gConnEmpresa().Execute(sql);
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringList{rs(0).Value().toStringOrEmpty()};
        return out;
    }

private:
    wd::db::EmbeddedCompanyServer m_server;
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
    wd::test::ScriptedPrompts m_script;
};

TEST_F(RavoUserSession, MarkNameIsCompanyProgramAndUser)
{
    EXPECT_EQ(wd::Ravo::NomeMarcaSessao(QStringLiteral("07")),
              QStringLiteral("#WPRAVENOR0001_") + wd::appName() + QStringLiteral("_07"));
}

TEST_F(RavoUserSession, EntryMarksTheUserAndLeavingUnmarksIt)
{
    wd::gRavo().Utilizador_Entrada(QStringLiteral("07"));
    const QString mark = wd::Ravo::NomeMarcaSessao(QStringLiteral("07"));
    EXPECT_EQ(rows(QStringLiteral("select NumRegisto from ") + mark), (QList<QStringList>{{QStringLiteral("1")}}));
    EXPECT_TRUE(wd::gRavo().Utilizador_EmUso(QStringLiteral("07")));
    EXPECT_FALSE(wd::gRavo().Utilizador_EmUso(QStringLiteral("08")));

    wd::gRavo().Utilizador_Saida(QStringLiteral("07"));
    EXPECT_FALSE(wd::gRavo().Utilizador_EmUso(QStringLiteral("07")));
    wd::gRavo().Utilizador_Saida(QStringLiteral("07")); // no mark: nothing shown
}

TEST_F(RavoUserSession, TheMarkGoesWithTheCompanyConnection)
{
    wd::gRavo().Utilizador_Entrada(QStringLiteral("07"));
    ASSERT_EQ(marksListed().size(), 1);
    wd::gConnEmpresa().Close();
    EXPECT_FALSE(wd::gRavo().Utilizador_EmUso(QStringLiteral("07")));
}

// The user code stands for itself in the server's LIKE: "_", "%" and "["
// are pattern characters there and would match other users' marks.
TEST_F(RavoUserSession, UserCodesWithPatternCharactersMatchOnlyThemselves)
{
    struct Case {
        const char *marked;
        const char *asked;
        bool inUse;
    };
    const Case cases[] = {
        {"AB", "A_", false}, {"A_", "A_", true}, {"01", "%1", false},
        {"A", "[A]", false}, {"[A]", "[A]", true}, {"B", "[AB]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.marked) + " / " + c.asked);
        wd::gRavo().Utilizador_Entrada(QString::fromLatin1(c.marked));
        EXPECT_EQ(wd::gRavo().Utilizador_EmUso(QString::fromLatin1(c.asked)), c.inUse);
        wd::gRavo().Utilizador_Saida(QString::fromLatin1(c.marked));
        EXPECT_TRUE(marksListed().isEmpty());
    }
}

TEST_F(RavoUserSession, EntryTwiceOnOneConnectionIsReported)
{
    wd::gRavo().Utilizador_Entrada(QStringLiteral("07"));
    prompts().expectMessage(QStringLiteral("already an object named"), wd::forms::vbOK);
    wd::gRavo().Utilizador_Entrada(QStringLiteral("07"));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().front().title, QStringLiteral("Registo do Utilizador -> Registo do Utilizador"));
    EXPECT_TRUE(wd::gRavo().Utilizador_EmUso(QStringLiteral("07")));
}

TEST_F(RavoUserSession, RefusedTempdbConnectionIsReportedAndNotInUse)
{
    wd::gRavo().Utilizador_Entrada(QStringLiteral("07"));
    engine().setLoginValidator([](const wd::db::ConnectionParams &p) {
        if (p.database.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) == 0)
            throw wd::db::DbError(wd::db::NativeError{18456, QStringLiteral("28000"),
                                                      QStringLiteral("Login failed for user 'sa'."), -2147217843});
    });
    prompts().expectMessage(QStringLiteral("Login failed"), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Utilizador_EmUso(QStringLiteral("07")));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().front().title,
              QStringLiteral("Verificação do Utilizador em Uso -> Verificação do Utilizador em Uso"));
    EXPECT_FALSE(prompts().records().front().text.contains(wd::gPasswordSQL()));
}

TEST_F(RavoUserSession, AnotherProcessSessionCountsUntilItLeavesOrIsKilled)
{
    wd::test::TestChild other(QStringLiteral("SessaoUtilizador05"),
                              {{QLatin1String(ServerFolderVariable), server().folder},
                               {QLatin1String(PasswordVariable), server().adminPassword}});
    ASSERT_TRUE(other.waitFor("pronto", 30000));
    EXPECT_TRUE(wd::gRavo().Utilizador_EmUso(QStringLiteral("05")));
    EXPECT_FALSE(wd::gRavo().Utilizador_EmUso(QStringLiteral("01")));

    // Each order is answered by its own "feito": the wait before used up the last one.
    other.send("saida");
    ASSERT_TRUE(other.waitFor("feito", 30000));
    EXPECT_FALSE(wd::gRavo().Utilizador_EmUso(QStringLiteral("05")));
    other.send("entrada");
    ASSERT_TRUE(other.waitFor("feito", 30000));
    EXPECT_TRUE(wd::gRavo().Utilizador_EmUso(QStringLiteral("05")));

    ASSERT_TRUE(other.kill(10000)); // SIGKILL: the child closes nothing itself
    EXPECT_FALSE(wd::gRavo().Utilizador_EmUso(QStringLiteral("05")));
    // The user may enter here now.
    wd::gRavo().Utilizador_Entrada(QStringLiteral("05"));
    EXPECT_TRUE(wd::gRavo().Utilizador_EmUso(QStringLiteral("05")));
}

} // namespace
