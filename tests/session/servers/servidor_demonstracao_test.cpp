/*
 * Checks the preparation of the demonstration server: the connection key in the configuration
 * file, the server folder with its logins, the users in the company database and entry 1 of the
 * server list. preparaServidorDemonstracao returns a text with the new passwords, and the tests
 * take them from it to try each place where they were stored. The cases are a first use, a server
 * that is already there, and a configuration file that others can read. Environment, configuration
 * file and default engine are shared by the whole process, so the fixture puts them back after
 * each test.
 */
#include "servidores_fixture.h"

#include "core/ciphers/encripta.h"
#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "platform/db/company/embedded_company_server.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "session/servers/servidor_demonstracao.h"
#include "startup/main/program_engines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using wd::db::server::ServerFolder;

// No connection key anywhere: the first use has to make one.
class ServidorDemonstracao : public wd::test::ServidoresTest {
protected:
    void SetUp() override
    {
        // The base goes first and the key is removed after it, from the environment and from the
        // file, since a key in either place would be used instead of a new one.
        ServidoresTest::SetUp();
        qunsetenv(wd::cipherkeys::ConnectionKeyVariable);
        QFile::remove(wd::cipherkeys::configFilePath());
        // The earlier value is kept before the variable is overwritten. The folder is asked for
        // only afterwards, because its path is built under that root.
        m_raizAnterior = qgetenv("WD_EMBEDDED_SERVER_ROOT");
        qputenv("WD_EMBEDDED_SERVER_ROOT", QFile::encodeName(tempFile(QStringLiteral("servidores"))));
        pasta = wd::session::pastaServidorDemonstracao();
    }
    void TearDown() override
    {
        // The first test installs the program's engines, so the default is cleared here before the
        // folders and the base go away.
        wd::ado::Engines::setDefaultEngine(nullptr);
        // qgetenv gives an empty value both for an unset and for an empty variable, and both end
        // up unset.
        if (m_raizAnterior.isEmpty())
            qunsetenv("WD_EMBEDDED_SERVER_ROOT");
        else
            qputenv("WD_EMBEDDED_SERVER_ROOT", m_raizAnterior);
        QFile::remove(wd::cipherkeys::configFilePath());
        ServidoresTest::TearDown();
    }

