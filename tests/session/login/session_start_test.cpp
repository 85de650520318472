// The login window's OK as a person uses it: the session it starts, and each
// refusal with what it leaves behind.

#include "login_fixture.h"

#include "core/ciphers/cipher_keys.h"
#include "core/connections/connection_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QFrame>

#include <sqlite3.h>

namespace {

using wd::test::LoginTest;
using namespace wd;

// Logs in through the login window and checks either the session that starts or what a refusal
// leaves behind. Tests prepare server logins, user rows and access values, open the window, queue
// the expected messages and then press OK; expectSessionOf holds the common checks of a successful
// login. The connections, the user globals and the window registry are shared by the whole
// process, so a test that loops over several cases has to end one session before it opens the next
// window.
class SessionStart : public LoginTest {
protected:
    void TearDown() override
    {
        // A support password written by one test must not reach the next. Removing a file that
        // does not exist just returns false, so tests that wrote none are unaffected.
        QFile::remove(cipherkeys::configFilePath());
        LoginTest::TearDown();
    }

    // The program's configuration file, readable by its owner only.
    static void writeConfig(const QByteArray &text)
    {
        const QString path = cipherkeys::configFilePath();
        // Opening a QFile for writing does not create missing folders, so the path is made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failure here only leaves this helper; the calling test carries on without the
        // configuration.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    static bool isOpen(wd::ado::Connection &c) { return c.State() == wd::ado::adStateOpen; }

    // Checks everything a successful login must leave. The ASSERT lines guard the dereference of
    // the main window and marks[0], but they end only this helper, not the calling test.
    void expectSessionOf(const QString &codigo, const QString &login, const QString &password)
    {
        EXPECT_EQ(loginWindow(), nullptr) << "the login window is unloaded";
        ASSERT_NE(mainWindow(), nullptr);
        EXPECT_TRUE(mainWindow()->isVisible());
        EXPECT_EQ(gUtilizador(), codigo);
        EXPECT_EQ(gLoginUtilizador(), login);
        EXPECT_EQ(gLoginSQL(), login);
        EXPECT_EQ(gPasswordSQL(), password);
        EXPECT_TRUE(isOpen(gConnEmpresa()));
        EXPECT_TRUE(isOpen(gConnEmpresa2()));
        EXPECT_TRUE(isOpen(gConnEmpresa4()));
        // The third connection is not part of a normal session; tests are free to open it for
        // their own statements.
        EXPECT_FALSE(isOpen(gConnEmpresa3()));
        const QStringList marks = sessionMarks();
        ASSERT_EQ(marks.size(), 1);
        // For user 02 the mark must begin with "#WPRAVENOR0001_", the program name and "_02_". The
        // closing underscore keeps a longer code that starts with 02 from matching; what follows
        // it is not checked.
        EXPECT_TRUE(marks[0].startsWith(QStringLiteral("#WPRAVENOR0001_") + appName() + u'_' + codigo + u'_'))
            << marks[0].toStdString();
        EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador")), login);
        EXPECT_TRUE(endCodes.isEmpty());
    }
};

// The second case would redirect the connection to master if its login were pasted unquoted into a
// connection string. The session must instead open on the company database with the whole text as
// its login.
TEST_F(SessionStart, ATypedLoginReachesTheMainWindowWithItsOwnCredentials)
{
    // Semicolons, braces and "=" in the login and password stay values (an
    // apostrophe cannot be typed: the key filter makes it a backquote).
    const struct {
        const char *codigo, *login, *password;
    } cases[] = {
        {"02", "ana", "Segredo1"},
        {"03", "jo;Initial Catalog=master", "p;w\"d=1}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        const QString login = QString::fromUtf8(c.login);
        const QString password = QString::fromUtf8(c.password);
        makeUser(QString::fromLatin1(c.codigo), login, password);
        auto &w = openLogin();
        logIn(w, login, password);
        expectSessionOf(QString::fromLatin1(c.codigo), login, password);
        // The server has the session's connections under that login, on the company.
        int ligacoes = 0;
        // Each connection that matches both login and database adds 1, since a true comparison
        // counts as 1. The three connections expected open by expectSessionOf give the minimum of
        // 3.
        for (const auto &info : server().connections())
            ligacoes += info.login == login && info.database.compare(companyDatabase(), Qt::CaseInsensitive) == 0;
        EXPECT_GE(ligacoes, 3);
        // The main window's log-off ends the session for the next case.
        startup::sessaoPrograma().aposTerminarSessao = nullptr;
        mainWindow()->unload();
        settle();
        // Deferred deletions are not run by ordinary event processing at this level, so they are
        // sent explicitly; otherwise the old windows could outlive this case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::instalaLogin();
        // expectSessionOf requires an empty list, so codes recorded by this log-off must not reach
        // the next case.
        endCodes.clear();
    }
}

TEST_F(SessionStart, AWrongPasswordShowsOnlyTheConnectionErrorAndChangesNothing)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    auto &w = openLogin();
    // Remembered because a failed connection must put both credentials back, unlike a refusal that
    // comes after the server accepted them.
    const QString loginAntes = gLoginSQL();
    const QString passwordAntes = gPasswordSQL();
    prompts().expectMessage(QStringLiteral("O Utilizador(Login) ou Password é Inválido!"), forms::vbOK);
    logIn(w, QStringLiteral("ana"), QStringLiteral("errada"));
    EXPECT_EQ(loginWindow(), &w);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.txtPassword());
    EXPECT_FALSE(isOpen(gConnEmpresa()));
    EXPECT_EQ(gLoginSQL(), loginAntes);
    EXPECT_EQ(gPasswordSQL(), passwordAntes);
    EXPECT_TRUE(sessionMarks().isEmpty());
    EXPECT_EQ(mainWindow(), nullptr);
    for (const auto &r : prompts().records())
        EXPECT_FALSE(r.text.contains(QStringLiteral("errada"))) << "the password is never shown";
}

TEST_F(SessionStart, ALoginWithoutAUserRowIsRefusedAndTheConnectionClosed)
{
    // Only the server login is created, not a Utilizador row, so the connection succeeds and the
    // refusal comes from the missing user.
    server().createLogin(QStringLiteral("rui"), QStringLiteral("x1"));
    auto &w = openLogin();
    prompts().expectMessage(QStringLiteral("O Utilizador RUI Não está Criado Nesta Empresa!"), forms::vbOK);
    logIn(w, QStringLiteral("rui"), QStringLiteral("x1"));
    EXPECT_FALSE(isOpen(gConnEmpresa()));
    // The server accepted this login, so it stays in gLoginSQL, while gUtilizador stays empty
    // because no user was found.
    EXPECT_EQ(gLoginSQL(), QStringLiteral("rui"));
    EXPECT_TRUE(gUtilizador().isEmpty());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(mainWindow(), nullptr);
    // The refusal itself does not save the name; the click on cmdCancel below does.
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador")), QString());
    // Leaving saves the name even after a refusal.
    QTest::mouseClick(w.cmdCancel(), Qt::LeftButton);
    settle();
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador")),
              QStringLiteral("rui"));
}

