#include "rules/ravo/ravo.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "support/company_session.h"
#include "platform/db/engine.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("ABCDEFGHIJKL");
const QString kPassword = QStringLiteral("S3gr3d0;}x");

class RavoConnections : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        qputenv(wd::cipherkeys::ConnectionKeyVariable, kKey.toUtf8());
        CompanySessionTest::SetUp();
        engine().setLoginValidator([](const wd::db::ConnectionParams &p) {
            if (!p.integratedSecurity && p.password != kPassword)
                throw wd::db::DbError(wd::db::NativeError{18456, QStringLiteral("28000"),
                                                          QStringLiteral("Login failed for user 'sa'."),
                                                          -2147217843});
        });
        wd::gPasswordSQL() = kPassword;
    }
    void TearDown() override
    {
        CompanySessionTest::TearDown();
        qunsetenv(wd::cipherkeys::ConnectionKeyVariable);
    }

    static QString enciphered(const QString &plain)
    {
        wd::clsEncripta cipher;
        return cipher.Encripta(0, kKey, plain);
    }

    bool open(wd::ado::Connection &conn, QString &plain, const QString &stored, QString &type, bool silent,
              const QString &server = serverName())
    {
        return wd::gRavo().Abre_Connexao(conn, server, companyDatabase(), QStringLiteral("sa"), plain, stored, type,
                                         120, 60, silent);
    }
};

TEST_F(RavoConnections, OpensWithAStoredEncipheredPassword)
{
    wd::ado::Connection conn;
    QString plain; // the caller's global receives the deciphered password
    QString type;
    ASSERT_TRUE(open(conn, plain, enciphered(kPassword), type, false));
    EXPECT_EQ(conn.State(), wd::ado::adStateOpen);
    EXPECT_EQ(plain, kPassword);
    EXPECT_EQ(type, QStringLiteral("SQL"));
    EXPECT_FALSE(conn.ConnectionString().contains(kPassword));
    EXPECT_EQ(conn.CommandTimeout(), 120);
}

TEST_F(RavoConnections, AWrongPasswordIsReportedWithoutIt)
{
    wd::ado::Connection conn;
    QString plain = QStringLiteral("errada");
    QString type = QStringLiteral("SQL");
    prompts().expectMessage(QStringLiteral("O Utilizador(Login) ou Password é Inválido!"), wd::forms::vbOK);
    EXPECT_FALSE(open(conn, plain, QString(), type, false));
    ASSERT_EQ(prompts().records().size(), 1);
    const auto &box = prompts().records().front();
    EXPECT_EQ(box.title, QStringLiteral("Ligação à Base de Dados (WDTESTE/Pravenor0001) -> Abrir Ligação"));
    EXPECT_FALSE(box.text.contains(QStringLiteral("errada")));
    EXPECT_EQ(conn.State(), wd::ado::adStateClosed);
}

TEST_F(RavoConnections, SilenceWhenAsked)
{
    wd::ado::Connection conn;
    QString plain = QStringLiteral("errada");
    QString type = QStringLiteral("SQL");
    EXPECT_FALSE(open(conn, plain, QString(), type, true));
    EXPECT_TRUE(prompts().records().isEmpty());
    QString unknown = QStringLiteral("XPTO"); // not a type: fails to open
    plain = kPassword;
    EXPECT_FALSE(open(conn, plain, QString(), unknown, true));
}

TEST_F(RavoConnections, ABlankServerLeavesTheConnectionAlone)
{
    wd::ado::Connection conn = wd::gConnEmpresa();
    QString plain = kPassword;
    QString type;
    EXPECT_FALSE(open(conn, plain, QString(), type, false, QStringLiteral("   ")));
    EXPECT_TRUE(conn == wd::gConnEmpresa());
    EXPECT_EQ(conn.State(), wd::ado::adStateOpen);
    EXPECT_TRUE(type.isEmpty());
}

TEST_F(RavoConnections, ReopeningClosesTheOldConnectionEvenWhenTheNewOneFails)
{
    wd::ado::Connection old;
    QString plain = kPassword;
    QString type = QStringLiteral("sql");
    ASSERT_TRUE(open(old, plain, QString(), type, true));
    wd::ado::Connection conn = old;
    plain = QStringLiteral("errada");
    EXPECT_FALSE(open(conn, plain, QString(), type, true));
    EXPECT_EQ(old.State(), wd::ado::adStateClosed);
    EXPECT_FALSE(conn == old);
}

TEST_F(RavoConnections, LocalAndDocumentsDatabases)
{
    wd::ado::Connection local;
    ASSERT_TRUE(wd::gRavo().Abre_Connexao_Local(local, 120, 60, false, true));
    EXPECT_EQ(local.DefaultDatabase(), QStringLiteral("Pravenor0001"));
    // The embedded server does not answer db_id yet, so the probe reads every
    // documents database as missing: asking for its creation goes on to open it.
    wd::ado::Connection docs;
    ASSERT_TRUE(wd::gRavo().Abre_Connexao_DocumentosBin(docs, 120, 60, false, false, true));
    EXPECT_EQ(docs.DefaultDatabase(), QStringLiteral("Pravenor0001_Docs"));
    EXPECT_TRUE(wd::gRavo().Testa_Connection(docs));
    wd::gRavo().Fecha_Conneccao(docs);
    EXPECT_EQ(docs.State(), wd::ado::adStateClosed);
    EXPECT_FALSE(wd::gRavo().Testa_Connection(docs));
    wd::gRavo().Fecha_Conneccao(docs); // a closed one: no error
}

