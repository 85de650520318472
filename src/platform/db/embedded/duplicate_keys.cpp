#include "platform/db/embedded/duplicate_keys.h"

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/tsql/sqlite_text.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_functions.h"
#include "platform/db/tsql/tsql_translator.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace wd::db::embedded {

namespace duplicate_keys_detail {
namespace {

struct FreeValue {
    void operator()(sqlite3_value *v) const { sqlite3_value_free(v); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, FreeValue>;

// Where the noting trigger leaves the key of the row it saw last: set only
// while this thread runs a refused statement again.
thread_local std::vector<OwnedValue> *noted = nullptr;

constexpr const char *NotingFunction = "__wd_note_key";
constexpr const char *NotingName = "\"__wd_duplicate_key\"";

void noteKey(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (noted) {
        noted->clear();
        for (int i = 0; i < argc; ++i)
            noted->emplace_back(sqlite3_value_dup(argv[i]));
    }
    sqlite3_result_null(ctx);
}

enum class KeyKind { Primary, UniqueConstraint, UniqueIndex };

struct Key {
    KeyKind kind = KeyKind::Primary;
    QString name;
};

bool sameColumns(const QStringList &a, const QStringList &b)
{
    return a.join(QLatin1Char(',')).compare(b.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0;
}

QString createSqlOf(Database &db, const QString &schemaAlias, const QString &table)
{
    QString sql;
    sqlite3_stmt *st = nullptr;
    const QString query = QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                              .arg(tsql::quoteName(schemaAlias));
    if (sqlite3_prepare_v2(db.handle(), query.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite_text::bindText(st, 1, table);
        if (db.step(st) == SQLITE_ROW)
            sql = sqlite_text::columnText(st, 0);
    }
    sqlite3_finalize(st);
    return sql;
}

// The primary key's name as the catalogue keeps it.
QString primaryKeyName(Database &db, const QString &schemaAlias, const QString &table, const QStringList &columns)
{
    if (const tsql::TableDef *def = db.table(schemaAlias, table))
        for (const tsql::ColumnDef &c : def->columns)
            if (c.isKey && !c.keyName.isEmpty())
                return c.keyName;
    return tsql::systemKeyName(QStringLiteral("PK"), table, columns, 0);
}

// A CREATE UNIQUE INDEX's own name, from SQLite's "<table>$<index>".
QString createdIndexName(const QString &index) { return index.mid(index.indexOf(QLatin1Char('$')) + 1); }

// Which of the table's keys is over exactly these columns: SQLite's index of
// a primary key ("pk"), of a UNIQUE constraint ("u") or a CREATE UNIQUE INDEX
// ("c", named "<table>$<index>").
Key findKey(Database &db, int rc, const QString &schemaAlias, const QString &table, const QStringList &columns)
{
    Key key;
    if (rc == SQLITE_CONSTRAINT_UNIQUE) {
        key.kind = KeyKind::UniqueIndex;
        sqlite3_stmt *st = nullptr;
        const char *sql = "SELECT il.name, il.origin, (SELECT group_concat(ii.name, ',') FROM pragma_index_info(il.name, ?2) ii) "
                          "FROM pragma_index_list(?1, ?2) il WHERE il.\"unique\"";
        QString index, origin;
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite_text::bindText(st, 1, table);
            sqlite_text::bindText(st, 2, schemaAlias);
            while (db.step(st) == SQLITE_ROW)
                if (sameColumns(sqlite_text::columnText(st, 2).split(QLatin1Char(',')), columns)) {
                    index = sqlite_text::columnText(st, 0);
                    origin = sqlite_text::columnText(st, 1);
                    break;
                }
        }
        sqlite3_finalize(st);
        if (origin == QLatin1String("u")) {
            key.kind = KeyKind::UniqueConstraint;
            for (const tsql::UniqueKeyDef &u : uniqueConstraints(db, schemaAlias, table))
                if (sameColumns(u.columns, columns)) {
                    key.name = u.name;
                    break;
                }
            return key;
        }
        if (origin != QLatin1String("pk")) {
            key.name = createdIndexName(index);
            return key;
        }
        key.kind = KeyKind::Primary;
    }
    key.name = primaryKeyName(db, schemaAlias, table, columns);
    return key;
}

// The table as the server's texts name it: a "#name" without the session it is kept for.
QString shownName(const QString &table)
{
    return table.startsWith(QLatin1Char('#')) ? table.section(QLatin1Char('$'), 0, 0) : table;
}

int execQuietly(sqlite3 *db, const QString &sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

// The key of the row the refused statement stops at, run again with a
// trigger that notes every row's key before SQLite checks it: the last one
// noted is the refused one. Nothing of the run stays; nullopt when it cannot
// be found (the run again is refused otherwise, or not at all).
std::optional<std::vector<OwnedValue>> refusedKey(Database &db, const QString &schemaAlias, const QString &table,
                                                  const QStringList &columns, sqlite3_stmt *failed, bool update)
{
    sqlite3 *h = db.handle();
    QStringList values;
    for (const QString &c : columns)
        values << QStringLiteral("NEW.") + tsql::quoteName(c);
    const QString target = tsql::quoteName(schemaAlias) + QLatin1Char('.') + tsql::quoteName(table);
    const QString event = update ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
    sqlite3_reset(failed);
    // The trigger is made outside the savepoint: rolling back a schema change
    // would stop the connection's other statements.
    db.drainOpenReads();
    if (execQuietly(h, QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT %4(%5); END")
                           .arg(QLatin1String(NotingName), event, target, QLatin1String(NotingFunction),
                                values.join(QStringLiteral(", "))))
        != SQLITE_OK)
        return std::nullopt;
    const auto dropTrigger = qScopeGuard([&] { execQuietly(h, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(QLatin1String(NotingName))); });
    if (execQuietly(h, QStringLiteral("SAVEPOINT %1").arg(QLatin1String(NotingName))) != SQLITE_OK)
        return std::nullopt;
    std::vector<OwnedValue> key;
    int rc = SQLITE_OK;
    {
        noted = &key;
        const auto stopNoting = qScopeGuard([] { noted = nullptr; });
        while ((rc = db.step(failed)) == SQLITE_ROW) {
        }
        sqlite3_reset(failed);
    }
    // Each on its own: the savepoint is released even if the rollback to it failed.
    execQuietly(h, QStringLiteral("ROLLBACK TO %1").arg(QLatin1String(NotingName)));
    execQuietly(h, QStringLiteral("RELEASE %1").arg(QLatin1String(NotingName)));
    db.functions().error.reset();
    if ((rc & 0xff) != SQLITE_CONSTRAINT || key.size() != size_t(columns.size()))
        return std::nullopt;
    for (const OwnedValue &v : key)
        if (!v)
            return std::nullopt; // out of memory copying it
    return key;
}

// "1", "a, 2": each value as the server writes its column's type.
QString keyText(Database &db, const QString &schemaAlias, const QString &table, const QStringList &columns,
                const std::vector<OwnedValue> &values)
{
    const tsql::TableDef *def = db.table(schemaAlias, table);
    QStringList texts;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const tsql::ColumnDef *column = def ? def->column(columns[i]) : nullptr;
        texts << tsql::serverValueText(values[size_t(i)].get(), column ? column->type : tsql::SqlType{});
    }
    return texts.join(QStringLiteral(", "));
}

// The lowest key that more than one row holds (SQLite's unique indexes take
// rows with a NULL in the key as distinct); empty when none does.
QString lowestRepeatedKey(Database &db, const QString &schemaAlias, const QString &table, const QStringList &columns)
{
    QStringList quoted, present;
    for (const QString &c : columns) {
        quoted << tsql::quoteName(c);
        present << tsql::quoteName(c) + QStringLiteral(" IS NOT NULL");
    }
    const QString list = quoted.join(QStringLiteral(", "));
    const QString sql = QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 GROUP BY %1 HAVING count(*) > 1 ORDER BY %1 LIMIT 1")
                            .arg(list, tsql::quoteName(schemaAlias), tsql::quoteName(table),
                                 present.join(QStringLiteral(" AND ")));
    const tsql::TableDef *def = db.table(schemaAlias, table);
    QStringList texts;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && db.step(st) == SQLITE_ROW)
        for (int i = 0; i < int(columns.size()); ++i) {
            const tsql::ColumnDef *column = def ? def->column(columns[i]) : nullptr;
            texts << tsql::serverValueText(sqlite3_column_value(st, i), column ? column->type : tsql::SqlType{});
        }
    sqlite3_finalize(st);
    return texts.join(QStringLiteral(", "));
}

// The unique index of a CREATE UNIQUE INDEX of `table` over exactly these
// columns, and its text; empty when the key is not one.
std::pair<QString, QString> createdUniqueIndex(Database &db, const QString &table, const QStringList &columns)
{
    sqlite3_stmt *st = nullptr;
    const char *sql = "SELECT il.name, m.sql, (SELECT group_concat(ii.name, ',') FROM pragma_index_info(il.name, 'main') ii) "
                      "FROM pragma_index_list(?1, 'main') il JOIN main.sqlite_master m ON m.type = 'index' AND m.name = il.name "
                      "WHERE il.\"unique\" AND il.origin = 'c'";
    std::pair<QString, QString> found;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) == SQLITE_OK) {
        sqlite_text::bindText(st, 1, table);
        while (db.step(st) == SQLITE_ROW)
            if (sameColumns(sqlite_text::columnText(st, 2).split(QLatin1Char(',')), columns)) {
                found = {sqlite_text::columnText(st, 0), sqlite_text::columnText(st, 1)};
                break;
            }
    }
    sqlite3_finalize(st);
    return found;
}

} // namespace
} // namespace duplicate_keys_detail

