// The ADO API over the ODBC engine, on unixODBC's SQLite driver: the same
// suite as on the fake engine, through a real driver's binding and fetching.

#include "ado_api_suite.h"

#include "platform/db/ado/engines.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/odbc/sqlite_odbc_profile.h"

#include <QTemporaryDir>

namespace wd::test {

namespace ado_api_odbc_sqlite_test {

struct OdbcSqliteBackend {
    static constexpr bool kServerNativeNumbers = false; // SQLite's own numbers
    QTemporaryDir dir;
    std::shared_ptr<wd::db::OdbcEngine> engine;

    void setUp()
    {
        wd::db::OdbcOptions options = wd::db::sqliteOdbcOptions(dir.filePath(QStringLiteral("Pravenor0001.db")));
        // The driver's own names for what the server calls @@IDENTITY.
        options.statementTranslator = [](const QString &sql) {
            return sql.compare(QStringLiteral("SELECT @@IDENTITY"), Qt::CaseInsensitive) == 0
                ? QStringLiteral("SELECT last_insert_rowid()")
                : sql;
        };
        engine = std::make_shared<wd::db::OdbcEngine>(options);
        wd::ado::Engines::registerEngine(QStringLiteral("ODBCSQLITE"), engine);
    }
    void tearDown() { wd::ado::Engines::unregisterEngine(QStringLiteral("ODBCSQLITE")); }
    QString connectionText() const
    {
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;"
                              "Initial Catalog=Pravenor0001;Data Source=ODBCSQLITE");
    }
    QString password() const { return QStringLiteral("segredo"); }

    void createClientes(wd::ado::Connection &conn)
    {
        conn.Execute(QStringLiteral("CREATE TABLE Clientes (ID integer primary key autoincrement, Nome varchar(50), "
                                    "Saldo money, Activo bit, Obs text)"));
        conn.Execute(QStringLiteral("insert into Clientes (Nome, Saldo, Activo) values ('Ana', 10.5, 1)"));
        conn.Execute(QStringLiteral("insert into Clientes (Nome, Saldo, Activo, Obs) values ('Bruno', 0, 0, 'nota')"));
        conn.Execute(QStringLiteral("insert into Clientes (Nome, Saldo, Activo) values (")
                     + wd::db::sqlQuote(QStringLiteral("D'Ávila")) + QStringLiteral(", -3.25, 1)"));
    }
};

} // namespace ado_api_odbc_sqlite_test

INSTANTIATE_TYPED_TEST_SUITE_P(OdbcSqlite, AdoApiTest, ::testing::Types<ado_api_odbc_sqlite_test::OdbcSqliteBackend>);

} // namespace wd::test
