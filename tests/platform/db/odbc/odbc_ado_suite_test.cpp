// The ADO API suite over the ODBC engine, on unixODBC's SQLite driver.

#include "platform/db/ado/ado_api_suite.h"

#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/odbc/sqlite_odbc_profile.h"

#include "platform/db/ado/engines.h"

#include <QTemporaryDir>

namespace wd::test {

struct OdbcSqliteBackend {
    QTemporaryDir dir;
    std::shared_ptr<wd::db::OdbcEngine> engine;

    void setUp()
    {
        wd::db::OdbcOptions options = wd::db::sqliteOdbcOptions(dir.filePath(QStringLiteral("ado.db")));
        // Until the T-SQL layer's translator is plugged in here: the one
        // T-SQL statement the ADO objects send themselves.
        options.statementTranslator = [](const QString &tsql) {
            return tsql == QLatin1String("SELECT @@IDENTITY") ? QStringLiteral("select last_insert_rowid()") : tsql;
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
    QString password() const { return QStringLiteral("x"); }

    // The driver runs SQLite's own DDL: the declared types are what the
    // engine reports, "money text" holds money exactly as text.
    void createClientes(wd::ado::Connection &conn)
    {
        conn.Execute(QStringLiteral("create table Clientes (ID integer primary key autoincrement, Nome varchar(50), "
                                    "Saldo money text, Activo bit, Obs text)"));
        conn.Execute(QStringLiteral("insert into Clientes (Nome, Saldo, Activo) values ('Ana', '10.5', 1)"));
        conn.Execute(QStringLiteral("insert into Clientes (Nome, Saldo, Activo, Obs) values ('Bruno', '0', 0, 'nota')"));
        conn.Execute(QStringLiteral("insert into Clientes (Nome, Saldo, Activo) values (")
                     + wd::db::sqlQuote(QStringLiteral("D'Ávila")) + QStringLiteral(", '-3.25', 1)"));
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(OdbcSqlite, AdoApiTest, ::testing::Types<OdbcSqliteBackend>);

} // namespace wd::test