TEST_F(SessionStart, AFirstLoginMakesTheRowsDeniedThenTheGrantedProgramOpens)
{
    // The last argument is the program's access value; std::nullopt leaves the user without access
    // rows, so the login has to create them.
    makeUser(QStringLiteral("04"), QStringLiteral("novo"), QStringLiteral("n0v0"), 0, std::nullopt);
    auto &w = openLogin();
    prompts().expectMessage(QStringLiteral("Acesso Negado ao Programa ") + appName(), forms::vbOK);
    logIn(w, QStringLiteral("novo"), QStringLiteral("n0v0"));
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(loginWindow(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.txtPassword());
    for (auto *c : {&gConnEmpresa(), &gConnEmpresa2(), &gConnEmpresa3(), &gConnEmpresa4()})
        EXPECT_FALSE(isOpen(*c));
    EXPECT_TRUE(sessionMarks().isEmpty()) << "the mark went with the connection";
    EXPECT_EQ(rows(QStringLiteral("Select Value From acessos Where Utilizador='04' And Chave='%1'").arg(appName())),
              (QList<QStringList>{{QStringLiteral("0")}}));
    // More than one row: the program's own, checked above as 0, and others made in the same login.
    // The total is kept to prove that the second login adds none.
    const long linhas = count(QStringLiteral("Select count(*) From acessos Where Utilizador='04'"));
    EXPECT_GT(linhas, 1);

    // An administrator grants the program: the next OK gets in, no row added.
    exec(QStringLiteral("Update acessos Set Value=1 Where Utilizador='04' And Chave='%1'").arg(appName()));
    // The refused window is reused with its login name still filled in. The password is cleared
    // first because keyClicks would add to any text left there.
    w.txtPassword()->clear();
    focusOn(w.txtPassword());
    QTest::keyClicks(w.txtPassword(), QStringLiteral("n0v0"));
    clickOk(w);
    expectSessionOf(QStringLiteral("04"), QStringLiteral("novo"), QStringLiteral("n0v0"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) From acessos Where Utilizador='04'")), linhas);
}

TEST_F(SessionStart, AFirstLoginWhoseAccessRowsCannotBeMadeSaysWhyAndIsDenied)
{
    makeUser(QStringLiteral("04"), QStringLiteral("novo"), QStringLiteral("n0v0"), 0, std::nullopt);
    // The program's row goes in; the forms' rows are refused by the file.
    {
        // The trigger is put straight into the database file through SQLite, so the failure
        // happens inside the insert and not in the login code.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(server().databaseFile(companyDatabase()).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // Any insert whose Chave differs from the program name is aborted. The program's row
        // therefore gets in and the next key fails.
        const QByteArray sql = QStringLiteral("CREATE TRIGGER falha_injectada BEFORE INSERT ON acessos WHEN "
                                              "NEW.Chave <> '%1' BEGIN SELECT RAISE(ABORT, 'falha injectada'); END")
                                   .arg(appName())
                                   .toUtf8();
        char *erro = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
        sqlite3_free(erro);
        sqlite3_close(db);
    }
    auto &w = openLogin();
    prompts().expectMessage(QStringLiteral("Não foi possível criar os acessos do utilizador."),
                            [](const forms::Prompt &p) {
                                // The mask 0x70 keeps only the icon bits of the message style, so
                                // the buttons do not affect the comparison.
                                EXPECT_EQ(p.style & 0x70, forms::vbCritical);
                                EXPECT_TRUE(p.text.contains(QStringLiteral("acessos"))) << p.text.toStdString();
                                return forms::vbOK;
                            });
    // Two messages are expected from one OK: first why the rows could not be made, then the
    // denial, because the program's row exists with value 0.
    prompts().expectMessage(QStringLiteral("Acesso Negado ao Programa ") + appName(), forms::vbOK);
    logIn(w, QStringLiteral("novo"), QStringLiteral("n0v0"));
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(loginWindow(), &w);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Default);
    // Exactly one row remains: the failure on the later rows does not take back the program's row.
    EXPECT_EQ(rows(QStringLiteral("Select Value From acessos Where Utilizador='04'")),
              (QList<QStringList>{{QStringLiteral("0")}}));
}

TEST_F(SessionStart, TheProgramsRowDeniesOnlyWithZero)
{
    // The program's value: 0 denies, any other number allows.
    const struct {
        int value;
        bool allowed;
    } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString codigo = QStringLiteral("1%1").arg(n);
        // The increment comes after the code was built, so both use the same number: 10 with
        // valor0, 11 with valor1, up to 13 with valor3.
        const QString login = QStringLiteral("valor%1").arg(n++);
        makeUser(codigo, login, QStringLiteral("pw"), 0, c.value);
        auto &w = openLogin();
        if (!c.allowed)
            prompts().expectMessage(QStringLiteral("Acesso Negado ao Programa ") + appName(), forms::vbOK);
        logIn(w, login, QStringLiteral("pw"));
        EXPECT_EQ(mainWindow() != nullptr, c.allowed);
        // Allowed cases leave a main window and open connections, denied ones a login window. Both
        // are cleared here so that the next case's mainWindow() check sees only its own result.
        forms::FormRegistry::instance().clear();
        for (auto *conn : {&gConnEmpresa(), &gConnEmpresa2(), &gConnEmpresa3(), &gConnEmpresa4()})
            gRavo().Fecha_Conneccao(*conn);
    }
}

