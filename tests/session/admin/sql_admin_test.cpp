/*
 * Checks the SQL administration functions against the server that the base fixture provides, along
 * with some system helpers that need no database. SetUp first copies that server's connection data
 * into the session globals; the tests then set a reported version with versao(), connect with
 * liga() and call the function. The login and offline tests don't rely on the return value alone:
 * they look at the server itself through servidorPasta() or estadoDe(). The administrator check
 * runs on replaced hooks of sistemaAdministracao(), so the test records a restart or an exit
 * instead of causing one.
 */
#include "session/admin/sql_admin.h"

#include "session/import/company_server_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

namespace {

using wd::session::sistemaAdministracao;

// Fills the session globals too, because functions such as CriaLoginSQL receive neither a
// connection nor a server name from their caller.
class SqlAdmin : public wd::test::CompanyServerTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the globals below are filled from its servidor(),
        // login() and password().
        CompanyServerTest::SetUp();
        wd::gServidor() = servidor();
        wd::gLoginSQL() = login();
        wd::gPasswordSQL() = password();
        wd::gTipoAutenticacao() = QStringLiteral("SQL");
    }
};

TEST_F(SqlAdmin, ServerVersionIsTheMajorNumberAndLeavesTheConnectionOnMaster)
{
    const struct {
        const char *reported;
        int major;
    } cases[] = {{"8.00.2039", 8}, {"9.00.1399.06", 9}, {"10.50.1600.1", 10}, {"11.0.7001.0", 11}};
    for (const auto &c : cases) {
        // Set before liga(), so that the connection is opened on a server already reporting this
        // version.
        versao(QString::fromLatin1(c.reported));
        // Opened on a company database on purpose: finding master afterwards then shows that the
        // connection was moved there.
        wd::ado::Connection conn = liga(QStringLiteral("Pravenor0002"));
        EXPECT_EQ(wd::session::VersaoSQLServer(conn), c.major) << c.reported;
        EXPECT_EQ(conn.DefaultDatabase().toLower(), QStringLiteral("master"));
        conn.Close();
    }
    // A server that cannot answer counts as 0.
    EXPECT_EQ(wd::session::VersaoSQLServer(wd::ado::Connection()), 0);
}

TEST_F(SqlAdmin, MajorNumberOfAVersionText)
{
    // The digits count only when a dot follows them: "10." gives 10, but "12" gives 0, as do an
    // empty text and the non-numeric "x.1".
    const struct {
        const char *text;
        int major;
    } cases[] = {{"9.00.5000.00", 9}, {"10.", 10}, {"12", 0}, {"", 0}, {"x.1", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(wd::session::majorDaVersao(QString::fromLatin1(c.text)), c.major) << c.text;
}

TEST_F(SqlAdmin, CreatedLoginIsASysadminThatCanLogIn)
{
    // CREATE LOGIN from 9 on, sp_addlogin before; a password with an apostrophe
    // reaches the server as it was typed.
    const struct {
        const char *version;
        const char *login;
    } cases[] = {{"11.0.7001.0", "novo2012"}, {"8.00.2039", "novo2000"}};
    for (const auto &c : cases) {
        versao(QString::fromLatin1(c.version));
        long numero = 0;
        QString texto;
        // Each version needs a login name of its own. Both passes use the same server, where a
        // repeated name would fail as an existing login.
        const QString nome = QString::fromLatin1(c.login);
        ASSERT_TRUE(wd::session::CriaLoginSQL(nome, QStringLiteral("d'Ávila 1"), numero, texto))
            << c.version << " " << texto.toStdString();
        EXPECT_EQ(numero, 0);
        EXPECT_TRUE(servidorPasta()->isSysadmin(nome));
        EXPECT_TRUE(servidorPasta()->verifyLogin(nome, QStringLiteral("d'Ávila 1")));
    }
}

TEST_F(SqlAdmin, CreatingAnExistingLoginGivesTheServersError)
{
    long numero = 0;
    QString texto;
    // The password differs from the real one, so the verifyLogin at the end also proves that the
    // failed call left the existing login's password alone.
    EXPECT_FALSE(wd::session::CriaLoginSQL(login(), QStringLiteral("outra"), numero, texto));
    EXPECT_NE(numero, 0);
    EXPECT_TRUE(texto.contains(login())) << texto.toStdString();
    EXPECT_TRUE(servidorPasta()->verifyLogin(login(), password()));
}

TEST_F(SqlAdmin, DatabaseGoesOfflineAndOnlineAgain)
{
    // Connected to master because this one connection has to stay usable while Pravenor0002 goes
    // offline and comes back.
    wd::ado::Connection conn = liga(QStringLiteral("master"));
    ASSERT_TRUE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn));
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("offline"));
    EXPECT_ANY_THROW(liga(QStringLiteral("Pravenor0002")));
    // Offline twice is no error; an unknown database is.
    EXPECT_TRUE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn));
    EXPECT_FALSE(wd::session::DesactivaBaseDados(QStringLiteral("Pravenor9999"), conn));
    EXPECT_FALSE(wd::session::ActivaBaseDados(QStringLiteral("Pravenor9999"), conn));
    ASSERT_TRUE(wd::session::ActivaBaseDados(QStringLiteral("Pravenor0002"), conn));
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")), QStringLiteral("online"));
    EXPECT_NO_THROW(liga(QStringLiteral("Pravenor0002")).Close());
    // The connection's own limit comes back.
    EXPECT_EQ(conn.CommandTimeout(), 30);
}

