#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "support/company_session.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace {

const QString kAccountingPassword = QStringLiteral("Cont4b'");

class SiblingConnections : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        engine().setLoginValidator([](const wd::db::ConnectionParams &p) {
            if (p.password != kAccountingPassword && p.password != QStringLiteral("teste"))
                throw wd::db::DbError(wd::db::NativeError{18456, QStringLiteral("28000"),
                                                          QStringLiteral("Login failed."), -2147217843});
        });
    }

    // The accounting settings of one set; the password scrambled as stored.
    void accounting(const QString &suffix, const QString &server, const QString &database, const QString &login,
                    const QString &type = QString())
    {
        exec(QStringLiteral("delete from ParamGeral"));
        exec(QStringLiteral("insert into ParamGeral (Server%1, empresa%1, Login%1, Password%1, ContabAutenticaSQL%1) "
                            "values (%2, %3, %4, %5, %6)")
                 .arg(suffix, wd::db::sqlQuote(server), wd::db::sqlQuote(database), wd::db::sqlQuote(login),
                      wd::db::sqlQuote(wd::gEDiv().Encrypt(kAccountingPassword)), wd::db::sqlQuote(type)));
    }

    bool openAccounting(wd::ado::Connection &conn, bool config, bool snc, bool messages)
    {
        wd::ado::Connection settings;
        return wd::gRavo().Abre_Connexao_Contabilidade(conn, config, 30, snc, messages, settings);
    }
};

TEST_F(SiblingConnections, AccountingOpensWithTheUnscrambledPassword)
{
    accounting(QStringLiteral("SNC"), serverName(), companyDatabase(), QStringLiteral("sa"));
    wd::ado::Connection conn;
    ASSERT_TRUE(openAccounting(conn, false, true, true));
    EXPECT_EQ(conn.DefaultDatabase(), companyDatabase());
    EXPECT_EQ(conn.CommandTimeout(), 0);
}

TEST_F(SiblingConnections, AccountingRefusesMissingSettings)
{
    struct Case {
        bool snc;
        const char *server;
        const char *database;
        const char *login;
        const char *message;
    };
    const Case cases[] = {
        {true, " ", "Pravenor0001", "sa", "Não tem definido o Servidor da Contabilidade (SNC) [Parâmetros Gerais]"},
        {false, "", "Pravenor0001", "sa", "Não tem definido o Servidor da Contabilidade (POC) [Parâmetros Gerais]"},
        {true, "WDTESTE", "", "sa", "Não tem definida a Empresa da Contabilidade (SNC) [Parâmetros Gerais]"},
        {false, "WDTESTE", "Pravenor0001", " ", "Não tem definido o Utilizador da Contabilidade (POC) [Parâmetros Gerais]"},
    };
    for (const Case &c : cases) {
        accounting(c.snc ? QStringLiteral("SNC") : QString(), QString::fromUtf8(c.server),
                   QString::fromUtf8(c.database), QString::fromUtf8(c.login));
        wd::ado::Connection conn;
        prompts().clear();
        EXPECT_FALSE(openAccounting(conn, false, c.snc, false));
        EXPECT_TRUE(prompts().records().isEmpty()) << c.message;
        prompts().expectMessage(QString::fromUtf8(c.message), wd::forms::vbOK);
        EXPECT_FALSE(openAccounting(conn, false, c.snc, true));
        EXPECT_EQ(prompts().records().size(), 1) << c.message;
        EXPECT_TRUE(prompts().unanswered().isEmpty()) << c.message;
    }
}

TEST_F(SiblingConnections, AccountingConfigurationDatabaseStillNeedsTheDatabaseColumn)
{
    accounting(QStringLiteral("SNC"), serverName(), companyDatabase(), QStringLiteral("sa"));
    wd::ado::Connection conn;
    EXPECT_FALSE(openAccounting(conn, true, true, false)); // "CalveroConfig" is not on this server
    ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("CalveroConfig")));
    EXPECT_TRUE(openAccounting(conn, true, true, false));
    EXPECT_EQ(conn.DefaultDatabase(), QStringLiteral("CalveroConfig"));
}

TEST_F(SiblingConnections, AnEmptyParamGeral)
{
    wd::ado::Connection conn;
    EXPECT_FALSE(openAccounting(conn, false, true, true)); // silently
    prompts().expectMessage(QStringLiteral("Não Criou os Parâmetros Gerais"), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_WRestel(conn, false, 30));
}

TEST_F(SiblingConnections, VehiclePrograms)
{
    exec(QStringLiteral("insert into ParamGeral (WTorlan_Server, WTorlan_Empresa, WTorlan_Login, WTorlan_Password, "
                        "WRestel_Server) values (%1, %2, 'sa', %3, '')")
             .arg(wd::db::sqlQuote(serverName()), wd::db::sqlQuote(companyDatabase()),
                  wd::db::sqlQuote(wd::gEDiv().Encrypt(kAccountingPassword))));
    wd::ado::Connection conn;
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_WRestel(conn, false, 30)); // no server: no message
    EXPECT_TRUE(wd::gRavo().Abre_Connexao_WTorlan(conn, false, 30));
    EXPECT_EQ(conn.DefaultDatabase(), companyDatabase());
}

TEST_F(SiblingConnections, MaintenanceProgram)
{
    wd::ado::Connection conn;
    prompts().expectMessage(QStringLiteral("Não definiu a ligação ao WKelvor"), wd::forms::vbOK);
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_WKelvor(conn, false, 30, true));
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_WKelvor(conn, false, 30, false));

    exec(QStringLiteral("insert into WKelvor (Servidor, Empresa, Utilizador, Password) values (%1, 'X ', 'sa', %2)")
             .arg(wd::db::sqlQuote(serverName()), wd::db::sqlQuote(wd::gEDiv().Encrypt(kAccountingPassword))));
    ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("KelvoX")));
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_WKelvor(conn, false, 30, false)); // "KelvoX " as stored, not trimmed
    ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("KelvoConfig")));
    EXPECT_TRUE(wd::gRavo().Abre_Connexao_WKelvor(conn, true, 30, false));
    EXPECT_EQ(conn.DefaultDatabase(), QStringLiteral("KelvoConfig"));
}

TEST_F(SiblingConnections, AMissingTableGivesAFreshClosedConnection)
{
    exec(QStringLiteral("drop table WKelvor"));
    wd::ado::Connection conn;
    ASSERT_TRUE(wd::gRavo().Abre_Connexao_Local(conn, 120, 60, false, false));
    const wd::ado::Connection before = conn;
    EXPECT_FALSE(wd::gRavo().Abre_Connexao_WKelvor(conn, false, 30, true));
    EXPECT_FALSE(conn == before);
    EXPECT_EQ(conn.State(), wd::ado::adStateClosed);
}

} // namespace
