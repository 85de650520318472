#pragma once

#include "platform/db/engine.h"

#include <QString>

namespace wd::db::tsql {

// The kinds of value the layer tracks through expressions and columns.
enum class ValueKind {
    Unknown, Text, Integer, Bit, Money, Numeric, Float, Real, DateTime, Binary, Null
};

// A declared SQL Server type: "varchar(50)", "numeric(18,0)", "money".
struct SqlType {
    QString name;        // lower case: varchar, numeric, money, datetime...
    int size = 0;        // characters or bytes; -1 for max
    int precision = 0;
    int scale = 0;

    static SqlType fromName(const QString &name, int a = -2, int b = -2); // a/b: the (n) or (p,s) given, -2 none
    bool isValid() const { return kind() != ValueKind::Unknown || name == QLatin1String("sql_variant"); }
    ValueKind kind() const;
    bool isText() const { return kind() == ValueKind::Text; }
    bool isUnicode() const;
    bool isLong() const; // text, ntext, image, (max)
    // The SQLite column type that gives the right affinity.
    QString sqliteType() const;
    AdoType adoType() const;
    int definedSize() const;
    int adoPrecision() const;
    bool isFixedLength() const;
    QString displayName() const; // "varchar(50)", "numeric(18,0)"
};

// The declared SQLite type of money and smallmoney columns: integer affinity
// (the value is kept as its count of ten-thousandths), and a name of its own
// so that a view's column read from one is known as money.
inline constexpr const char *moneySqliteType = "MONEYINT";

// The kind of a value a result column or expression yields.
SqlType typeForKind(ValueKind kind);

// A column SQLite alone describes (a view's, or a table made without the
// catalogue): its type from SQLite's declared type; invalid when none fits.
SqlType typeFromSqliteDeclared(const QString &declared);

} // namespace wd::db::tsql
