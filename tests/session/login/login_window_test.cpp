// The login window itself: how it opens, leaves and comes back after a
// log-off, and what it refuses to do before a login is verified.

#include "login_fixture.h"

#include "lookups/pesquisa_tabelas.h"
#include "session/login/mod_wts.h"
#include "platform/forms/list_view.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QCheckBox>
#include <QFrame>
#include <QHostInfo>
#include <QSysInfo>

namespace {

using wd::test::LoginTest;
using namespace wd;

class LoginWindow : public LoginTest {};

TEST_F(LoginWindow, OpensWithTheCompanyAndTheSavedName)
{
    // With no saved name the focus must not start on the password; with ana saved it must, as the
    // name is already there.
    const struct {
        const char *saved;
        bool focusOnPassword;
    } cases[] = {{"", false}, {"ana", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saved);
        // Saved before the window opens, because that is when the box is filled.
        settings::saveSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador"),
                              QString::fromLatin1(c.saved));
        auto &w = openLogin();
        EXPECT_EQ(w.caption(), gNomeEmpresa());
        EXPECT_EQ(w.txtLogin()->text(), QString::fromLatin1(c.saved));
        EXPECT_TRUE(w.txtPassword()->text().isEmpty());
        EXPECT_TRUE(w.txtLogin()->isEnabled());
        EXPECT_TRUE(w.cmdLogin()->isEnabled());
        EXPECT_TRUE(w.cmdRecarregarAcessos()->isEnabled());
        EXPECT_FALSE(w.chkUsaTeclado()->isVisible());
        EXPECT_FALSE(w.fraMudaPass()->isVisible());
        EXPECT_FALSE(w.txtCodigo()->isVisible());
        // False at first entry; the log-off test expects true for the window that comes back.
        EXPECT_FALSE(w.blnSegurancaSaida());
        // Comparing with the expected flag checks both directions: a focus on the password in the
        // first round fails just as its absence does in the second.
        EXPECT_EQ(QApplication::focusWidget() == w.txtPassword(), c.focusOnPassword);
        EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.txtLogin()->maxLength(), 50);
        EXPECT_EQ(w.txtPassword()->maxLength(), 20);
        // The window has to go before the next round, so that openLogin prepares it again with the
        // other saved name.
        w.unload();
        settle();
    }
}

TEST_F(LoginWindow, EnterMovesOnAndTheKeyFilterApplies)
{
    auto &w = openLogin();
    focusOn(w.txtLogin());
    QTest::keyClicks(w.txtLogin(), QStringLiteral("o'brien"));
    // The filter replaces the apostrophe with a grave accent as it is typed, so the name keeps its
    // seven characters.
    EXPECT_EQ(w.txtLogin()->text(), QStringLiteral("o`brien"));
    QTest::keyClick(w.txtLogin(), Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w.txtPassword());
    EXPECT_EQ(w.txtPassword()->selectedText(), w.txtPassword()->text());
}

TEST_F(LoginWindow, FecharClosesTheConnectionsAndShowsTheChooser)
{
    auto &w = openLogin();
    // Nobody has logged in, so the test opens the four company connections itself to give the
    // window something to close.
    for (auto *c : {&gConnEmpresa(), &gConnEmpresa2(), &gConnEmpresa3(), &gConnEmpresa4()})
        c->Open(adminText(companyDatabase()));
    focusOn(w.txtLogin());
    QTest::keyClicks(w.txtLogin(), QStringLiteral("alguem"));
    QTest::keyClick(w.txtLogin(), Qt::Key_Escape); // the window's cancel button
    settle();
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(loginWindow(), nullptr);
    for (auto *c : {&gConnEmpresa(), &gConnEmpresa2(), &gConnEmpresa3(), &gConnEmpresa4()})
        EXPECT_NE(c->State(), wd::ado::adStateOpen);
    // The typed name is remembered on leaving, although no login was tried with it.
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador")),
              QStringLiteral("alguem"));
}

