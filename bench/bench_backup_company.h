#pragma once

// What the backup's benchmarks share: a company on an embedded server folder
// whose MovProduto holds the rows asked for (a thousand made through the
// engine, the rest copied inside SQLite), with a session logged into it, and
// the company's file opened straight on SQLite for the references.

#include "bench_sqlite.h"

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/company/embedded_company_server.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/tsql/tsql_functions.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace wd::bench {

inline const QString kBackupServer = QStringLiteral("BENCHSEG");

inline std::vector<std::string> column(sqlite3 *db, const std::string &sql)
{
    std::vector<std::string> out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

inline void fill(wd::ado::Connection &conn, sqlite3 *direct, int rows)
{
    conn.BeginTrans();
    for (int i = 1; i <= 1000; ++i)
        conn.Execute(QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Preco, QuantNormal, "
                                    "QuantConvert, IvaTabela, IvaTaxa, ValorIva, Estado_DataSys) values ('P%1', 'Artigo "
                                    "número %1', 'FAC', '%2', '2024', '2024-03-05', %3, %4, 1.25, '23', 23, %5, "
                                    "Convert(DateTime, '2024-03-05T10:20:30.250'))")
                         .arg(i % 400)
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(i % 97 + 0.5)
                         .arg(i % 7 + 1)
                         .arg((i % 97) * 0.23),
                     nullptr, wd::ado::adExecuteNoRecords);
    for (int i = 1; i <= 500; ++i)
        conn.Execute(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('%1', 'Cliente %1, Lda')").arg(i),
                     nullptr, wd::ado::adExecuteNoRecords);
    conn.CommitTrans();
    // The rest copied inside SQLite from the rows made through the engine.
    std::string columns;
    for (const std::string &c : column(direct, "SELECT name FROM pragma_table_info('MovProduto') WHERE name <> 'NumRegisto'"))
        columns += (columns.empty() ? "\"" : ", \"") + c + "\"";
    sqlite3_exec(direct, "BEGIN", nullptr, nullptr, nullptr);
    for (int have = 1000; have < rows;) {
        const int add = std::min(have, rows - have);
        const std::string sql = "INSERT INTO MovProduto (" + columns + ") SELECT " + columns + " FROM MovProduto ORDER BY NumRegisto LIMIT "
                                + std::to_string(add);
        sqlite3_exec(direct, sql.c_str(), nullptr, nullptr, nullptr);
        have += add;
    }
    sqlite3_exec(direct, "COMMIT", nullptr, nullptr, nullptr);
}


// The rows a run asks for: WD_BENCH_ROWS, or 1,000,000.
inline int rowsWanted()
{
    const int n = qEnvironmentVariableIntValue("WD_BENCH_ROWS");
    return n > 0 ? n : 1000000;
}

struct BackupCompany {
    db::EmbeddedCompanyServer server;
    std::shared_ptr<db::EmbeddedEngine> engine;
    ado::Connection conn;
    db::tsql::FunctionContext context;
    sqlite3 *direct = nullptr;

    BackupCompany(const QString &folder, int rows)
    {
        server = db::createEmbeddedCompanyServer(folder, QStringLiteral("0001"), QStringLiteral("sa"), false, 1000);
        engine = std::make_shared<db::EmbeddedEngine>(QHash<QString, QString>{{kBackupServer, server.folder}});
        ado::Engines::registerEngine(kBackupServer, engine);
        gServidor() = kBackupServer;
        gLoginSQL() = QStringLiteral("sa");
        gPasswordSQL() = server.adminPassword;
        gTipoAutenticacao() = QStringLiteral("SQL");
        conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=Pravenor0001;User ID=sa").arg(kBackupServer),
                  QString(), server.adminPassword);
        direct = open(QDir(server.folder).filePath(QStringLiteral("Pravenor0001.sqlite")));
        fill(conn, direct, rows);
    }
    ~BackupCompany()
    {
        sqlite3_close(direct);
        conn.Close();
        ado::Engines::unregisterEngine(kBackupServer);
    }
    BackupCompany(const BackupCompany &) = delete;
    BackupCompany &operator=(const BackupCompany &) = delete;

    // A file of the server straight on SQLite, with the T-SQL layer's functions
    // and collations its columns are declared with.
    sqlite3 *open(const QString &file)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        db::tsql::registerFunctions(db, &context);
        sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
        return db;
    }
};

} // namespace wd::bench
