// The forced password change of the login window, as a person goes through it.

#include "login_fixture.h"

#include "support/screenshot.h"

#include <QFrame>

namespace {

using wd::test::LoginTest;
using namespace wd;

// Drives the forced password change through the login window and checks its effect on two places:
// the server login and the user's row in Utilizador. The tests begin with toTheFrame, which
// creates a user flagged for a change and logs in until the change frame shows, then fill it with
// typeNew and confirm or cancel. Expected messages are queued before the click that raises them.
// Server and row are checked separately because a change can reach the first and fail on the
// second.
class PasswordChange : public LoginTest {
protected:
    // A login without server rights whose password must be changed.
    session::frmLogin &toTheFrame()
    {
        // The final 1 is the row's AlteraPassWord, which makes the login stop at the change frame
        // instead of starting a session.
        makeUser(QStringLiteral("07"), QStringLiteral("maria"), QStringLiteral("antiga"), 1);
        auto &w = openLogin();
        logIn(w, QStringLiteral("maria"), QStringLiteral("antiga"));
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(w.fraMudaPass()->isVisible());
        return w;
    }

    // Fills both fields but clicks nothing, so the caller decides between cmdConfirmar and
    // cmdCancelar.
    static void typeNew(session::frmLogin &w, const QString &nova, const QString &confirmacao)
    {
        focusOn(w.txtNovaPassword());
        QTest::keyClicks(w.txtNovaPassword(), nova);
        QTest::keyClick(w.txtNovaPassword(), Qt::Key_Return);
        settle();
        // Typed into whatever has the focus, so the text reaches the confirmation only if Return
        // moved on from the first field.
        QTest::keyClicks(QApplication::focusWidget(), confirmacao);
    }
};

TEST_F(PasswordChange, TheNewPasswordIsSetOnTheServerAndTheRowAndThenLogsIn)
{
    auto &w = toTheFrame();
    EXPECT_FALSE(wd::test::saveScreenshot(w, QStringLiteral("session_login_frmLogin_fraMudaPass")).isEmpty());
    EXPECT_FALSE(server().isSysadmin(QStringLiteral("maria")));
    // While the change is pending there is no session yet: no mark, and the second connection is
    // still closed.
    EXPECT_TRUE(sessionMarks().isEmpty());
    EXPECT_NE(gConnEmpresa2().State(), wd::ado::adStateOpen);

    // Another letter case is another password.
    prompts().expectMessage(QString::fromUtf8(session::MensagemPasswordsDiferentes), forms::vbOK);
    typeNew(w, QStringLiteral("Nova123"), QStringLiteral("nova123"));
    QTest::mouseClick(w.cmdConfirmar(), Qt::LeftButton);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w.txtNovaPasswordConfirmacao());
    EXPECT_TRUE(server().verifyLogin(QStringLiteral("maria"), QStringLiteral("antiga")));

