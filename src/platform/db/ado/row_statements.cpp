#include "platform/db/ado/row_statements.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/sql_quote.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace wd::ado::detail {

namespace row_statements {
namespace {

bool belongsTo(const wd::db::ColumnInfo &c, const QString &table)
{
    return !c.baseTable.isEmpty() && c.baseTable.compare(table, Qt::CaseInsensitive) == 0;
}

QString columnName(const wd::db::ColumnInfo &c)
{
    return wd::db::sqlIdentifier(c.baseColumn.isEmpty() ? c.name : c.baseColumn);
}

bool isLong(const wd::db::ColumnInfo &c)
{
    using T = wd::db::AdoType;
    return (c.attributes & wd::db::fieldattr::IsLong) || c.type == T::LongVarChar
        || c.type == T::LongVarWChar || c.type == T::LongVarBinary;
}

wd::db::BoundParameter parameterFor(const wd::db::ColumnInfo &c, const wd::Variant &value)
{
    wd::db::BoundParameter p;
    p.type = c.type;
    p.size = c.definedSize;
    // A long column's declared size is 2 GB: the value's own length is what travels.
    if (isLong(c)) {
        const qsizetype length = value.isNull() || value.isEmpty() ? 0
            : value.type() == wd::Variant::Type::Bytes           ? value.toBytes().size()
                                                                  : value.toString().size();
        p.size = int(std::max<qsizetype>(length, 1));
    }
    p.precision = c.precision;
    p.numericScale = c.numericScale;
    p.value = value;
    return p;
}

// "[ID] = ?", or "[Nome] = ? AND [Obs] IS NULL" for a row without a key.
QString whereClause(const QString &table, const std::vector<wd::db::ColumnInfo> &columns,
                    std::span<const wd::Variant> original, std::vector<wd::db::BoundParameter> &params)
{
    const std::vector<size_t> keys = addressingColumns(columns, table);
    if (keys.empty())
        raiseAdoError(adoerr::Fail, providerErrorSource(),
                      QStringLiteral("Insufficient key column information for updating or refreshing."));
    QStringList terms;
    for (size_t i : keys) {
        const wd::Variant &v = original[i];
        if (v.isNull() || v.isEmpty()) {
            terms << columnName(columns[i]) + QStringLiteral(" IS NULL");
        } else {
            terms << columnName(columns[i]) + QStringLiteral(" = ?");
            params.push_back(parameterFor(columns[i], v));
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

} // namespace
} // namespace row_statements

std::vector<size_t> addressingColumns(const std::vector<wd::db::ColumnInfo> &columns, const QString &table,
                                      bool *byEveryValue)
{
    using namespace row_statements;
    std::vector<size_t> keys;
    if (byEveryValue)
        *byEveryValue = false;
    const int identity = identityColumnOf(columns, table);
    if (identity >= 0)
        return {size_t(identity)};
    for (size_t i = 0; i < columns.size(); ++i)
        if (belongsTo(columns[i], table) && columns[i].isKey)
            keys.push_back(i);
    if (!keys.empty())
        return keys;
    for (size_t i = 0; i < columns.size(); ++i)
        if (belongsTo(columns[i], table) && !isLong(columns[i]))
            keys.push_back(i);
    if (byEveryValue)
        *byEveryValue = true;
    return keys;
}

QString baseTableOf(const std::vector<wd::db::ColumnInfo> &columns)
{
    auto insufficient = [] {
        raiseAdoError(adoerr::Fail, providerErrorSource(),
                      QStringLiteral("Insufficient base table information for updating or refreshing."));
    };
    QString table;
    for (const wd::db::ColumnInfo &c : columns) {
        if (c.baseTable.isEmpty())
            continue;
        if (table.isEmpty())
            table = c.baseTable;
        else if (table.compare(c.baseTable, Qt::CaseInsensitive) != 0)
            insufficient(); // a join is not updatable
    }
    if (table.isEmpty())
        insufficient();
    return table;
}

int identityColumnOf(const std::vector<wd::db::ColumnInfo> &columns, const QString &table)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].isIdentity && row_statements::belongsTo(columns[i], table))
            return int(i);
    return -1;
}

