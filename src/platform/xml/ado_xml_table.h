#pragma once

#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <optional>

namespace wd::xmlpersist {

// ADO DataTypeEnum numbers of the columns a persisted rowset can describe.
namespace adotype {
inline constexpr int SmallInt = 2;
inline constexpr int Integer = 3;
inline constexpr int Single = 4;
inline constexpr int Double = 5;
inline constexpr int Currency = 6;
inline constexpr int Date = 7;
inline constexpr int BSTR = 8;
inline constexpr int Boolean = 11;
inline constexpr int Decimal = 14;
inline constexpr int TinyInt = 16;
inline constexpr int UnsignedTinyInt = 17;
inline constexpr int UnsignedSmallInt = 18;
inline constexpr int UnsignedInt = 19;
inline constexpr int BigInt = 20;
inline constexpr int UnsignedBigInt = 21;
inline constexpr int GUID = 72;
inline constexpr int Binary = 128;
inline constexpr int Char = 129;
inline constexpr int WChar = 130;
inline constexpr int Numeric = 131;
inline constexpr int DBDate = 133;
inline constexpr int DBTime = 134;
inline constexpr int DBTimeStamp = 135;
inline constexpr int VarChar = 200;
inline constexpr int LongVarChar = 201;
inline constexpr int VarWChar = 202;
inline constexpr int LongVarWChar = 203;
inline constexpr int VarBinary = 204;
inline constexpr int LongVarBinary = 205;
} // namespace adotype

// ADO FieldAttributeEnum bits, as a field opened from the file reports them.
namespace fieldattr {
inline constexpr int MayDefer = 0x2;
inline constexpr int Updatable = 0x4;
inline constexpr int UnknownUpdatable = 0x8;
inline constexpr int Fixed = 0x10;
inline constexpr int IsNullable = 0x20;
inline constexpr int MayBeNull = 0x40;
inline constexpr int IsLong = 0x80;
} // namespace fieldattr

// One column of a persisted rowset. Fixed length and long data follow from
// the type (char, nchar, binary and the numbers are fixed; text, ntext and
// image are long).
struct Column {
    QString name;
    int type = adotype::VarChar;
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
    static Column of(const QString &name, int type, int size = 0, int precision = 0, int scale = 0);
    // The identity column as the server describes it: not null, a key, not writable.
    static Column identityColumn(const QString &name, int type = adotype::Integer);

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
bool isTextType(int type);
bool isKnownType(int type);

} // namespace wd::xmlpersist