bool updateCheckedAtEnd(Database &db, sqlite3_stmt *failed, int &rc, qint64 &changed, std::optional<DbError> &refusal)
{
    using namespace duplicate_keys_detail;
    if (rc != SQLITE_CONSTRAINT_UNIQUE)
        return false;
    static const QRegularExpression form(QStringLiteral("^UNIQUE constraint failed: (.*)$"));
    const QRegularExpressionMatch m = form.match(QString::fromUtf8(sqlite3_errmsg(db.handle())));
    if (!m.hasMatch())
        return false;
    QString table;
    QStringList columns;
    for (const QString &c : m.captured(1).split(QStringLiteral(", "))) {
        table = c.section(QLatin1Char('.'), 0, 0);
        columns << c.section(QLatin1Char('.'), 1);
    }
    const auto [index, indexSql] = createdUniqueIndex(db, table, columns);
    if (index.isEmpty() || indexSql.isEmpty())
        return false;
    sqlite3 *h = db.handle();
    const QString savepoint = QStringLiteral("\"__wd_update_at_end\"");
    db.drainOpenReads();
    sqlite3_reset(failed);
    if (execQuietly(h, QStringLiteral("SAVEPOINT ") + savepoint) != SQLITE_OK)
        return false;
    bool made = execQuietly(h, QStringLiteral("DROP INDEX main.") + tsql::quoteName(index)) == SQLITE_OK;
    if (made) {
        int step;
        while ((step = db.step(failed)) == SQLITE_ROW) {
        }
        made = step == SQLITE_DONE;
        if (made)
            changed = sqlite3_changes64(h);
        sqlite3_reset(failed);
    }
    const bool updated = made;
    made = made && execQuietly(h, indexSql) == SQLITE_OK;
    if (updated && !made)
        refusal = tsql::errors::duplicateKeyIndex(shownName(table), createdIndexName(index),
                                                  lowestRepeatedKey(db, QStringLiteral("main"), table, columns));
    if (!made) {
        execQuietly(h, QStringLiteral("ROLLBACK TO ") + savepoint);
        db.functions().error.reset();
    }
    execQuietly(h, QStringLiteral("RELEASE ") + savepoint);
    if (made || refusal)
        return made;
    // Refused as before, for the error to read.
    while ((rc = db.step(failed)) == SQLITE_ROW) {
    }
    return false;
}