namespace row_statements {
namespace {

QString insertText(const QString &table, const std::vector<wd::db::ColumnInfo> &columns, const std::vector<bool> &changed)
{
    // The names and the markers each written in place: a whole row of a wide
    // table has a hundred columns.
    QString names, markers;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!changed[i] || !belongsTo(columns[i], table))
            continue;
        if (!names.isEmpty()) {
            names += QLatin1String(", ");
            markers += QLatin1String(", ");
        }
        names += columnName(columns[i]);
        markers += u'?';
    }
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO ") + wd::db::sqlTableName(table) + QStringLiteral(" DEFAULT VALUES");
    return QStringLiteral("INSERT INTO ") + wd::db::sqlTableName(table) + QStringLiteral(" (") + names
        + QStringLiteral(") VALUES (") + markers + u')';
}

// The insert texts made last: the description is held, so the same address
// is the same columns (a description is never changed once shared).
struct KeptInsert {
    std::shared_ptr<const std::vector<wd::db::ColumnInfo>> columns;
    QString table;
    std::vector<bool> changed;
    QString sql;
};

const QString &keptInsertText(const QString &table, const std::shared_ptr<const std::vector<wd::db::ColumnInfo>> &columns,
                              const std::vector<bool> &changed)
{
    thread_local std::array<KeptInsert, 4> kept;
    thread_local size_t next = 0;
    for (const KeptInsert &k : kept)
        if (k.columns == columns && k.changed == changed && k.table == table)
            return k.sql;
    KeptInsert &k = kept[next];
    next = (next + 1) % kept.size();
    k = KeptInsert{columns, table, changed, insertText(table, *columns, changed)};
    return k.sql;
}

} // namespace
} // namespace row_statements

RowStatement insertStatement(const QString &table,
                             const std::shared_ptr<const std::vector<wd::db::ColumnInfo>> &columns,
                             std::span<const wd::Variant> values, const std::vector<bool> &changed)
{
    using namespace row_statements;
    RowStatement s;
    if (!columns) {
        s.sql = insertText(table, {}, changed);
        return s;
    }
    s.params.reserve(size_t(std::count(changed.begin(), changed.end(), true)));
    for (size_t i = 0; i < columns->size(); ++i)
        if (changed[i] && belongsTo((*columns)[i], table))
            s.params.push_back(parameterFor((*columns)[i], values[i]));
    s.sql = keptInsertText(table, columns, changed);
    return s;
}

RowStatement updateStatement(const QString &table, const std::vector<wd::db::ColumnInfo> &columns,
                             std::span<const wd::Variant> values, std::span<const wd::Variant> original,
                             const std::vector<bool> &changed)
{
    using namespace row_statements;
    RowStatement s;
    QStringList sets;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!changed[i] || !belongsTo(columns[i], table))
            continue;
        sets << columnName(columns[i]) + QStringLiteral(" = ?");
        s.params.push_back(parameterFor(columns[i], values[i]));
    }
    const QString where = whereClause(table, columns, original, s.params);
    s.sql = QStringLiteral("UPDATE ") + wd::db::sqlTableName(table) + QStringLiteral(" SET ")
        + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
    return s;
}

RowStatement deleteStatement(const QString &table, const std::vector<wd::db::ColumnInfo> &columns,
                             std::span<const wd::Variant> original)
{
    RowStatement s;
    const QString where = row_statements::whereClause(table, columns, original, s.params);
    s.sql = QStringLiteral("DELETE FROM ") + wd::db::sqlTableName(table) + QStringLiteral(" WHERE ") + where;
    return s;
}

} // namespace wd::ado::detail