TEST_F(LoginWindow, TheLogOffReturnsToTheLoginAndTheNextLoginWorks)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    auto &w = openLogin();
    logIn(w, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    ASSERT_NE(mainWindow(), nullptr);
    // Lets the first login window be deleted for good, so that the one found after the log-off
    // cannot be a leftover.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    mainWindow()->unload(); // the log-off
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow(), nullptr);
    // The mark made at login must go with the session, and so must the company connection checked
    // next.
    EXPECT_TRUE(sessionMarks().isEmpty());
    EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);
    session::frmLogin *again = loginWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    // This flag tells a return after a log-off from a first entry.
    EXPECT_TRUE(again->blnSegurancaSaida());
    EXPECT_EQ(again->txtLogin()->text(), QStringLiteral("ana"));
    // QApplication reports a focus widget only within the active window, so the window is
    // activated before the focus is checked.
    showActive(*again);
    EXPECT_EQ(QApplication::focusWidget(), again->txtPassword());

    // The name was kept from the first login, so the password alone is enough.
    QTest::keyClicks(again->txtPassword(), QStringLiteral("Segredo1"));
    clickOk(*again);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_EQ(gUtilizador(), QStringLiteral("02"));
    // One mark and not two: the second login made its own after the first had been removed.
    EXPECT_EQ(sessionMarks().size(), 1);
    // The whole round of login, log-off and login passes without going back to the chooser or
    // ending the program.
    EXPECT_EQ(chooserShown, 0);
    EXPECT_TRUE(endCodes.isEmpty());
}

TEST_F(LoginWindow, LeavingAfterALogOffClosesTheCompanyConnection)
{
    // Opened by hand so that the closing checked at the end has something to act on.
    gConnEmpresa().Open(adminText(companyDatabase()));
    // Brings up the window in its state after a log-off without a full session before it:
    // Abrir(false) here, where openLogin goes through abreLogin(true).
    session::frmLogin &w = wd::forms::global<session::frmLogin>();
    w.showForm();
    w.Abrir(false);
    EXPECT_TRUE(w.blnSegurancaSaida());
    QTest::mouseClick(w.cmdCancel(), Qt::LeftButton);
    settle();
    EXPECT_EQ(chooserShown, 1);
    EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);
}

TEST_F(LoginWindow, BeforeALoginIsVerifiedTheSearchAndTheReloadDoNothing)
{
    // The user gets no access row, so a row made by the reload would show in the count below.
    makeUser(QStringLiteral("05"), QStringLiteral("outro"), QStringLiteral("o1"), 0, std::nullopt);
    auto &w = openLogin();
    // The server list's credentials are an administrator's: still nothing.
    prompts().expectMessage(QString::fromUtf8(session::MensagemLoginPorVerificar), forms::vbOK, true);
    focusOn(w.txtLogin());
    QTest::keyClicks(w.txtLogin(), QStringLiteral("outro"));
    QTest::mouseClick(w.cmdRecarregarAcessos(), Qt::LeftButton);
    settle();
    // The reload was refused, so the user still has no access rows.
    EXPECT_EQ(count(QStringLiteral("Select count(*) From acessos Where Utilizador='05'")), 0);
    QTest::mouseClick(w.cmdLogin(), Qt::LeftButton);
    settle();
    // A name beginning with "\" asks for the search when the box is left.
    focusOn(w.txtLogin());
    w.txtLogin()->clear();
    QTest::keyClicks(w.txtLogin(), QStringLiteral("\\out"));
    QTest::keyClick(w.txtLogin(), Qt::Key_Tab);
    settle();
    // The text stays as typed because no search ran to replace it.
    EXPECT_EQ(w.txtLogin()->text(), QStringLiteral("\\out"));
    EXPECT_EQ(gUtilizador(), QString());
    EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);
    int avisos = 0;
    for (const auto &r : prompts().records())
        avisos += r.text.contains(QStringLiteral("antes de pesquisar")) ? 1 : 0;
    // One warning for the reload button, one for the search button and one for leaving the box
    // with a backslash in front. The plain name outro caused none when its box was left.
    EXPECT_EQ(avisos, 3);
}