TEST_F(RavoConnections, AMissingDocumentsDatabase)
{
    wd::gCodigoEmpresa() = QStringLiteral("0009");
    wd::ado::Connection docs = wd::gConnEmpresa();
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_DocumentosBin(docs, 120, 60, false, false, false));
    EXPECT_TRUE(docs == wd::gConnEmpresa()); // untouched, nothing shown

    bool created = false;
    wd::gRavo().setDocumentsDatabaseCreator([&] {
        created = engine().createDatabase(serverName(), QStringLiteral("Pravenor0009_Docs"));
    });
    wd::ado::Connection fresh;
    EXPECT_TRUE(wd::gRavo().Abre_Connexao_DocumentosBin(fresh, 120, 60, false, false, true));
    wd::gRavo().setDocumentsDatabaseCreator({});
    EXPECT_TRUE(created);
    EXPECT_EQ(fresh.DefaultDatabase(), QStringLiteral("Pravenor0009_Docs"));
}

TEST_F(RavoConnections, LocalWithAWrongSessionPasswordIsReported)
{
    wd::gPasswordSQL() = QStringLiteral("errada");
    wd::ado::Connection local;
    prompts().expectMessage(QStringLiteral("O Utilizador(Login) ou Password é Inválido!"), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_Local(local, 120, 60, false, false));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().front().title, QStringLiteral("Ligação à Base de Dados (WDTESTE) -> Abrir Ligação"));
}

TEST_F(RavoConnections, TestaConnectionOnOpenAndClosed)
{
    EXPECT_TRUE(wd::gRavo().Testa_Connection(wd::gConnEmpresa()));
    EXPECT_FALSE(wd::gRavo().Testa_Connection(wd::ado::Connection()));
}

TEST_F(RavoConnections, LoginExistsOnlyWhenTheCatalogueSaysSo)
{
    // The server cannot be reached: the opening's message, then no.
    prompts().expectMessage(QStringLiteral("Ligação"), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Ver_se_Existe_Login(QStringLiteral("NAOEXISTE"), kPassword, QStringLiteral("sa")));
    prompts().clear();
    // The server opens, but its catalogue cannot be read here: that is no answer, so no.
    ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("MASTER")));
    EXPECT_FALSE(wd::gRavo().Ver_se_Existe_Login(serverName(), kPassword, QStringLiteral("ninguem'")));
    EXPECT_TRUE(prompts().records().isEmpty());
}

} // namespace

namespace {

TEST_F(RavoConnections, WithoutTheConnectionKeyTheOpeningIsRefusedClearly)
{
    qunsetenv(wd::cipherkeys::ConnectionKeyVariable);
    const QString stored = [] {
        wd::clsEncripta cipher;
        return cipher.Encripta(0, kKey, kPassword);
    }();
    wd::ado::Connection conn;
    QString plain;
    QString type;
    prompts().expectMessage(QStringLiteral("não está definida"), wd::forms::vbOK);
    EXPECT_FALSE(open(conn, plain, stored, type, false));
    EXPECT_TRUE(plain.isEmpty());
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_FALSE(prompts().records().front().text.contains(kKey));
}

} // namespace

namespace {

TEST_F(RavoConnections, WindowsAuthenticationNeedsNoPassword)
{
    bool integrated = false;
    engine().setLoginValidator([&](const wd::db::ConnectionParams &p) { integrated = p.integratedSecurity; });
    wd::ado::Connection conn;
    QString plain;
    QString type = QStringLiteral("Win");
    ASSERT_TRUE(open(conn, plain, QString(), type, false));
    EXPECT_TRUE(integrated);
    EXPECT_EQ(type, QStringLiteral("Win"));
}

TEST_F(RavoConnections, DetachFailuresAreSilent)
{
    EXPECT_FALSE(wd::gRavo().Sp_Detach_Db(wd::ado::Connection(), QStringLiteral("Pravenor0001")));
    EXPECT_TRUE(prompts().records().isEmpty());
}

} // namespace

namespace {

TEST_F(RavoConnections, LoginFoundInTheCatalogue)
{
    ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("MASTER")));
    wd::ado::Connection master;
    master.Open(connectionText(QStringLiteral("MASTER")), {}, kPassword);
    master.Execute(QStringLiteral("create table SysLogins (Name varchar(128))"));
    master.Execute(QStringLiteral("insert into SysLogins (Name) values ('gestor'), ('o''neil')"));
    master.Close();
    struct Case {
        const char *login;
        bool exists;
    };
    const Case cases[] = {{"gestor", true}, {"o'neil", true}, {"ninguem", false}, {"x' or '1'='1", false}};
    for (const Case &c : cases)
        EXPECT_EQ(wd::gRavo().Ver_se_Existe_Login(serverName(), kPassword, QString::fromUtf8(c.login)), c.exists)
            << c.login;
    EXPECT_TRUE(prompts().records().isEmpty());
}

} // namespace