    // The pattern needs the two blanks before "senha:" exactly as printed, and takes the password
    // up to the next blank. Without a match captured(1) is empty, which is why the callers check
    // the result before using it.
    static QString senhaDe(const QString &texto, const QString &utilizador = QStringLiteral("Supervisor"))
    {
        const QRegularExpression re(QStringLiteral("utilizador %1  senha: (\\S+)").arg(utilizador));
        return re.match(texto).captured(1);
    }
    // A file that cannot be opened gives the same empty result as an empty file.
    static QByteArray configuracao()
    {
        QFile f(wd::cipherkeys::configFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void escreveConfiguracao(const QByteArray &texto, QFileDevice::Permissions modo)
    {
        QDir().mkpath(QFileInfo(wd::cipherkeys::configFilePath()).path());
        QFile f(wd::cipherkeys::configFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        f.close();
        // The mode is set once the text is written and closed, so it does not depend on the
        // permissions the file was created with.
        f.setPermissions(modo);
    }
    // User "01" as the company holds it: login and scrambled password.
    QStringList administrador() { return utilizador(QStringLiteral("01")); }
    // Opens the company database with integrated security, so the stored password can be read
    // without using it to log in. Returns Login, Password and AlteraPassWord in that order, from
    // the first row only, or an empty list when no user has the code.
    QStringList utilizador(const QString &codigo)
    {
        wd::db::EmbeddedEngine motor;
        motor.setServerFolder(QStringLiteral("WDDEMO"), pasta);
        auto sessao = motor.createSession();
        wd::db::ConnectionParams p;
        p.server = QStringLiteral("WDDEMO");
        p.database = QStringLiteral("Pravenor0001");
        p.integratedSecurity = true;
        sessao->open(p);
        std::vector<wd::db::BoundParameter> nenhum;
        auto r = sessao->execute(
            QStringLiteral("Select Login, Password, AlteraPassWord From Utilizador Where Codigo = '%1'").arg(codigo), nenhum);
        std::vector<wd::Variant> linha;
        QStringList valores;
        if (!r.resultSets.empty() && r.resultSets.front()->fetch(linha))
            for (const wd::Variant &v : linha)
                valores << v.toStringOrEmpty();
        return valores;
    }

    QString pasta;

private:
    QByteArray m_raizAnterior;
};

TEST_F(ServidorDemonstracao, FirstUseMakesTheKeyTheServerTheLoginTheUserAndEntryOne)
{
    // ALFA holds number 1 and must move down to make room. "wddemo" in small letters must be
    // recognized as the demonstration server and removed, so two entries remain and not three.
    escreve(1, QStringLiteral("ALFA"), QStringLiteral("sa"), {});
    escreve(2, QStringLiteral("wddemo"), QStringLiteral("velho"), QStringLiteral("00"));
    QString erro;
    const QString texto = wd::session::preparaServidorDemonstracao(pasta, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QString senha = senhaDe(texto);
    ASSERT_EQ(senha.size(), 16) << texto.toStdString();

    // The key: 12 letters in [Cifras], the file readable by its owner only.
    const QFileInfo conf(wd::cipherkeys::configFilePath());
    // Masks out the owner's bits, so the check passes only when all four group and other bits are
    // clear.
    EXPECT_EQ(conf.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QString chave = wd::cipherkeys::connectionKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z]{12}$")).match(chave).hasMatch());
    EXPECT_FALSE(texto.contains(chave)) << "the key is never printed";

    // The SQL login, sysadmin, with the printed password.
    {
        // The block releases this handle on the folder before administrador() opens the same
        // folder through its own engine.
        auto servidor = ServerFolder::open(pasta);
        EXPECT_TRUE(servidor->verifyLogin(QStringLiteral("Supervisor"), senha));
        EXPECT_TRUE(servidor->isSysadmin(QStringLiteral("Supervisor")));
    }
    // User "01" with the password scrambled as the login compares it.
    EXPECT_EQ(administrador(), (QStringList{QStringLiteral("Supervisor"), wd::gEDiv().Encrypt(senha), QStringLiteral("0")}));
    // A user without an administrator's rights, whose rights the administrator gives.
    const QString senhaTecnico = senhaDe(texto, QStringLiteral("Tecnico"));
    ASSERT_EQ(senhaTecnico.size(), 16) << texto.toStdString();
    // The two users must get different passwords, not one shared by both.
    EXPECT_NE(senhaTecnico, senha);
    {
        auto servidor = ServerFolder::open(pasta);
        EXPECT_TRUE(servidor->verifyLogin(QStringLiteral("Tecnico"), senhaTecnico));
        EXPECT_FALSE(servidor->isSysadmin(QStringLiteral("Tecnico")));
    }
    EXPECT_EQ(utilizador(QStringLiteral("02")),
              (QStringList{QStringLiteral("Tecnico"), wd::gEDiv().Encrypt(senhaTecnico), QStringLiteral("0")}));

    // Entry 1 is the demo server; the older demo entry is gone, the others follow.
    const auto lista = wd::session::leListaServidores(100);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].servidor, QStringLiteral("WDDEMO"));
    EXPECT_EQ(lista[0].login, QStringLiteral("Supervisor"));
    EXPECT_EQ(lista[0].tipoAutenticacao, QStringLiteral("SQL"));
    EXPECT_NE(lista[0].password, senha);
    wd::clsEncripta cifra;
    // The printed password is thus kept in three ways: as the SQL login's, encrypted by gEDiv in
    // Utilizador, and here under the connection key.
    EXPECT_EQ(cifra.Desencripta(0, chave, lista[0].password), senha);
    EXPECT_EQ(lista[1].servidor, QStringLiteral("ALFA"));

    // The chooser's road: entry 1's credentials open the company through the
    // program's engines.
    wd::startup::instalaMotores({});
    wd::ado::Connection conn;
    // The connection text is made from the entry without a password, which goes separately as the
    // last argument once deciphered. Opening therefore fails if entry 1 and the SQL login
    // disagree.
    conn.Open(wd::connectionTextFor(lista[0].tipoAutenticacao, lista[0].servidor, QStringLiteral("Pravenor0001"),
                                    lista[0].login, false),
              {}, cifra.Desencripta(0, chave, lista[0].password));
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select Login from Utilizador Where Codigo = '01'"), conn);
    // ASSERT, because without a row there would be no Login field to read.
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("Login")).Value().toString(), QStringLiteral("Supervisor"));
    rs.Close();
    // The server also holds the inter-company exchange database, its outbox empty.
    conn.setDefaultDatabase(QStringLiteral("QueltComNet"));
    rs.Open(QStringLiteral("Select count(*) from FicheirosEnviar"), conn);
    EXPECT_EQ(rs(0).Value().toLong(), 0);
    rs.Close();
    conn.Close();

