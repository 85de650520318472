#include "platform/db/embedded/exact_money.h"

#include "platform/db/sql_quote.h"
#include "platform/db/tsql/sqlite_text.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_native_ddl.h"
#include "platform/db/tsql/tsql_schema.h"
#include "platform/db/tsql/tsql_types.h"

#include <QDebug>
#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <map>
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

// The money columns still declared as doubles, by table.
std::map<QString, std::vector<tsql::TableRebuild>> columnsToMove(ConnectionRunner &run)
{
    std::map<QString, std::vector<tsql::TableRebuild>> out;
    if (run.rows(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = %1")
                     .arg(sqlQuote(QLatin1String(tsql::catalogueTable))))
            .empty())
        return out;
    // Run at every open: only the tables the catalogue gives money columns
    // have their columns read, each once, and the catalogue is reached by its key.
    const std::vector<QStringList> rows = run.rows(
        QStringLiteral("SELECT t.table_name, p.name, p.\"notnull\" FROM (SELECT DISTINCT table_name FROM main.%1 WHERE "
                       "type_name IN ('money', 'smallmoney')) t JOIN pragma_table_info(t.table_name, 'main') p WHERE "
                       "upper(p.type) <> %2 AND EXISTS (SELECT 1 FROM main.%1 c WHERE c.table_name = t.table_name AND "
                       "c.column_name = p.name AND c.type_name IN ('money', 'smallmoney'))")
            .arg(QLatin1String(tsql::catalogueTable), sqlQuote(QLatin1String(tsql::moneySqliteType))));
    for (const QStringList &r : rows) {
        const QString column = tsql::quoteName(r.at(1));
        out[r.at(0)].push_back(tsql::TableRebuild{r.at(1), QLatin1String(tsql::moneySqliteType), r.at(2) == QLatin1String("1"),
                                                  QStringLiteral("tsql_to_money(%1)").arg(column)});
    }
    return out;
}

void copyBeside(ConnectionRunner &run, const QString &backup)
{
    QFile::remove(backup); // left by a move that did not commit: the file still holds what it held
    run.exec(QStringLiteral("VACUUM main INTO %1").arg(sqlQuote(backup)));
}

// A view written before reads the moved columns with the expressions of
// then, made for values in units: said in the log, to be made again.
void warnOfViews(ConnectionRunner &run, const QString &database,
                 const std::map<QString, std::vector<tsql::TableRebuild>> &tables)
{
    for (const QStringList &view : run.rows(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'view'"))) {
        for (const auto &t : tables) {
            if (!view.at(1).contains(tsql::quoteName(t.first), Qt::CaseInsensitive))
                continue;
            // Only a view that may read a moved column: one it names, or all by "*".
            const bool readsMoney = view.at(1).contains(QLatin1Char('*'))
                || std::any_of(t.second.begin(), t.second.end(), [&](const tsql::TableRebuild &c) {
                       return view.at(1).contains(tsql::quoteName(c.column), Qt::CaseInsensitive);
                   });
            if (!readsMoney)
                continue;
            qWarning().noquote() << QStringLiteral("Base de dados %1: a vista %2 lê a moeda de %3 como era guardada antes; "
                                                   "crie-a de novo.")
                                        .arg(database, view.at(0), t.first);
            break;
        }
    }
}

} // namespace

QString moneyMoveBackup(const QString &file)
{
    return file + QStringLiteral(".bak");
}

int moveMoneyToExactForm(sqlite3 *db, const QString &database, const QString &file)
{
    ConnectionRunner run(db);
    const std::map<QString, std::vector<tsql::TableRebuild>> tables = columnsToMove(run);
    if (tables.empty())
        return 0;
    int columns = 0;
    for (const auto &t : tables)
        columns += int(t.second.size());
    const QString backup = moneyMoveBackup(file);
    copyBeside(run, backup);
    qInfo().noquote() << QStringLiteral("Base de dados %1: %2 colunas de moeda em %3 tabelas passam a valores exactos "
                                        "(cópia em %4).")
                             .arg(database)
                             .arg(columns)
                             .arg(tables.size())
                             .arg(backup);
    run.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const auto &t : tables)
            tsql::rebuildTable(run, QStringLiteral("main"), t.first, t.second);
        run.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        qWarning().noquote() << QStringLiteral("Base de dados %1: a passagem da moeda a valores exactos falhou; nada foi "
                                               "mudado (a cópia fica em %2).")
                                    .arg(database, backup);
        throw;
    }
    QFile::remove(backup);
    qInfo().noquote() << QStringLiteral("Base de dados %1: moeda guardada em valores exactos; cópia removida.").arg(database);
    warnOfViews(run, database, tables);
    return columns;
}

} // namespace wd::db::embedded