TEST_F(LoginWindow, AfterAVerifiedLoginTheReloadMakesTheNamedUsersRows)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    // Made without an access row so that the reload has rows to create for this user.
    makeUser(QStringLiteral("05"), QStringLiteral("outro"), QStringLiteral("o1"), 0, std::nullopt);
    auto &w = openLogin();
    // Verified by the server, then denied the program: the window stays.
    prompts().expectMessage(QStringLiteral("Acesso Negado"), forms::vbOK);
    // Replaces the 1 written by makeUser. The server then accepts ana's password while the program
    // refuses her, which leaves the window open with a verified login.
    setAccess(QStringLiteral("02"), 0);
    EXPECT_FALSE(sessionState().loginVerificado);
    logIn(w, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    // The same window object must still be there; a closed and reopened one would not do for the
    // checks that follow through w.
    ASSERT_EQ(loginWindow(), &w);
    // The session knows its credentials are a login the server accepted.
    EXPECT_TRUE(sessionState().loginVerificado);
    EXPECT_TRUE(session::loginVerificado());
    const struct {
        const char *login;
        const char *codigo;
        bool rowsMade;
    } cases[] = {{"outro", "05", true}, {"ninguem", "", false}, {"Supervisor", "01", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        // Counts the whole table, so rows wrongly made for another user would also be noticed.
        const long antes = count(QStringLiteral("Select count(*) From acessos"));
        w.txtLogin()->setText(QString::fromLatin1(c.login));
        QTest::mouseClick(w.cmdRecarregarAcessos(), Qt::LeftButton);
        settle();
        const long depois = count(QStringLiteral("Select count(*) From acessos"));
        // The comparison must equal the flag, so the two names that should gain nothing fail if
        // even one row appears.
        EXPECT_EQ(depois > antes, c.rowsMade);
        if (c.rowsMade) {
            // The new row for the program holds 0, the value that got ana refused above: the
            // reload creates the entry without granting access.
            EXPECT_EQ(rows(QStringLiteral("Select Value From acessos Where Utilizador='05' And Chave='%1'").arg(appName())),
                      (QList<QStringList>{{QStringLiteral("0")}}));
            // A second reload adds nothing.
            QTest::mouseClick(w.cmdRecarregarAcessos(), Qt::LeftButton);
            settle();
            EXPECT_EQ(count(QStringLiteral("Select count(*) From acessos")), depois);
        }
        // The window must be usable again after the reload, with the focus back on the name and no
        // company connection left open.
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.txtLogin());
        EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);
    }
}

TEST_F(LoginWindow, WindowsAuthenticationLogsInByItselfAndLeavesAfterALogOff)
{
    // Under Windows authentication the name is this computer's and the server
    // knows the operating-system user.
    const QString nome = session::modWTS::WTSNomeCliente();
    ASSERT_FALSE(nome.isEmpty());
    EXPECT_EQ(session::modWTS::WTSNomeUtilizador(), wd::db::server::ServerFolder::operatingSystemUser());
    server().createIntegratedLogin(wd::db::server::ServerFolder::operatingSystemUser());
    // The Login column holds the computer's name, because that is what the session looks up here,
    // and the password is empty as none is typed.
    exec(QStringLiteral("Insert Into Utilizador (Codigo, Login, Password, AlteraPassWord) Values ('06', %1, '', 0)")
             .arg(wd::db::sqlQuote(nome)));
    setAccess(QStringLiteral("06"), 1);
    // SetUp chose SQL authentication. The change has to come before the window opens; adm keeps
    // its own connection as sa.
    gTipoAutenticacao() = QStringLiteral("WIN");

    // Called directly and not through openLogin, which expects a login window afterwards. Here the
    // login has already gone through and the window has closed.
    session::fluxoSessao().abreLogin(true); // no click
    settle();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_EQ(gUtilizador(), QStringLiteral("06"));
    EXPECT_EQ(gLoginUtilizador(), nome);
    EXPECT_EQ(sessionMarks().size(), 1);

    mainWindow()->unload(); // the log-off: the login window does not stay
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_EQ(mainWindow(), nullptr);
    // With SQL authentication a log-off returns to the login window and this count stays at 0;
    // under Windows authentication it leads to the chooser.
    EXPECT_EQ(chooserShown, 1);
    EXPECT_TRUE(sessionMarks().isEmpty());
}

