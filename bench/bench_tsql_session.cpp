// The T-SQL layer's cost at the engine's Session: the program's statement
// through the embedded engine against the same work done on SQLite itself
// (prepared once, values bound), over a 100,000-row table.

#include "bench_sqlite.h"
#include "bench_util.h"

#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/embedded/embedded_result.h"
#include "platform/db/tsql/tsql_functions.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int rowCount = 100000;

QString code(int i)
{
    return QStringLiteral("A%1").arg(i, 7, 10, QLatin1Char('0'));
}

// What a direct SQLite caller does to get the values out: one Variant per value.
wd::Variant directValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return wd::Variant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return wd::Variant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return wd::Variant::null();
    default:
        return wd::Variant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                             sqlite3_column_bytes(st, i)));
    }
}

size_t runDirect(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    size_t rows = 0;
    std::vector<wd::Variant> row;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        row.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            row[size_t(i)] = directValue(st, i);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The same, with the values as the server's types give them (Decimal, Currency):
// what is left between the two is the layer's own cost.
size_t runDirectTyped(sqlite3 *db, const char *sql, const std::vector<wd::db::embedded::ValueReader> &readers)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    size_t rows = 0;
    std::vector<wd::Variant> row;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        row.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            row[size_t(i)] = wd::db::embedded::valueOf(st, i, readers[size_t(i)]);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

size_t runOurs(wd::db::Session &session, const QString &tsql)
{
    std::vector<wd::db::BoundParameter> none;
    auto result = session.execute(tsql, none);
    size_t rows = 0;
    std::vector<wd::Variant> row;
    while (result.resultSets.front()->fetch(row))
        ++rows;
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("BENCH"), dir.path()}});
    engine.createDatabase(QStringLiteral("BENCH"), QStringLiteral("Pravenor0001"));
    auto session = engine.createSession();
    wd::db::ConnectionParams p;
    p.server = QStringLiteral("BENCH");
    p.database = QStringLiteral("Pravenor0001");
    session->open(p);
    std::vector<wd::db::BoundParameter> none;
    session->execute(QStringLiteral("CREATE TABLE [dbo].[TabArtigos] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT "
                                    "NULL , [Codigo] [varchar] (15) NULL , [Descricao] [varchar] (60) NULL , [Valor] "
                                    "[money] NULL , [Data] [varchar] (10) NULL ) ON [PRIMARY]"),
                     none);
    session->execute(QStringLiteral("CREATE UNIQUE INDEX [IDX_TabArtigos] on [dbo].[TabArtigos] ( Codigo ) ON [PRIMARY]"), none);
    session->beginTransaction();
    for (int i = 0; i < rowCount; ++i) {
        std::vector<wd::db::BoundParameter> params(4);
        params[0].value = code(i);
        params[1].value = QStringLiteral("Artigo número %1 de teste").arg(rowCount - i);
        params[2].type = wd::db::AdoType::Currency;
        params[2].value = wd::Currency::fromScaled(qint64(i) * 1234 % 10000000);
        params[3].value = QStringLiteral("2024-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        session->execute(QStringLiteral("insert into TabArtigos (Codigo,Descricao,Valor,Data) values (?,?,?,?)"), params);
    }
    session->commitTransaction();

    // The reference: a second SQLite connection with the same functions and collations.
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(dir.path() + QStringLiteral("/Pravenor0001.sqlite"), context);

    const QString listTsql = QStringLiteral(
        "Select NumRegisto, Codigo, MDescricao=IsNull(Descricao,''), Valor, Data from TabArtigos With (NoLock) "
        "where NumRegisto>0 order by Codigo");
    const char *listSql = "SELECT \"TabArtigos\".\"NumRegisto\", \"TabArtigos\".\"Codigo\", "
                          "ifnull(\"TabArtigos\".\"Descricao\", '') AS \"MDescricao\", \"TabArtigos\".\"Valor\", "
                          "\"TabArtigos\".\"Data\" FROM \"TabArtigos\" AS \"TabArtigos\" WHERE "
                          "(\"TabArtigos\".\"NumRegisto\" > 0) ORDER BY \"TabArtigos\".\"Codigo\"";
    if (runOurs(*session, listTsql) != size_t(rowCount) || runDirect(direct, listSql) != size_t(rowCount)) {
        std::fprintf(stderr, "list load: wrong row count\n");
        return 1;
    }
    wd::bench::compare("tsql.session_list_load", 15, [&] { runOurs(*session, listTsql); }, [&] { runDirect(direct, listSql); },
                       "rows=100000");
    std::vector<wd::db::embedded::ValueReader> readers;
    for (const auto &type : {wd::db::tsql::SqlType::fromName(QStringLiteral("numeric"), 18, 0),
                             wd::db::tsql::SqlType::fromName(QStringLiteral("varchar"), 15),
                             wd::db::tsql::SqlType::fromName(QStringLiteral("varchar"), 60),
                             wd::db::tsql::SqlType::fromName(QStringLiteral("money")),
                             wd::db::tsql::SqlType::fromName(QStringLiteral("varchar"), 10)})
        readers.push_back(wd::db::embedded::ValueReader::forType(type));
    wd::bench::compare("tsql.session_list_load_typed", 15, [&] { runOurs(*session, listTsql); },
                       [&] { runDirectTyped(direct, listSql, readers); }, "rows=100000 reference_reads_typed_values");

    constexpr int lookups = 5000;
    std::vector<QString> tsqlLookups;
    std::vector<QByteArray> codes;
    for (int i = 0; i < lookups; ++i) {
        const QString c = code((i * 7919) % rowCount);
        tsqlLookups.push_back(QStringLiteral("Select Descricao from TabArtigos With (NoLock) where Codigo='%1'").arg(c));
        codes.push_back(c.toUtf8());
    }
    // Texts repeat in the program (lookups of the same shapes): a tenth are new, the rest seen before.
    auto oursLookups = [&] {
        for (int i = 0; i < lookups; ++i)
            runOurs(*session, tsqlLookups[size_t(i % 500)]);
    };
    // The reference prepares its statement once and binds each code, as a direct caller would.
    sqlite3_stmt *lookup = nullptr;
    sqlite3_prepare_v3(direct, "SELECT \"TabArtigos\".\"Descricao\" FROM \"TabArtigos\" AS \"TabArtigos\" "
                               "WHERE (\"TabArtigos\".\"Codigo\" = ?1)",
                       -1, SQLITE_PREPARE_PERSISTENT, &lookup, nullptr);
    auto directLookupsRun = [&] {
        for (int i = 0; i < lookups; ++i) {
            const QByteArray &c = codes[size_t(i % 500)];
            sqlite3_bind_text(lookup, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            while (sqlite3_step(lookup) == SQLITE_ROW)
                directValue(lookup, 0);
            sqlite3_reset(lookup);
        }
    };
    const double oursSeconds = wd::bench::medianSeconds(5, oursLookups);
    const double directSeconds = wd::bench::medianSeconds(5, directLookupsRun);
    char details[160];
    std::snprintf(details, sizeof details, "statements=%d added_us_per_statement=%.2f", lookups,
                  (oursSeconds - directSeconds) / lookups * 1e6);
    wd::bench::compare("tsql.statement", 5, oursLookups, directLookupsRun, details);

    // A text never seen before pays its translation (the shape of its literals is known).
    int fresh = 0;
    auto oursFresh = [&] {
        for (int i = 0; i < 500; ++i)
            runOurs(*session, QStringLiteral("Select Descricao from TabArtigos With (NoLock) where Codigo='%1' and %2=%2")
                                  .arg(code(i))
                                  .arg(++fresh));
    };
    auto directFresh = [&] {
        for (int i = 0; i < 500; ++i) {
            const QByteArray &c = codes[size_t(i)];
            sqlite3_bind_text(lookup, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            while (sqlite3_step(lookup) == SQLITE_ROW)
                directValue(lookup, 0);
            sqlite3_reset(lookup);
        }
    };
    wd::bench::compare("tsql.statement_new_texts", 5, oursFresh, directFresh, "statements=500");
    sqlite3_finalize(lookup);
    sqlite3_close(direct);
    return 0;
}