DbError duplicateRowsError(Database &db, const QString &schemaAlias, const QString &table, const QString &index,
                           const QStringList &columns)
{
    using namespace duplicate_keys_detail;
    return tsql::errors::duplicateKeyCreatingIndex(shownName(table), index, lowestRepeatedKey(db, schemaAlias, table, columns));
}

void registerKeyNoting(sqlite3 *db)
{
    using namespace duplicate_keys_detail;
    sqlite3_create_function_v2(db, NotingFunction, -1, SQLITE_UTF8, nullptr, noteKey, nullptr, nullptr, nullptr);
}

std::vector<tsql::UniqueKeyDef> uniqueConstraints(Database &db, const QString &schemaAlias, const QString &table)
{
    const QString sql = duplicate_keys_detail::createSqlOf(db, schemaAlias, table);
    return sql.isEmpty() ? std::vector<tsql::UniqueKeyDef>{} : tsql::uniqueKeys(table, sql);
}

DbError duplicateKeyError(Database &db, int rc, const QString &schemaAlias, const QString &table, const QStringList &columns,
                          sqlite3_stmt *failed, bool update)
{
    using namespace duplicate_keys_detail;
    const Key key = findKey(db, rc, schemaAlias, table, columns);
    QString value;
    if (failed)
        if (const auto values = refusedKey(db, schemaAlias, table, columns, failed, update))
            value = keyText(db, schemaAlias, table, columns, *values);
    if (key.kind == KeyKind::UniqueIndex)
        return tsql::errors::duplicateKeyIndex(shownName(table), key.name, value);
    return tsql::errors::duplicateKeyConstraint(key.kind == KeyKind::Primary, key.name, shownName(table), value);
}

} // namespace wd::db::embedded