TEST_F(SqlAdmin, TakingADatabaseInUseOfflineDoesNotWait)
{
    // Stays open during the call, so that the database has another session on it.
    wd::ado::Connection emUso = liga(QStringLiteral("Pravenor0002"));
    wd::ado::Connection conn = liga(QStringLiteral("master"));
    // In ADO a command timeout of 0 means waiting without limit. A call that kept this setting
    // could hang behind emUso, hence the 5000 ms bound below and the final check that 0 is put
    // back.
    conn.setCommandTimeout(0);
    QElapsedTimer relogio;
    relogio.start();
    const bool desactivada = wd::session::DesactivaBaseDados(QStringLiteral("Pravenor0002"), conn);
    EXPECT_LT(relogio.elapsed(), 5000);
    // Either the other session was rolled back or the server refused at once.
    EXPECT_EQ(estadoDe(QStringLiteral("Pravenor0002")),
              desactivada ? QStringLiteral("offline") : QStringLiteral("online"));
    EXPECT_EQ(conn.CommandTimeout(), 0);
}

TEST_F(SqlAdmin, WindowsVersionCodes)
{
    // Without nt the code is 0 whatever the version. Pairs with no code of their own, such as 5.3,
    // 6.3 and 10.0, share the code 1.
    const struct {
        bool nt;
        int major, minor, code;
    } cases[] = {{false, 4, 10, 0}, {true, 3, 51, 2}, {true, 4, 0, 3}, {true, 5, 0, 4}, {true, 5, 1, 5},
                 {true, 5, 2, 6},   {true, 6, 0, 7},  {true, 6, 1, 8}, {true, 6, 2, 9}, {true, 6, 3, 1},
                 {true, 5, 3, 1},   {true, 10, 0, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(wd::session::codigoVersaoWindows(c.nt, c.major, c.minor), c.code) << c.major << "." << c.minor;
    // Here there is no elevation to ask for.
    EXPECT_EQ(wd::session::VersaoWindows(), 1);
}

TEST_F(SqlAdmin, AdministratorCheck)
{
    const QString aviso = QStringLiteral("Esta opção só pode ser executada em modo de administrador!");
    // The version column uses the codes of the test above. Only code 8 without elevation leads to
    // the message and a restart attempt; starts then decides whether the program ends. The result
    // is false in both of those rows, even when the elevated start succeeds, because this process
    // must not go on with the option.
    const struct {
        const char *what;
        int version;
        bool elevated;
        bool starts;
        bool result, told, restarted, ended;
    } cases[] = {
        {"before elevation existed", 5, false, true, true, false, false, false},
        {"unreadable version", -1, false, true, true, false, false, false},
        {"a later system", 1, false, true, true, false, false, false},
        {"already elevated", 8, true, true, true, false, false, false},
        {"elevated again", 8, false, true, false, true, true, true},
        {"elevation refused", 8, false, false, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList argumentos;
        bool reiniciado = false, terminado = false;
        auto &sistema = sistemaAdministracao();
        // The hooks refer to c and to locals of this pass, so all four are set again for each row.
        sistema.versaoWindows = [&c] { return c.version; };
        sistema.processoElevado = [&c] { return c.elevated; };
        sistema.executaElevado = [&](const QString &ficheiro, QWidget *, const QStringList &parametros) {
            reiniciado = true;
            argumentos = parametros;
            EXPECT_EQ(ficheiro, QCoreApplication::applicationFilePath());
            return c.starts;
        };
        sistema.terminaPrograma = [&] { terminado = true; };
        if (c.told)
            prompts().expectMessage(aviso, wd::forms::vbOK);
        QWidget janela;
        EXPECT_EQ(wd::session::VerificaModoAdministrador(&janela), c.result);
        EXPECT_EQ(reiniciado, c.restarted);
        EXPECT_EQ(terminado, c.ended);
        if (c.restarted) {
            EXPECT_EQ(argumentos, QStringList{QStringLiteral("-runas")});
        }
    }
    // The records add up over the whole loop: two of the six rows show the message.
    ASSERT_EQ(prompts().records().size(), 2);
    EXPECT_TRUE(prompts().records().first().text.contains(
        QStringLiteral("\rApós esta confirmação, por favor, execute novamente esta opção.")));
}

TEST_F(SqlAdmin, FolderOfAFile)
{
    // Both kinds of slash separate folders, and the last one is dropped from the result. A bare
    // file name has an empty folder.
    const struct {
        const char *path, *folder;
    } cases[] = {{"C:\\Programas\\App.exe", "C:\\Programas"}, {"App.exe", ""}, {"/usr/bin/wd", "/usr/bin"},
                 {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(wd::session::PastaDoFicheiro(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
}

TEST_F(SqlAdmin, ProgramStartsWithItsArgumentsAsGiven)
{
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    ASSERT_FALSE(touch.isEmpty());
    // One argument with blanks and a ";": no shell ever splits it.
    const QString alvo = tempFile(QStringLiteral("a b; rm -rf x"));
    ASSERT_TRUE(wd::session::ExecutaPrograma(touch, nullptr, 5, {alvo}, false));
    // ExecutaPrograma may return before touch has created the file, so the test looks up to 100
    // times, 20 ms apart, before giving up after about 2 seconds.
    for (int i = 0; i < 100 && !QFile::exists(alvo); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(alvo));
    EXPECT_FALSE(wd::session::ExecutaPrograma(tempFile(QStringLiteral("nao-existe")), nullptr, 5, {}, false));
}

} // namespace