TEST_F(LoginWindow, TheTerminalTextStopsAtItsZeroByte)
{
    // The length is given because a QByteArray made from the text alone would stop at the zero.
    // The 14 bytes are 7 for the name, the zero, 5 for resto and the literal's own closing zero.
    // Byte e3 is ã in the Western single-byte code page, and nothing after the first zero may
    // appear in the result.
    EXPECT_EQ(session::modWTS::WTSPonteiroParaTexto(QByteArray("PC-Jo\xe3o\0resto", 14)), QStringLiteral("PC-João"));
    // An empty buffer gives an empty text.
    EXPECT_EQ(session::modWTS::WTSPonteiroParaTexto(QByteArray()), QString());
}

TEST_F(LoginWindow, Screenshot)
{
    // With a name saved the window opens with the focus on the password, and the picture shows
    // both boxes filled.
    settings::saveSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador"), QStringLiteral("ana"));
    auto &w = openLogin();
    QTest::keyClicks(w.txtPassword(), QStringLiteral("segredo"));
    EXPECT_FALSE(wd::test::saveScreenshot(w, QStringLiteral("session_login_frmLogin")).isEmpty());
}

} // namespace

namespace {

using wd::test::LoginTest;
using namespace wd;

class LoginBackup : public LoginTest {
protected:
    // The row belongs to user 02, so a test has to make its user with that code for the schedule
    // to apply.
    void schedule(const char *opcao)
    {
        exec(QStringLiteral("Insert Into Log_DB_Agenda (Utilizador, Dias, Opcao, Hora) Values ('02', '', '%1', '00:00')")
                 .arg(QString::fromLatin1(opcao)));
    }
};

TEST_F(LoginBackup, TheScheduledBackupIsOfferedAtEntryAndWhenLeavingAfterALogOffOnly)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    schedule("Entrada");
    schedule("Saida");
    auto &w = openLogin();
    // Queued before the login, because the backup window opens while the login is still being
    // handled.
    prompts().expectWindowButton(QStringLiteral("frmSegurancas"), QStringLiteral("Fechar"));
    logIn(w, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    ASSERT_NE(mainWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The entry offer has been used up here, so it cannot be mistaken for the one expected on
    // leaving.
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    // No backup window is expected at this point: the leaving offer comes when the returned login
    // window is closed, not at the log-off itself.
    mainWindow()->unload(); // the log-off brings the login window back
    settle();
    session::frmLogin *again = loginWindow();
    ASSERT_NE(again, nullptr);
    prompts().expectWindowButton(QStringLiteral("frmSegurancas"), QStringLiteral("Fechar"));
    QTest::mouseClick(again->cmdCancel(), Qt::LeftButton); // leaves without logging in
    settle();
    EXPECT_EQ(chooserShown, 1);
    EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);
    int ofertas = 0;
    for (const auto &r : prompts().records())
        ofertas += r.formName == QLatin1String("frmSegurancas") ? 1 : 0;
    // One offer at entry and one on leaving. A count of 3 would mean the log-off had made one too.
    EXPECT_EQ(ofertas, 2);

    // Leaving at first entry offers nothing (an offer would be an unexpected prompt).
    auto &first = openLogin();
    QTest::mouseClick(first.cmdCancel(), Qt::LeftButton);
    settle();
    // One for leaving after the log-off and one for leaving at first entry, so the second way out
    // also reached the chooser.
    EXPECT_EQ(chooserShown, 2);
}

} // namespace

namespace {

using wd::test::LoginTest;
using namespace wd;

class LoginSearch : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // Starts from empty services and then sets the two that hold the choice to ignore accents,
        // so it does not depend on a stored setting and changes none.
        ui::searchGridServices() = {};
        ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        ui::searchGridServices().saveIgnoreAccents = [](bool) {};
    }
    void TearDown() override
    {
        // The services are shared by the whole process and have to be emptied for the tests that
        // follow.
        ui::searchGridServices() = {};
        LoginTest::TearDown();
    }
};

