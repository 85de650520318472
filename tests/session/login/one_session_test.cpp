// One session per user: a second process that holds the user's session mark
// makes the login refuse, until that process dies.

#include "login_fixture.h"

#include "rules/ravo/ravo.h"
#include "support/test_child.h"

#include <iostream>
#include <thread>

namespace {

using wd::test::LoginTest;
using namespace wd;

constexpr const char *FolderVariable = "WD_LOGIN_CHILD_FOLDER";
constexpr const char *LoginVariable = "WD_LOGIN_CHILD_LOGIN";
constexpr const char *PasswordVariable = "WD_LOGIN_CHILD_PASSWORD";

// The other workstation: opens the company as the user, makes the user's
// session mark, says READY and waits to be killed.
WD_TEST_CHILD(LoginSessionHolder)
{
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(
        QHash<QString, QString>{{QStringLiteral("WDTESTE"), qEnvironmentVariable(FolderVariable)}});
    wd::ado::Engines::registerEngine(QStringLiteral("WDTESTE"), engine);
    gServidor() = QStringLiteral("WDTESTE");
    gCodigoEmpresa() = QStringLiteral("0001");
    gTipoAutenticacao() = QStringLiteral("SQL");
    gLoginSQL() = qEnvironmentVariable(LoginVariable);
    gPasswordSQL() = qEnvironmentVariable(PasswordVariable);
    if (!gRavo().Abre_Connexao_Local(gConnEmpresa(), 0, 60, true, false)) {
        std::cout << "\nREFUSED" << std::endl;
        return 1;
    }
    gRavo().Utilizador_Entrada(QStringLiteral("02"));
    std::cout << "\nREADY" << std::endl;
    for (int i = 0; i < 600; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}

class OneSession : public LoginTest {
protected:
    // What the other program needs to log the user in.
    QHash<QString, QString> holderEnvironment() const
    {
        return {{QLatin1String(FolderVariable), serverFolder()},
                {QLatin1String(LoginVariable), QStringLiteral("ana")},
                {QLatin1String(PasswordVariable), QStringLiteral("Segredo1")}};
    }
};

TEST_F(OneSession, AUserInSessionElsewhereIsRefusedUntilThatProcessIsKilled)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    test::TestChild holder(QStringLiteral("LoginSessionHolder"), holderEnvironment());
    ASSERT_TRUE(holder.waitFor("READY", 20000)) << "child: " << holder.output().toStdString();
    ASSERT_EQ(sessionMarks().size(), 1);

    auto &w = openLogin();
    prompts().expectMessage(QString::fromUtf8(session::MensagemUtilizadorEmUso), forms::vbOK);
    logIn(w, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(loginWindow(), &w);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(sessionMarks().size(), 1) << "no second mark";
    EXPECT_TRUE(gUtilizador().isEmpty());
    EXPECT_EQ(gLoginSQL(), QStringLiteral("ana"));
    EXPECT_NE(gConnEmpresa2().State(), wd::ado::adStateOpen);

    ASSERT_TRUE(holder.kill(10000)); // SIGKILL: the other program ends without logging off
    clickOk(w);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(gUtilizador(), QStringLiteral("02"));
    EXPECT_EQ(sessionMarks().size(), 1);
}

TEST_F(OneSession, TheSameUserInAnotherCompanyOrProgramIsNotRefused)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    // Marks of the same user code in another company and another program.
    gConnEmpresa3().Open(adminText(companyDatabase()));
    for (const QString &outra : {QStringLiteral("#WPRAVENOR0002_") + appName() + QStringLiteral("_02"),
                                 QStringLiteral("#WPRAVENOR0001_WOutro_02")})
        gConnEmpresa3().Execute(QStringLiteral("Create Table ") + wd::db::sqlIdentifier(outra)
                                    + QStringLiteral(" (NumRegisto numeric(18,0) NOT NULL)"),
                                nullptr, wd::ado::adExecuteNoRecords);
    auto &w = openLogin();
    logIn(w, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(sessionMarks().size(), 3);
}

} // namespace