    // The next start finds everything ready and prints nothing.
    EXPECT_EQ(wd::session::preparaServidorDemonstracao(pasta, &erro), QString());
    EXPECT_TRUE(erro.isEmpty());
    // The key must stay the same on a second start, as another one would leave the password in
    // entry 1 unreadable.
    EXPECT_EQ(wd::cipherkeys::connectionKey(), chave);
}

TEST_F(ServidorDemonstracao, AServerMadeBeforeGetsItsLoginAndTheKeyGoesBesideOtherSettings)
{
    // This server is made beforehand with "sa" and without Supervisor. The preparation has to add
    // that login to it and leave out the text it prints for a new server.
    wd::db::createEmbeddedCompanyServer(pasta, QStringLiteral("0001"), QStringLiteral("sa"), true, 1);
    {
        auto servidor = ServerFolder::open(pasta);
        servidor->createIntegratedLogin(ServerFolder::operatingSystemUser(), QStringLiteral("Pravenor0001"));
        servidor->addSysadmin(ServerFolder::operatingSystemUser());
    }
    // ChaveLigacao is present but empty, which counts as having no key. The mode is for the owner
    // only, or the preparation would refuse the file as in the next test.
    escreveConfiguracao("[Servidores]\nODBC=SRV\n\n[Cifras]\nChaveGeral=GeralGeralGeral12\nChaveLigacao=\n",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString erro;
    const QString texto = wd::session::preparaServidorDemonstracao(pasta, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Administrador do servidor"))) << "the server was there";
    ASSERT_FALSE(senhaDe(texto).isEmpty());
    // Written in small letters on purpose: login names are matched without regard to case.
    EXPECT_TRUE(ServerFolder::open(pasta)->verifyLogin(QStringLiteral("supervisor"), senhaDe(texto)));
    const QByteArray conf = configuracao();
    EXPECT_TRUE(conf.contains("[Servidores]\nODBC=SRV\n"));
    EXPECT_TRUE(conf.contains("ChaveGeral=GeralGeralGeral12"));
    // One occurrence shows that the new key filled the empty line and was not added as a second
    // one. The other section and the general key must stay as they were.
    EXPECT_EQ(conf.count("ChaveLigacao="), 1);
    EXPECT_EQ(wd::cipherkeys::generalKey(), QStringLiteral("GeralGeralGeral12"));
    EXPECT_EQ(wd::cipherkeys::connectionKey().size(), 12);
}

TEST_F(ServidorDemonstracao, AConfigurationOthersCanReadIsRefusedAndNothingIsMade)
{
    // Reading by others is the only extra permission given, and it is enough for the refusal.
    escreveConfiguracao("[Cifras]\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QString erro;
    EXPECT_EQ(wd::session::preparaServidorDemonstracao(pasta, &erro), QString());
    EXPECT_TRUE(erro.contains(QStringLiteral("chmod 600"))) << erro.toStdString();
    // Confirms that the folder lies under the test's own root, so the check that no server exists
    // looks in the right place.
    EXPECT_EQ(pasta, tempFile(QStringLiteral("servidores/WDDEMO")));
    EXPECT_FALSE(ServerFolder::exists(pasta));
    // The file must be byte for byte what was written: the refusal comes before any key is saved,
    // and neither a server nor a list entry follows.
    EXPECT_EQ(configuracao(), QByteArray("[Cifras]\n"));
    EXPECT_TRUE(wd::session::leListaServidores(100).isEmpty());
}

} // namespace