TEST_F(LoginSearch, AfterAVerifiedLoginTheSearchWritesTheChosenLogin)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    makeUser(QStringLiteral("05"), QStringLiteral("bruno"), QStringLiteral("b1"));
    // rui has a login on the server but no Utilizador row. The server accepts him, the company
    // does not, and so the window stays open with a verified login.
    server().createLogin(QStringLiteral("rui"), QStringLiteral("x1"));
    auto &w = openLogin();
    prompts().expectMessage(QStringLiteral("O Utilizador RUI Não está Criado Nesta Empresa!"), forms::vbOK);
    logIn(w, QStringLiteral("rui"), QStringLiteral("x1")); // verified by the server, unknown here

    // "\" and the start of a login, then Tab: the grid opens on Login with that text.
    QStringList shown;
    // Queued before the keys are sent, since the grid opens while Tab is handled. shown is
    // captured by reference and outlives the handler, which has finished by the time it is
    // compared.
    prompts().expectWindow(QString::fromLatin1(ui::WPesquisaNOVA::FormName), [&shown](QWidget &win) {
        auto &grid = static_cast<ui::WPesquisaNOVA &>(win);
        QApplication::setActiveWindow(&grid);
        QCoreApplication::processEvents();
        // The list counts its rows from 1, while the model index used for the click below counts
        // from 0.
        for (int i = 1; i <= grid.lista()->itemCount(); ++i)
            shown << grid.lista()->text(i);
        auto *list = grid.lista();
        const QRect r = list->visualRect(list->model()->index(0, 1));
        // A click selects the row and the double click then chooses it, as a person would do with
        // the mouse.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    });
    showActive(w);
    focusOn(w.txtLogin());
    w.txtLogin()->clear();
    QTest::keyClicks(w.txtLogin(), QStringLiteral("\\br"));
    QTest::keyClick(w.txtLogin(), Qt::Key_Tab);
    settle();
    // The text br is matched against the login, which leaves bruno, code 05; ana must not be
    // listed.
    EXPECT_EQ(shown, QStringList{QStringLiteral("05")});
    // The grid lists codes first, yet the box receives the login.
    EXPECT_EQ(w.txtLogin()->text(), QStringLiteral("bruno"));
    EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);
}

