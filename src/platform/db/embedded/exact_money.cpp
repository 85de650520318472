#include "platform/db/embedded/exact_money.h"

#include "platform/db/sql_quote.h"
#include "platform/db/tsql/sqlite_text.h"
#include "platform/db/tsql/tsql_decimal.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_native_ddl.h"
#include "platform/db/tsql/tsql_schema.h"
#include "platform/db/tsql/tsql_types.h"

#include <QDebug>
#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <vector>

namespace wd::db::embedded {

namespace {

// Statements on the bare connection, for the rebuild of a table.
class ConnectionRunner : public tsql::SqlRunner {
public:
    explicit ConnectionRunner(sqlite3 *db) : m_db(db) {}

    void exec(const QString &sql) override
    {
        char *message = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        const QString text = message ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        if (rc != SQLITE_OK)
            throw tsql::errors::internal(text);
    }

    std::vector<QStringList> rows(const QString &sql) override
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw tsql::errors::internal(QString::fromUtf8(sqlite3_errmsg(m_db)));
        const auto finalized = qScopeGuard([st] { sqlite3_finalize(st); });
        std::vector<QStringList> out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
                row << sqlite_text::columnText(st, i);
            out.push_back(row);
        }
        if (rc != SQLITE_DONE)
            throw tsql::errors::internal(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return out;
    }

private:
    sqlite3 *m_db;
};

struct ColumnMove {
    tsql::TableRebuild rebuild;
    bool money = false;
};

// The money and numeric columns whose declared type is not the exact form's
// (doubles, or a wide numeric kept as an integer), by table.
std::map<QString, std::vector<ColumnMove>> columnsToMove(ConnectionRunner &run)
{
    std::map<QString, std::vector<ColumnMove>> out;
    if (run.rows(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = %1")
                     .arg(sqlQuote(QLatin1String(tsql::catalogueTable))))
            .empty())
        return out;
    // Only the tables the catalogue gives money or numeric columns have their columns read.
    // Each table's columns are read once and each looked up in the catalogue by
    // its key (the joins in this order: the other way the columns are read again
    // for every catalogue row). Prefixes compared as such, not by the layer's LIKE.
    const std::vector<QStringList> rows = run.rows(
        QStringLiteral("SELECT t.table_name, p.name, p.\"notnull\", p.type, c.type_name, c.precision, c.scale FROM (SELECT "
                       "DISTINCT table_name FROM main.%1 WHERE type_name IN ('money', 'smallmoney', 'numeric') AND table_name "
                       "IN (SELECT name FROM main.sqlite_master WHERE type = 'table')) t CROSS JOIN "
                       "pragma_table_info(t.table_name, 'main') p CROSS JOIN main.%1 c ON c.table_name = t.table_name AND "
                       "c.column_name = p.name WHERE c.type_name IN ('money', 'smallmoney', 'numeric') AND upper(p.type) <> %2 AND "
                       "substr(upper(p.type), 1, 7) <> 'DECINT(' AND substr(upper(p.type), 1, 8) <> 'TEXTDEC(' AND NOT "
                       "(upper(p.type) = 'INTEGER' AND c.scale = 0 AND c.precision <= %3)")
            .arg(QLatin1String(tsql::catalogueTable), sqlQuote(QLatin1String(tsql::moneySqliteType)))
            .arg(tsql::decimal::NarrowPrecision));
    for (const QStringList &r : rows) {
        const tsql::SqlType type = tsql::SqlType::fromName(r.at(4), r.at(5).toInt(), r.at(6).toInt());
        const QString declared = type.sqliteType();
        if (r.at(3).compare(declared, Qt::CaseInsensitive) == 0)
            continue;
        const QString column = tsql::quoteName(r.at(1));
        const bool money = type.kind() == tsql::ValueKind::Money;
        const QString values = money ? QStringLiteral("tsql_to_money(%1)").arg(column)
                                     : QStringLiteral("tsql_decimal_store(%1, %2, %3)")
                                           .arg(column, QString::number(type.precision), QString::number(type.scale));
        out[r.at(0)].push_back(ColumnMove{tsql::TableRebuild{r.at(1), declared, r.at(2) == QLatin1String("1"), values}, money});
    }
    return out;
}

std::atomic<int> catalogueScans{0};

// The file's header says its money was found exact, and for which schema: the
// application id is the exact form's, the user version the schema cookie it was
// found at. Any change of the schema after (an older build adding a table of
// doubles to it) moves the cookie on, and the file is checked again.
constexpr int exactFormId = 0x57644d78;

std::optional<int> headerValue(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *st = nullptr;
    std::optional<int> value;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

std::optional<int> schemaCookie(sqlite3 *db)
{
    return headerValue(db, "PRAGMA main.schema_version");
}

// The three read at once, from one state of the file.
bool markedExact(sqlite3 *db)
{
    const QByteArray sql = QStringLiteral("SELECT a.application_id = %1 AND u.user_version = s.schema_version FROM "
                                          "main.pragma_application_id() a, main.pragma_user_version() u, "
                                          "main.pragma_schema_version() s")
                               .arg(exactFormId)
                               .toLatin1();
    return headerValue(db, sql.constData()) == 1;
}

// In the caller's write transaction.
void markExact(ConnectionRunner &run, int cookie)
{
    run.exec(QStringLiteral("PRAGMA main.application_id = %1").arg(exactFormId));
    run.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(cookie));
}

// A file found exact at `cookie` is marked so, when its schema is still that one.
// Not marked (another process writing to it, a file that cannot be written) it is
// checked again at its next open: nothing is lost.
void markFoundExact(sqlite3 *db, int cookie)
{
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    ConnectionRunner run(db);
    try {
        if (schemaCookie(db) == cookie) {
            markExact(run, cookie);
            run.exec(QStringLiteral("COMMIT"));
            return;
        }
    } catch (const DbError &) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void copyBeside(ConnectionRunner &run, const QString &backup)
{
    QFile::remove(backup); // left by a move that did not commit: the file still holds what it held
    run.exec(QStringLiteral("VACUUM main INTO %1").arg(sqlQuote(backup)));
}

// A view written before reads the moved columns with the expressions of
// then, made for values in units: said in the log, to be made again.
void warnOfViews(ConnectionRunner &run, const QString &database, const std::map<QString, std::vector<ColumnMove>> &tables)
{
    for (const QStringList &view : run.rows(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'view'"))) {
        for (const auto &t : tables) {
            if (!view.at(1).contains(tsql::quoteName(t.first), Qt::CaseInsensitive))
                continue;
            // Only a view that may read a moved column: one it names, or all by "*".
            const auto names = [&](const ColumnMove &c) {
                return view.at(1).contains(tsql::quoteName(c.rebuild.column), Qt::CaseInsensitive);
            };
            const bool all = view.at(1).contains(QLatin1Char('*'));
            const auto named = std::find_if(t.second.begin(), t.second.end(), names);
            if (named == t.second.end() && !all)
                continue;
            // What it names says which; what it reads by "*" alone, the money first.
            const bool money = std::any_of(t.second.begin(), t.second.end(), [&](const ColumnMove &c) {
                return c.money && (names(c) || (all && named == t.second.end()));
            });
            qWarning().noquote() << QStringLiteral("Base de dados %1: a vista %2 lê %3 de %4 como era guardada antes; "
                                                   "crie-a de novo.")
                                        .arg(database, view.at(0), money ? QStringLiteral("a moeda") : QStringLiteral("os decimais"),
                                             t.first);
            break;
        }
    }
}

} // namespace

int moneyFormCatalogueScans()
{
    return catalogueScans.load();
}

QString moneyMoveBackup(const QString &file)
{
    return file + QStringLiteral(".bak");
}

int moveMoneyToExactForm(sqlite3 *db, const QString &database, const QString &file)
{
    if (markedExact(db))
        return 0;
    // Read before the catalogue: a schema changed meanwhile is not marked as found.
    const std::optional<int> cookie = schemaCookie(db);
    ConnectionRunner run(db);
    ++catalogueScans;
    const std::map<QString, std::vector<ColumnMove>> tables = columnsToMove(run);
    if (tables.empty()) {
        if (cookie)
            markFoundExact(db, *cookie);
        return 0;
    }
    int money = 0, decimals = 0, moneyTables = 0, decimalTables = 0;
    for (const auto &t : tables) {
        const auto m = std::count_if(t.second.begin(), t.second.end(), [](const ColumnMove &c) { return c.money; });
        money += int(m);
        decimals += int(t.second.size() - size_t(m));
        moneyTables += m > 0 ? 1 : 0;
        decimalTables += size_t(m) < t.second.size() ? 1 : 0;
    }
    const QString backup = moneyMoveBackup(file);
    copyBeside(run, backup);
    qInfo().noquote() << QStringLiteral("Base de dados %1: %2 colunas de moeda em %3 tabelas e %4 colunas decimais em %5 "
                                        "tabelas passam a valores exactos (cópia em %6).")
                             .arg(database)
                             .arg(money)
                             .arg(moneyTables)
                             .arg(decimals)
                             .arg(decimalTables)
                             .arg(backup);
    run.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const auto &t : tables) {
            std::vector<tsql::TableRebuild> rebuilds;
            for (const ColumnMove &c : t.second)
                rebuilds.push_back(c.rebuild);
            tsql::rebuildTable(run, QStringLiteral("main"), t.first, rebuilds);
        }
        // Marked with the move: the schema it leaves is the one found exact.
        const std::optional<int> moved = schemaCookie(db);
        if (moved)
            markExact(run, *moved);
        run.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        qWarning().noquote() << QStringLiteral("Base de dados %1: a passagem da moeda a valores exactos falhou; nada foi "
                                               "mudado (a cópia fica em %2).")
                                    .arg(database, backup);
        throw;
    }
    QFile::remove(backup);
    qInfo().noquote() << QStringLiteral("Base de dados %1: moeda guardada em valores exactos, e os decimais; cópia removida.")
                             .arg(database);
    warnOfViews(run, database, tables);
    return money + decimals;
}

} // namespace wd::db::embedded
