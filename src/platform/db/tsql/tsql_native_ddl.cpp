#include "platform/db/tsql/tsql_native_ddl.h"

#include "platform/db/sql_quote.h"
#include "platform/db/tsql/tsql_errors.h"

namespace wd::db::tsql {

namespace tsql_native_ddl_detail {

const QString kDisabled = QStringLiteral("__wd_disabled_triggers");
const QString kRebuilt = QStringLiteral("__wd_rebuild");

QString schemaTable(const QString &schema, const QString &table)
{
    return quoteName(schema) + QLatin1Char('.') + quoteName(table);
}

QString masterOf(const QString &schema)
{
    return quoteName(schema) + QStringLiteral(".sqlite_master");
}

// The schemas a trigger on a table of `schemaAlias` may live in: its own, and
// the connection's temporary one (the engine's stamp triggers).
QStringList triggerSchemas(const QString &schemaAlias)
{
    QStringList schemas{QStringLiteral("temp")};
    if (schemaAlias.compare(QLatin1String("temp"), Qt::CaseInsensitive) != 0)
        schemas << schemaAlias;
    return schemas;
}

void disable(SqlRunner &run, const QString &schema, const QString &table, const QString &trigger)
{
    QString where = QStringLiteral("type = 'trigger' AND tbl_name = %1 COLLATE NOCASE").arg(sqlQuote(table));
    if (!trigger.isEmpty())
        where += QStringLiteral(" AND name = %1 COLLATE NOCASE").arg(sqlQuote(trigger));
    const std::vector<QStringList> found =
        run.rows(QStringLiteral("SELECT name, sql FROM %1 WHERE %2").arg(masterOf(schema), where));
    if (found.empty())
        return;
    run.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT NOT NULL COLLATE NOCASE, tbl TEXT NOT NULL "
                            "COLLATE NOCASE, sql TEXT NOT NULL)")
                 .arg(schemaTable(schema, kDisabled)));
    for (const QStringList &t : found) {
        run.exec(QStringLiteral("INSERT INTO %1 (name, tbl, sql) VALUES (%2, %3, %4)")
                     .arg(schemaTable(schema, kDisabled), sqlQuote(t.at(0)), sqlQuote(table), sqlQuote(t.at(1))));
        run.exec(QStringLiteral("DROP TRIGGER %1").arg(schemaTable(schema, t.at(0))));
    }
}

void enable(SqlRunner &run, const QString &schema, const QString &table, const QString &trigger)
{
    if (run.rows(QStringLiteral("SELECT 1 FROM %1 WHERE type = 'table' AND name = %2")
                     .arg(masterOf(schema), sqlQuote(kDisabled)))
            .empty())
        return;
    QString where = QStringLiteral("tbl = %1").arg(sqlQuote(table));
    if (!trigger.isEmpty())
        where += QStringLiteral(" AND name = %1").arg(sqlQuote(trigger));
    for (const QStringList &t :
         run.rows(QStringLiteral("SELECT name, sql FROM %1 WHERE %2").arg(schemaTable(schema, kDisabled), where))) {
        run.exec(t.at(1));
        run.exec(QStringLiteral("DELETE FROM %1 WHERE name = %2 AND tbl = %3")
                     .arg(schemaTable(schema, kDisabled), sqlQuote(t.at(0)), sqlQuote(table)));
    }
}

// Where the text of a CREATE TABLE's column list begins and ends: past the
// first "(" outside quotes, up to its matching ")".
bool columnListBounds(const QString &sql, qsizetype &open, qsizetype &close)
{
    int depth = 0;
    QChar quote;
    open = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            if (depth++ == 0)
                open = i;
        } else if (c == QLatin1Char(')') && depth > 0 && --depth == 0) {
            close = i;
            return true;
        }
    }
    return false;
}

// A column's definition made anew: its name, the new type and NOT NULL, and
// the DEFAULT it had.
QString redefined(const QString &item, const TableRebuild &change)
{
    const QString name = quoteName(change.column);
    QString rest = item.mid(name.size());
    const qsizetype def = rest.indexOf(QLatin1String(" DEFAULT "), 0, Qt::CaseInsensitive);
    QString out = name + QLatin1Char(' ') + change.sqliteType;
    if (change.notNull)
        out += QStringLiteral(" NOT NULL");
    if (def >= 0)
        out += rest.mid(def);
    return out;
}

// The old table's columns in order, the changed ones' values converted.
QString selectList(SqlRunner &run, const QString &schemaAlias, const QString &table, const std::vector<TableRebuild> &changes)
{
    QStringList columns;
    for (const QStringList &c : run.rows(QStringLiteral("SELECT name FROM %1.pragma_table_info(%2)")
                                             .arg(quoteName(schemaAlias), sqlQuote(table)))) {
        QString value = quoteName(c.at(0));
        for (const TableRebuild &change : changes)
            if (c.at(0).compare(change.column, Qt::CaseInsensitive) == 0 && !change.values.isEmpty())
                value = change.values;
        columns << value;
    }
    return columns.join(QStringLiteral(", "));
}

} // namespace tsql_native_ddl_detail

