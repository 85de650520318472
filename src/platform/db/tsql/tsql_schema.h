#pragma once

#include "platform/db/tsql/tsql_types.h"

#include <QString>

#include <optional>
#include <vector>

namespace wd::db::tsql {

// One column as the emulated catalogue keeps it.
struct ColumnDef {
    QString name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    bool isKey = false;
    QString keyName; // the primary key constraint the column belongs to
    // The SQL of its default as the table keeps it; empty: it has none (NULL);
    // nullopt: not known to the reader of the schema.
    std::optional<QString> defaultSql;
};

// A table or view. Views carry names only (their types come from the columns they read).
struct TableDef {
    QString name;
    bool isView = false;
    std::vector<ColumnDef> columns;

    const ColumnDef *column(const QString &columnName) const
    {
        for (const ColumnDef &c : columns)
            if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    const ColumnDef *identityColumn() const
    {
        for (const ColumnDef &c : columns)
            if (c.identity)
                return &c;
        return nullptr;
    }
};

// What the translator asks of the database it translates for.
class Schema {
public:
    virtual ~Schema() = default;
    // schemaAlias: "main" for the current database, else the attached one's alias.
    virtual const TableDef *table(const QString &schemaAlias, const QString &name) = 0;
    // The alias under which a database of the same server is reachable; attaches it
    // when needed. Empty when no such database exists.
    virtual QString attach(const QString &database) = 0;
    virtual bool indexExists(const QString &schemaAlias, const QString &table, const QString &index) = 0;
    // The table in the temporary schema that holds "#name" (private to the
    // session translating) or "##name" (shared).
    virtual QString temporaryName(const QString &name) { return name; }
    // The schema that holds "##name" tables (shared by the server's sessions).
    virtual QString globalTemporarySchema() { return QStringLiteral("temp"); }
};

// The catalogue table kept in every database file (a change to its layout
// raises EmbeddedEngine::storageFormat).
inline constexpr const char *catalogueTable = "__wd_columns";
QString catalogueCreateSql(const QString &schemaAlias);

} // namespace wd::db::tsql