    // Only the confirmation is retyped; the first field must still hold "Nova123" from the refused
    // attempt for the two to match.
    w.txtNovaPasswordConfirmacao()->clear();
    QTest::keyClicks(w.txtNovaPasswordConfirmacao(), QStringLiteral("Nova123"));
    prompts().expectMessage(QString::fromUtf8(session::MensagemPasswordAlterada), forms::vbOK);
    QTest::mouseClick(w.cmdConfirmar(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(server().verifyLogin(QStringLiteral("maria"), QStringLiteral("Nova123")));
    EXPECT_FALSE(server().verifyLogin(QStringLiteral("maria"), QStringLiteral("antiga")));
    // The row gets the encrypted new password and its flag falls from 1 to 0, so the next login is
    // not stopped again.
    EXPECT_EQ(rows(QStringLiteral("Select Password, AlteraPassWord From Utilizador Where Codigo='07'")),
              (QList<QStringList>{{gEDiv().Encrypt(QStringLiteral("Nova123")), QStringLiteral("0")}}));
    EXPECT_FALSE(w.fraMudaPass()->isVisible());
    EXPECT_TRUE(w.txtLogin()->isVisible());
    EXPECT_TRUE(w.cmdOK()->isVisible());
    EXPECT_EQ(w.txtLogin()->text(), QStringLiteral("maria"));
    // The change does not log in by itself: the login name stays, the password is emptied and the
    // connection is closed, so the new password must be typed.
    EXPECT_TRUE(w.txtPassword()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.txtPassword());
    EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);

    QTest::keyClicks(w.txtPassword(), QStringLiteral("Nova123"));
    clickOk(w);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(gUtilizador(), QStringLiteral("07"));
    EXPECT_EQ(gPasswordSQL(), QStringLiteral("Nova123"));
    EXPECT_EQ(sessionMarks().size(), 1);
}

TEST_F(PasswordChange, AFailedChangeKeepsTheFrameAndTheOldPassword)
{
    auto &w = toTheFrame();
    // An administrator changed the login's password meanwhile: the old one no longer opens MASTER.
    server().changePassword(QStringLiteral("sa"), QStringLiteral("maria"), std::nullopt, QStringLiteral("mudada"));
    prompts().expectMessage(QStringLiteral("O Utilizador(Login) ou Password é Inválido!"), forms::vbOK);
    typeNew(w, QStringLiteral("n"), QStringLiteral("n"));
    QTest::mouseClick(w.cmdConfirmar(), Qt::LeftButton);
    settle();
    // The MASTER connection failed: the frame closes, nothing is changed.
    EXPECT_FALSE(w.fraMudaPass()->isVisible());
    // The row still holds the old password and the flag 1, so the change stays pending.
    EXPECT_EQ(rows(QStringLiteral("Select Password, AlteraPassWord From Utilizador Where Codigo='07'")),
              (QList<QStringList>{{gEDiv().Encrypt(QStringLiteral("antiga")), QStringLiteral("1")}}));
    for (const auto &r : prompts().records())
        EXPECT_FALSE(r.text.contains(QStringLiteral("antiga")));
    EXPECT_TRUE(server().verifyLogin(QStringLiteral("maria"), QStringLiteral("mudada")));
}

// The server password is changed before the row is written. Without the table the first step
// succeeds and the second fails, so the retry starts with a server that already refuses "antiga".
TEST_F(PasswordChange, ARowThatCannotBeWrittenKeepsTheFrameAndTheRetryUsesTheNewPassword)
{
    auto &w = toTheFrame();
    exec(QStringLiteral("Drop Table Utilizador"));
    prompts().expectMessage(QStringLiteral("Utilizador"), forms::vbOK);
    typeNew(w, QStringLiteral("Nova123"), QStringLiteral("Nova123"));
    QTest::mouseClick(w.cmdConfirmar(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(prompts().records().isEmpty());
    EXPECT_TRUE(prompts().records().last().title.endsWith(QStringLiteral(" -> Confirmar Password")))
        << prompts().records().last().title.toStdString();
    EXPECT_TRUE(w.fraMudaPass()->isVisible());
    EXPECT_TRUE(server().verifyLogin(QStringLiteral("maria"), QStringLiteral("Nova123")));

    exec(QStringLiteral("Create Table Utilizador (Codigo varchar(2), Login varchar(50), Password varchar(50), "
                        "AlteraPassWord smallint, DataSys datetime)"));
    // The flag starts at 1 again, so the 0 read at the end proves that the retry wrote this row.
    exec(QStringLiteral("Insert Into Utilizador (Codigo, Login, Password, AlteraPassWord) Values ('07', 'maria', '', 1)"));
    prompts().expectMessage(QString::fromUtf8(session::MensagemPasswordAlterada), forms::vbOK);
    // Nothing is retyped: the frame kept both fields, and a second click is enough.
    QTest::mouseClick(w.cmdConfirmar(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(w.fraMudaPass()->isVisible());
    EXPECT_EQ(count(QStringLiteral("Select AlteraPassWord From Utilizador Where Codigo='07'")), 0);
}

TEST_F(PasswordChange, CancelarGoesBackToTheChooserWithoutAChange)
{
    auto &w = toTheFrame();
    typeNew(w, QStringLiteral("outra"), QStringLiteral("outra"));
    QTest::mouseClick(w.cmdCancelar(), Qt::LeftButton);
    settle();
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_TRUE(server().verifyLogin(QStringLiteral("maria"), QStringLiteral("antiga")));
    // The flag is still 1, so the next login asks for the change again.
    EXPECT_EQ(count(QStringLiteral("Select AlteraPassWord From Utilizador Where Codigo='07'")), 1);
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador")),
              QStringLiteral("maria"));
}

} // namespace