// The support login passes two checks: the server's password and the one in the configuration
// file. The user row with code 00 is written even when the second check refuses.
TEST_F(SessionStart, TheSupportLoginNeedsTheConfiguredPasswordAndNoAccessRows)
{
    server().createLogin(QStringLiteral("QUELT"), QStringLiteral("x"));
    const struct {
        const char *configured; // nullptr: not configured
        const char *typed;
        bool admitted;
    } cases[] = {
        {nullptr, "", false}, // an empty setting is no password anybody can type
        {"apoio7", "outra", false},
        {"apoio7", "Apoio7", true}, // letter case is ignored
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts without the file, so a null "configured" really means that no setting
        // exists.
        QFile::remove(cipherkeys::configFilePath());
        if (c.configured)
            writeConfig(QByteArray("[Login]\nPasswordSuporte=") + c.configured + '\n');
        // The server password is set to the typed text, so the server accepts every case and a
        // refusal can only come from the configured password. In the last case "Apoio7" is typed
        // against "apoio7" and gets in.
        server().changePassword(QStringLiteral("sa"), QStringLiteral("QUELT"), std::nullopt, QString::fromLatin1(c.typed));
        auto &w = openLogin();
        if (!c.admitted)
            prompts().expectMessage(QStringLiteral("Password Alterada!\r\nNão pode aceder com este utilizador"),
                                    forms::vbOK);
        logIn(w, QStringLiteral("quelt"), QString::fromLatin1(c.typed));
        // The support row is written at every entry, once.
        EXPECT_EQ(rows(QStringLiteral("Select Codigo, Login, Password From Utilizador Where Codigo='00'")),
                  (QList<QStringList>{{QStringLiteral("00"), QStringLiteral("QUELT"), QString()}}));
        if (c.admitted) {
            // The session keeps the login as typed, "quelt", although the row stores "QUELT".
            expectSessionOf(QStringLiteral("00"), QStringLiteral("quelt"), QString::fromLatin1(c.typed));
        } else {
            EXPECT_EQ(mainWindow(), nullptr);
            EXPECT_TRUE(sessionMarks().isEmpty());
            EXPECT_TRUE(gUtilizador().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), w.txtPassword());
            // A refused window stays open, so it is unloaded before the next case. The admitted
            // case comes last and needs no such step.
            w.unload();
            settle();
        }
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) From acessos Where Utilizador='00'")), 0);
}