QStringList createTableItems(const QString &createSql)
{
    using namespace tsql_native_ddl_detail;
    qsizetype open = -1, close = -1;
    if (!columnListBounds(createSql, open, close))
        throw errors::internal(QStringLiteral("the table's definition cannot be read"));
    QStringList items;
    QString current;
    int depth = 0;
    QChar quote;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = createSql.at(i);
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            items << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        items << current.trimmed();
    return items;
}

void switchTrigger(SqlRunner &run, const TranslatedStatement &st)
{
    using namespace tsql_native_ddl_detail;
    for (const QString &schema : triggerSchemas(st.schemaAlias)) {
        if (st.enableTrigger)
            enable(run, schema, st.table, st.trigger);
        else
            disable(run, schema, st.table, st.trigger);
    }
}

void rebuildTable(SqlRunner &run, const TranslatedStatement &st)
{
    rebuildTable(run, st.schemaAlias, st.table, {*st.rebuild});
}

void rebuildTable(SqlRunner &run, const QString &schemaAlias, const QString &tableName, const std::vector<TableRebuild> &changes)
{
    using namespace tsql_native_ddl_detail;
    // An index's text names no schema: it is made again in the current database.
    if (schemaAlias.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
        throw errors::notSupported(QStringLiteral("ALTER COLUMN on a table of another database"));
    const QString master = masterOf(schemaAlias);
    const std::vector<QStringList> table = run.rows(
        QStringLiteral("SELECT name, sql FROM %1 WHERE type = 'table' AND name = %2 COLLATE NOCASE").arg(master, sqlQuote(tableName)));
    if (table.empty())
        throw errors::invalidObject(tableName);
    const QString name = table.front().at(0);
    QStringList items = createTableItems(table.front().at(1));
    for (const TableRebuild &change : changes) {
        const QString quotedColumn = quoteName(change.column);
        bool found = false;
        for (QString &item : items)
            if (item.startsWith(quotedColumn + QLatin1Char(' '), Qt::CaseInsensitive)) {
                item = redefined(item, change);
                found = true;
            }
        if (!found)
            throw errors::invalidColumn(change.column);
    }
    const std::vector<QStringList> indexes = run.rows(
        QStringLiteral("SELECT sql FROM %1 WHERE type = 'index' AND tbl_name = %2 COLLATE NOCASE AND sql IS NOT NULL")
            .arg(master, sqlQuote(name)));
    std::vector<QStringList> triggers;
    for (const QString &schema : triggerSchemas(schemaAlias))
        for (const QStringList &t : run.rows(QStringLiteral("SELECT sql FROM %1 WHERE type = 'trigger' AND tbl_name = %2 "
                                                            "COLLATE NOCASE AND sql IS NOT NULL")
                                                 .arg(masterOf(schema), sqlQuote(name))))
            triggers.push_back({schema, t.at(0)});
    // The identity goes on from where it was, not from the highest row left.
    const bool sequenced = !run.rows(QStringLiteral("SELECT 1 FROM %1 WHERE type = 'table' AND name = 'sqlite_sequence'")
                                         .arg(master))
                                .empty();
    std::vector<QStringList> sequence;
    if (sequenced)
        sequence = run.rows(QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = %2 COLLATE NOCASE")
                                .arg(quoteName(schemaAlias), sqlQuote(name)));

    // The old table's views and triggers are not checked against the name
    // while it is away.
    const std::vector<QStringList> mode = run.rows(QStringLiteral("PRAGMA legacy_alter_table"));
    const bool legacy = !mode.empty() && mode.front().value(0) == QLatin1String("1");
    run.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        run.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(schemaTable(schemaAlias, kRebuilt), items.join(QStringLiteral(", "))));
        run.exec(QStringLiteral("INSERT INTO %1 SELECT %2 FROM %3")
                     .arg(schemaTable(schemaAlias, kRebuilt), selectList(run, schemaAlias, name, changes), schemaTable(schemaAlias, name)));
        run.exec(QStringLiteral("DROP TABLE %1").arg(schemaTable(schemaAlias, name)));
        run.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(schemaTable(schemaAlias, kRebuilt), quoteName(name)));
        for (const QStringList &index : indexes)
            run.exec(index.at(0));
        if (!sequence.empty()) {
            run.exec(QStringLiteral("DELETE FROM %1.sqlite_sequence WHERE name = %2 COLLATE NOCASE")
                         .arg(quoteName(schemaAlias), sqlQuote(name)));
            run.exec(QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) VALUES (%2, %3)")
                         .arg(quoteName(schemaAlias), sqlQuote(name), sequence.front().at(0)));
        }
        for (const QStringList &t : triggers)
            if (run.rows(QStringLiteral("SELECT 1 FROM %1 WHERE type = 'trigger' AND sql = %2").arg(masterOf(t.at(0)), sqlQuote(t.at(1))))
                    .empty())
                run.exec(t.at(1));
    } catch (...) {
        if (!legacy)
            run.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    if (!legacy)
        run.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
}

} // namespace wd::db::tsql
