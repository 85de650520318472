/*
 * Runs the login window against an embedded server and looks at the effects through adm, an
 * administrator connection separate from the session's own. SetUp fills the session globals, puts
 * recorders in place of the program's end and the company chooser, and then installs the login. A
 * test makes its users, opens the window, types into it and checks the rows, the session marks or
 * the recorders. Windows are looked up in the form registry, which is how a test sees that one has
 * closed. TearDown clears the windows first and then the hooks, the connection, the session and
 * the engine they relied on.
 */
#pragma once

// A demo company on an embedded server with master's logins, the session as
// the company chooser leaves it (the server list's credentials, the company
// chosen), prompts answered from a script and the login's hand-overs
// installed. Users are made as an administrator would: a SQL login on the
// server, the Utilizador row and, when asked, the program's access row.

#include "support/company_templates.h"
#include "support/recordset_rows.h"
#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/settings/settings_store.h"
#include "session/flow/session_flow.h"
#include "session/login/frm_login.h"
#include "session/login/instala_login.h"
#include "startup/main/session_context.h"
#include "startup/menu/wmenu.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace wd::test {

class LoginTest : public TempDirTest {
protected:
    static QString serverName() { return QStringLiteral("WDTESTE"); }
    static QString companyCode() { return QStringLiteral("0001"); }
    static QString companyDatabase() { return QStringLiteral("Pravenor0001"); }