TEST_F(SessionStart, TheDefaultAdministratorNeedsNoAccessRows)
{
    // The demo's "Supervisor" row, code "01"; the name in any letter case.
    server().createLogin(QStringLiteral("SUPERVISOR"), QStringLiteral("chefe"));
    auto &w = openLogin();
    logIn(w, QStringLiteral("SUPERVISOR"), QStringLiteral("chefe"));
    expectSessionOf(QStringLiteral("01"), QStringLiteral("SUPERVISOR"), QStringLiteral("chefe"));
    // No rows are created either: this user skips the access check instead of being granted by it.
    EXPECT_EQ(count(QStringLiteral("Select count(*) From acessos Where Utilizador='01'")), 0);
    // Still one row, so "SUPERVISOR" was matched to the existing "Supervisor" and not added as a
    // new user.
    EXPECT_EQ(count(QStringLiteral("Select count(*) From Utilizador Where Codigo='01'")), 1);
}

TEST_F(SessionStart, TheFirstSupervisorLoginWritesItsRowAndAsksForANewPassword)
{
    // Without the demo's row the login has to write it: code 01, the fixed spelling "Supervisor",
    // the encrypted typed password and the flag 1, which leads straight to the change frame.
    exec(QStringLiteral("Delete From Utilizador Where Codigo='01'"));
    server().createLogin(QStringLiteral("supervisor"), QStringLiteral("inicial"));
    auto &w = openLogin();
    logIn(w, QStringLiteral("supervisor"), QStringLiteral("inicial"));
    EXPECT_EQ(rows(QStringLiteral("Select Codigo, Login, Password, AlteraPassWord From Utilizador Where Codigo='01'")),
              (QList<QStringList>{{QStringLiteral("01"), QStringLiteral("Supervisor"), gEDiv().Encrypt(QStringLiteral("inicial")),
                                   QStringLiteral("1")}}));
    EXPECT_TRUE(w.fraMudaPass()->isVisible());
    EXPECT_EQ(w.fraMudaPass()->pos(), QPoint(0, 0));
    EXPECT_FALSE(w.txtLogin()->isVisible());
    EXPECT_FALSE(w.cmdOK()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.txtNovaPassword());
    EXPECT_EQ(w.txtCodigo()->text(), QStringLiteral("01"));
    EXPECT_TRUE(sessionMarks().isEmpty());
    // The login stops between its two stages: the first connection is open for the change, while
    // the mark and the second connection wait for a later login.
    EXPECT_FALSE(isOpen(gConnEmpresa2()));
    EXPECT_TRUE(isOpen(gConnEmpresa()));
}

