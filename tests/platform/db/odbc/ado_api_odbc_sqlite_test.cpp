// The ADO API over the ODBC engine on unixODBC's SQLite driver with the T-SQL
// layer on: the suite every engine runs and the one of engines that run T-SQL,
// through a real driver's binding, fetching, transactions and diagnostics.

#include "platform/db/ado/ado_sql_suite.h"

#include "platform/db/ado/engines.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/odbc/sqlite_odbc_profile.h"

#include <QTemporaryDir>

namespace wd::test {

namespace ado_api_odbc_sqlite_test {

struct OdbcSqliteTsqlBackend {
    QTemporaryDir dir;
    std::shared_ptr<wd::db::OdbcEngine> engine;

    void setUp()
    {
        engine = std::make_shared<wd::db::OdbcEngine>(wd::db::sqliteTsqlOdbcOptions(
            dir.filePath(QStringLiteral("Pravenor0001.db")), QStringLiteral(WD_TSQL_SQLITE_EXTENSION)));
        wd::ado::Engines::registerEngine(QStringLiteral("ODBCSQLITE"), engine);
    }
    void tearDown() { wd::ado::Engines::unregisterEngine(QStringLiteral("ODBCSQLITE")); }
    QString connectionText() const
    {
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;"
                              "Initial Catalog=Pravenor0001;Data Source=ODBCSQLITE");
    }
    QString password() const { return QStringLiteral("segredo"); }
    void createClientes(wd::ado::Connection &conn) { createClientesBySql(conn); }
};

} // namespace ado_api_odbc_sqlite_test

INSTANTIATE_TYPED_TEST_SUITE_P(OdbcSqlite, AdoApiTest, ::testing::Types<ado_api_odbc_sqlite_test::OdbcSqliteTsqlBackend>);
INSTANTIATE_TYPED_TEST_SUITE_P(OdbcSqlite, AdoSqlTest, ::testing::Types<ado_api_odbc_sqlite_test::OdbcSqliteTsqlBackend>);

} // namespace wd::test
