#include "startup/main/main_program.h"

#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/server/server_folder.h"

#include "support/temp_dir.h"

class DemoCompanyOpening : public wd::test::TempDirTest {
protected:
    void TearDown() override
    {
        wd::gConnEmpresa() = wd::ado::Connection();
        wd::ado::Engines::unregisterEngine(QStringLiteral("WDDEMO"));
    }
};

TEST_F(DemoCompanyOpening, FirstUseMakesAServerWithLoginsAndTheNextOneReopensIt)
{
    const QString folder = tempFile(QStringLiteral("servidores/WDDEMO"));
    QString error;
    ASSERT_TRUE(wd::startup::abreEmpresaDemonstracao(folder, &error)) << error.toStdString();
    ASSERT_TRUE(wd::db::server::ServerFolder::exists(folder));
    {
        auto server = wd::db::server::ServerFolder::open(folder);
        EXPECT_TRUE(server->isSysadmin(QStringLiteral("sa")));
        EXPECT_TRUE(server->isSysadmin(wd::db::server::ServerFolder::operatingSystemUser()));
    }
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select Top 1 NomeEmpresa from ParamGeral With (NoLock)"), wd::gConnEmpresa());
    EXPECT_FALSE(rs.Eof());
    rs.Close();

    // The second start finds the server and opens it again without making it anew.
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::ado::Engines::unregisterEngine(QStringLiteral("WDDEMO"));
    ASSERT_TRUE(wd::startup::abreEmpresaDemonstracao(folder, &error)) << error.toStdString();
    EXPECT_EQ(wd::gTipoAutenticacao(), "WIN");
}
