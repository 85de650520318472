#pragma once

// A small result the server model hands the engine for a catalogue view or
// a system procedure: the columns (name and declared T-SQL type) and rows.

#include "platform/db/engine.h"
#include "platform/runtime/variant.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace wd::db::server {

struct CatalogueColumn {
    QString name;
    QString sqlType; // "sysname", "int", "smallint", "datetime", "varbinary(85)"...
};

struct CatalogueRows {
    std::vector<CatalogueColumn> columns;
    std::vector<std::vector<QVariant>> rows; // a null QVariant is NULL

    // Index of a column by name, case-insensitively; -1 when absent.
    int column(const QString &name) const
    {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    const QVariant &value(size_t row, const QString &name) const { return rows.at(row).at(size_t(column(name))); }

    // The column as a provider describes it, and a row as run-time values,
    // both by the declared type.
    ColumnInfo columnInfo(size_t col) const;
    std::vector<wd::Variant> variantRow(size_t row) const;
};

// The rows as one result set of a statement (system procedures answer so).
std::unique_ptr<ResultSet> toResultSet(CatalogueRows rows);

} // namespace wd::db::server