    void SetUp() override
    {
        TempDirTest::SetUp();
        m_folder = tempFile(QStringLiteral("servidor"));
        try {
            m_made = wd::test::createTemplateCompanyServer(m_folder, companyCode(), QStringLiteral("sa"), true, 1000);
        } catch (const std::exception &e) {
            // FAIL leaves SetUp at once and the test body is skipped, but TearDown still runs and
            // must cope with what was not set up.
            FAIL() << "server: " << e.what();
        }
        // Both the engine and m_server work on this folder: the engine answers the connections,
        // and m_server creates the logins.
        m_engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{serverName(), m_folder}});
        wd::ado::Engines::registerEngine(serverName(), m_engine);
        m_server = wd::db::server::ServerFolder::open(m_folder);

        resetSessionState();
        // As the company chooser leaves it: the server list's credentials.
        gServidor() = serverName();
        gLoginSQL() = QStringLiteral("sa");
        gPasswordSQL() = m_made.adminPassword;
        gTipoAutenticacao() = QStringLiteral("SQL");
        gCodigoEmpresa() = companyCode();
        gNomeEmpresa() = QStringLiteral("Empresa de Demonstração");
        // Needs the engine to be registered and adminPassword to be filled, so it cannot move
        // further up.
        adm.Open(adminText(companyDatabase()));

        // A user name saved by an earlier test would fill the box and change where the focus
        // starts.
        wd::settings::deleteSetting(wd::appName(), QStringLiteral("frmLogin"));
        auto &s = startup::sessaoPrograma();
        // Notes the exit code instead of ending the process that runs the tests.
        s.terminaPrograma = [this](int code) { endCodes.append(code); };
        session::fluxoSessao().mostraSelecaoEmpresas = [this] { ++chooserShown; };
        session::instalaLogin();
    }

    void TearDown() override
    {
        m_script.finish();
        // The main window goes without its log-off hand-over.
        startup::sessaoPrograma().aposTerminarSessao = nullptr;
        forms::FormRegistry::instance().clear();
        // Carries out the pending deleteLater calls now, while the session and the server are
        // still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::setMousePointer(forms::MousePointer::Default);
        // Fresh objects also drop the hooks set in SetUp, which hold a pointer to this fixture and
        // would dangle after it is gone.
        startup::sessaoPrograma() = startup::SessaoPrograma();
        session::fluxoSessao() = session::FluxoSessao();
        session::setLoginVerificado(false);
        // The connection is not open when SetUp stopped early.
        if (adm.State() == wd::ado::adStateOpen)
            adm.Close();
        resetSessionState();
        m_server.reset();
        wd::ado::Engines::unregisterEngine(serverName());
        m_engine.reset();
    }

    QString adminText(const QString &database) const
    {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa;Password=%3")
            .arg(serverName(), database, m_made.adminPassword);
    }

    forms::ScriptedAnswerer &prompts() { return m_script; }
    wd::db::server::ServerFolder &server() { return *m_server; }
    const QString &serverFolder() const { return m_folder; }

    // A user as an administrator makes one; access: the program's row value,
    // none for no row.
    void makeUser(const QString &codigo, const QString &login, const QString &password, int alteraPassword = 0,
                  std::optional<int> access = 1)
    {
        // The server login takes the password as given, while the Utilizador row holds it
        // encrypted. A test that calls createLogin alone gets a login the server accepts but the
        // company does not know.
        server().createLogin(login, password);
        // The markers stand without quotes in the statement because sqlQuote supplies them.
        exec(QStringLiteral("Insert Into Utilizador (Codigo, Login, Password, AlteraPassWord, DataSys) Values (%1, %2, %3, "
                            "%4, GetDate())")
                 .arg(wd::db::sqlQuote(codigo), wd::db::sqlQuote(login), wd::db::sqlQuote(gEDiv().Encrypt(password)))
                 .arg(alteraPassword));
        // Tests whether a value was given, not what it is: 0 still writes a row holding 0, and
        // std::nullopt writes none.
        if (access)
            setAccess(codigo, *access);
    }

    void setAccess(const QString &codigo, int value)
    {
        // Deleting first keeps one row per user and program. After makeUser has written 1,
        // setAccess with 0 leaves a single row with 0.
        exec(QStringLiteral("Delete From acessos Where Utilizador=%1 And Chave=%2")
                 .arg(wd::db::sqlQuote(codigo), wd::db::sqlQuote(wd::appName())));
        exec(QStringLiteral("Insert Into acessos (Utilizador, Chave, Value) Values (%1, %2, %3)")
                 .arg(wd::db::sqlQuote(codigo), wd::db::sqlQuote(wd::appName()))
                 .arg(value));
    }

    void exec(const QString &sql) { adm.Execute(sql, nullptr, wd::ado::adExecuteNoRecords); }

    QList<QStringList> rows(const QString &sql)
    {
        const QList<QStringList> out = wd::test::recordsetRows(adm.Execute(sql));
        return out;
    }

    // A query without rows gives 0, since value(0) falls back to an empty list and then to an
    // empty text.
    long count(const QString &sql) { return rows(sql).value(0).value(0).toLong(); }

    // The session marks on the server, from tempdb's catalogue.
    QStringList sessionMarks()
    {
        // SysObjects lists the objects of the current database, and adm is on the company's, so
        // this needs a connection to tempdb.
        wd::ado::Connection tempdb;
        tempdb.Open(adminText(QStringLiteral("tempdb")));
        QStringList out;
        wd::ado::Recordset rs = tempdb.Execute(QStringLiteral("Select name From SysObjects Where name like '#WPRAVENOR%'"));
        while (!rs.Eof()) {
            out << rs(0).Value().toStringOrEmpty().trimmed();
            rs.MoveNext();
        }
        return out;
    }

    // The chooser's OK: the login window shown and prepared for first entry.
    session::frmLogin &openLogin()
    {
        // True asks for the first entry, as opposed to the return after a log-off. The reference
        // is good until the window closes; after that ask loginWindow().
        session::fluxoSessao().abreLogin(true);
        auto *w = loginWindow();
        EXPECT_NE(w, nullptr);
        showActive(*w);
        return *w;
    }

    static session::frmLogin *loginWindow()
    {
        // Null when the window is not open, which tests use to check that it has closed.
        return dynamic_cast<session::frmLogin *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(session::frmLogin::FormName)));
    }
    static startup::WMenu *mainWindow()
    {
        return dynamic_cast<startup::WMenu *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(startup::WMenu::FormName)));
    }

    // As a person does it: the name, Tab to the password, the password, OK.
    static void typeLogin(session::frmLogin &w, const QString &login, const QString &password)
    {
        focusOn(w.txtLogin());
        // Clears a name already in the box, which would otherwise be joined to the typed one.
        w.txtLogin()->selectAll();
        QTest::keyClick(w.txtLogin(), Qt::Key_Delete);
        QTest::keyClicks(w.txtLogin(), login);
        QTest::keyClick(w.txtLogin(), Qt::Key_Tab);
        settle();
        // Typed into whichever widget has the focus, so the password reaches its box only if Tab
        // really moved there.
        QTest::keyClicks(QApplication::focusWidget(), password);
    }
    static void clickOk(session::frmLogin &w)
    {
        // A login that succeeds closes the window, so w must not be used after this unless the
        // login was meant to fail.
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        settle();
    }
    static void logIn(session::frmLogin &w, const QString &login, const QString &password)
    {
        typeLogin(w, login, password);
        clickOk(w);
    }

    static void showActive(QWidget &window) { test::showActive(window); }
    static void focusOn(QWidget *control) { test::focusOn(control); }
    static void settle() { test::settle(3); }

    wd::ado::Connection adm;
    // Exit codes in the order they were asked for; empty while the program has not been told to
    // end.
    QList<int> endCodes;
    int chooserShown = 0;

private:
    QString m_folder;
    // Holds the administrator's password that adminText puts in the connection text, so it has to
    // be filled before adm is opened.
    wd::db::EmbeddedCompanyServer m_made;
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
    std::unique_ptr<wd::db::server::ServerFolder> m_server;
    ScriptedPrompts m_script;
};

} // namespace wd::test
