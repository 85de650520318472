#pragma once

#include "platform/db/ado_types.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <optional>

namespace wd::xmlpersist {

// The ADO type numbers and field attribute bits, under the names this
// module has always used.
namespace adotype {
using enum db::AdoType;
} // namespace adotype
namespace fieldattr = db::fieldattr;

// One column of a persisted rowset. Fixed length and long data follow from
// the type (char, nchar, binary and the numbers are fixed; text, ntext and
// image are long).
struct Column {
    QString name;
    db::AdoType type = adotype::VarChar;
    int definedSize = 0;   // dt:maxLength: characters for texts, bytes otherwise
    int precision = 0;     // rs:precision where the type has one
    int numericScale = 0;  // rs:scale of numeric and timestamp columns
    bool nullable = true;
    bool identity = false; // the table's identity column: not written back
    bool keyColumn = false;
    bool writable = true;  // rs:writeunknown
    QString baseTable;     // rs:basetable and rs:basecolumn, written when given
    QString baseColumn;

    // A column with the size, precision and scale the server reports for the
    // type; size, precision and scale given here replace those of the type
    // (the size of texts and binaries, precision and scale of numeric).
    static Column of(const QString &name, db::AdoType type, int size = 0, int precision = 0, int scale = 0);
    // The identity column as the server describes it: not null, a key, not writable.
    static Column identityColumn(const QString &name, db::AdoType type = adotype::Integer);

    bool isFixedLength() const;
    bool isLong() const;
    // The field attributes ADO gives the column when the file is opened: the
    // identity column has exactly Fixed.
    int attributes() const;

    bool operator==(const Column &other) const = default;
};

// A plain in-memory rowset: the columns and the rows, one value per column
// in column order (Null for a missing value).
struct Table {
    QList<Column> columns;
    QList<QList<Variant>> rows;
    std::optional<int> commandTimeout = 30; // rs:CommandTimeout of the row type
    bool updatable = false;                 // rs:updatable

    // Index of the column of that name, compared without regard to case; -1 when none.
    int columnIndex(const QString &name) const;
};

// Whether the type's values are exact or approximate numbers, dates, texts or bytes.
bool isKnownType(db::AdoType type);

} // namespace wd::xmlpersist