TEST_F(SessionStart, ASecondOkWhileOneRunsDoesNothing)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    auto &w = openLogin();
    typeLogin(w, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    w.setEnabled(false); // as while an OK runs
    // Called directly because a disabled window would not receive the click. The credentials are
    // already typed and valid, so only the disabled state can stop it from connecting.
    w.cmdOk_Click();
    EXPECT_FALSE(isOpen(gConnEmpresa()));
    EXPECT_EQ(mainWindow(), nullptr);
    w.setEnabled(true);
    focusOn(w.txtPassword());
    QTest::keyClick(w.txtPassword(), Qt::Key_Return); // Enter moves on to OK
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w.cmdOK());
    QTest::keyClick(w.cmdOK(), Qt::Key_Return); // and presses it
    settle();
    expectSessionOf(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
}

// A lost connection must end the program with code 1 and close everything, without the normal
// log-off. The end request is recorded in endCodes, so the test can go on and inspect what
// remains.
TEST_F(SessionStart, TheWatchdogOnADeadConnectionEndsTheProgramWithoutALogOff)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    auto &w = openLogin();
    logIn(w, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    ASSERT_NE(mainWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Opened so that all four connections are in use and the loop below proves that the watchdog
    // closes this one too.
    gConnEmpresa3().Open(adminText(companyDatabase()));
    // The test relies on this object sharing its state with gConnEmpresa(): closing it is what
    // makes the check below find a dead connection.
    wd::ado::Connection morta = gConnEmpresa();
    morta.Close(); // the server side is gone
    prompts().expectMessage(QStringLiteral("O Aplicativo foi forçado a encerrar enquanto estava em operação.\r\nVai ser "
                                           "encerrado agora."),
                            forms::vbOK);
    EXPECT_FALSE(startup::VerificaLigacaoActiva(gConnEmpresa()));
    EXPECT_EQ(endCodes, QList<int>{1});
    for (auto *c : {&gConnEmpresa(), &gConnEmpresa2(), &gConnEmpresa3(), &gConnEmpresa4()})
        EXPECT_FALSE(isOpen(*c));
    EXPECT_TRUE(sessionMarks().isEmpty());
    EXPECT_NE(mainWindow(), nullptr) << "no log-off ran";
    EXPECT_EQ(loginWindow(), nullptr);
}

} // namespace