// "..." after the login is verified: the grid on the company's users, the
// box's text starting the search as its prefix says; the chosen login in the
// box; "&Fechar" empties it.
TEST_F(LoginSearch, TheSearchButtonAfterAVerifiedLoginFollowsTheBoxsPrefix)
{
    makeUser(QStringLiteral("02"), QStringLiteral("ana"), QStringLiteral("Segredo1"));
    makeUser(QStringLiteral("05"), QStringLiteral("bruno"), QStringLiteral("b1"));
    server().createLogin(QStringLiteral("rui"), QStringLiteral("x1"));
    auto &w = openLogin();
    prompts().expectMessage(QStringLiteral("O Utilizador RUI Não está Criado Nesta Empresa!"), forms::vbOK);
    logIn(w, QStringLiteral("rui"), QStringLiteral("x1"));
    struct Case {
        const char *typed;
        const char *key;
        const char *field;
        int choose;          // 0: "&Fechar"
        const char *after;
    };
    // The backslash searches by login and the slash by code, with the rest of the text as the key.
    // Without a prefix the text is not used and the grid opens on the code with an empty key. For
    // /0 the codes 01, 02 and 05 match, so choice 3 is bruno. In the last case the grid is closed
    // and the box must end up empty.
    const Case cases[] = {
        {"\\ana", "ana", "Login", 1, "ana"},
        {"/0", "0", "Código", 3, "bruno"},
        {"ana", "", "Código", 1, "Supervisor"},
        {"\\b", "b", "Login", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Fresh in each round, so values read from an earlier grid cannot satisfy this one.
        QString key;
        QString field;
        prompts().expectWindow(QString::fromLatin1(ui::WPesquisaNOVA::FormName), [&](QWidget &win) {
            auto &grid = static_cast<ui::WPesquisaNOVA &>(win);
            QApplication::setActiveWindow(&grid);
            QCoreApplication::processEvents();
            // Read before the grid is touched, to see what the search button itself passed on.
            key = grid.control<QLineEdit>(QStringLiteral("txtChave"))->text();
            field = grid.control<QComboBox>(QStringLiteral("cboCampos"))->currentText();
            if (!c.choose) {
                QTest::mouseClick(grid.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
                return;
            }
            auto *list = grid.lista();
            // The choices count from 1 and the model's rows from 0, so choice 3 clicks row 2.
            const QRect r = list->visualRect(list->model()->index(c.choose - 1, 1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
            QCoreApplication::processEvents();
        });
        showActive(w);
        // Replaces what the previous round left in the box, such as the login it had chosen.
        w.txtLogin()->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(w.cmdLogin(), Qt::LeftButton);
        settle();
        EXPECT_EQ(key, QString::fromUtf8(c.key));
        EXPECT_EQ(field, QString::fromUtf8(c.field));
        EXPECT_EQ(w.txtLogin()->text(), QString::fromUtf8(c.after));
        EXPECT_NE(gConnEmpresa().State(), wd::ado::adStateOpen);
        // An expectation left over here would be answered by the next round's grid, so it has to
        // fail in the round it belongs to.
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

// The server's logins, on a connection of the member's own to "Master".
TEST_F(LoginSearch, TheServersLoginsAreListedAndTheChosenOneReturned)
{
    // These two have no Utilizador row: the list comes from the server's logins and not from the
    // company's users.
    server().createLogin(QStringLiteral("rui"), QStringLiteral("x1"));
    server().createLogin(QStringLiteral("zeca"), QStringLiteral("x2"));
    QStringList shown;
    QString field;
    QString screen;
    prompts().expectWindow(QString::fromLatin1(ui::WPesquisaNOVA::FormName), [&](QWidget &win) {
        auto &grid = static_cast<ui::WPesquisaNOVA &>(win);
        QApplication::setActiveWindow(&grid);
        QCoreApplication::processEvents();
        for (int i = 1; i <= grid.lista()->itemCount(); ++i)
            shown << grid.lista()->text(i);
        field = grid.control<QComboBox>(QStringLiteral("cboCampos"))->currentText();
        // Taken inside the handler, because the grid is gone once a row has been chosen.
        screen = wd::test::saveScreenshot(grid, QStringLiteral("WPesquisaNOVA_logins_servidor"));
        auto *list = grid.lista();
        // shown was filled in list order, so the position of zeca in it is also the model's row.
        // If zeca stands third, the index is 2.
        const QRect r = list->visualRect(list->model()->index(int(shown.indexOf(QStringLiteral("zeca"))), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    });
    // The call returns once the grid has closed, which is why the handler that makes the choice is
    // queued first.
    EXPECT_EQ(lookups::gPesquisaTabelas().Utilizadores_SQL(serverName()), QStringLiteral("zeca"));
    // Tested for presence and not against a full list, since the server also has logins of its own
    // such as sa.
    EXPECT_TRUE(shown.contains(QStringLiteral("rui")));
    EXPECT_EQ(field, QStringLiteral("Nome do Utilizador"));
    EXPECT_FALSE(screen.isEmpty());
}

} // namespace

namespace {

using wd::test::LoginTest;
using namespace wd;

class LoginClose : public LoginTest {};

TEST_F(LoginClose, ClosingTheWindowFromTheWindowManagerEndsTheProgram)
{
    auto &w = openLogin();
    focusOn(w.txtLogin());
    // Typed without logging in, so the last check shows that the name is saved on this way out as
    // well.
    QTest::keyClicks(w.txtLogin(), QStringLiteral("ana"));
    w.close(); // no other window follows, so the program does not run on unseen
    settle();
    EXPECT_EQ(loginWindow(), nullptr);
    // The program is told to end exactly once, with code 0. This differs from the cancel button,
    // which leads to the chooser and leaves the program running.
    EXPECT_EQ(endCodes, QList<int>{0});
    EXPECT_EQ(chooserShown, 0);
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("frmLogin"), QStringLiteral("NomeUtilizador")),
              QStringLiteral("ana"));
}

} // namespace
