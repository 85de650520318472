// One session per user: a second process that holds the user's session mark
// makes the login refuse, until that process dies.

#include "login_fixture.h"

#include "rules/ravo/ravo.h"
#include "support/test_child.h"

#include <QElapsedTimer>
#include <QProcess>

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
    bool startHolder(QProcess &p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(FolderVariable), serverFolder());
        env.insert(QLatin1String(LoginVariable), QStringLiteral("ana"));
        env.insert(QLatin1String(PasswordVariable), QStringLiteral("Segredo1"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--wd-child"), QStringLiteral("LoginSessionHolder")});
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(500);
            out += p.readAllStandardOutput();
            if (out.contains("\nREADY\n"))
                return true;
        }
        ADD_FAILURE() << "child: " << out.toStdString();
        return false;
    }
};

TEST_F(OneSession, AUserInSessionElsewhereIsRefusedUntilThatProcessIsKilled)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    QProcess holder;
    ASSERT_TRUE(startHolder(holder));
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

    holder.kill(); // SIGKILL: the other program ends without logging off
    ASSERT_TRUE(holder.waitForFinished(10000));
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
