#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace wd::db::tsql {

// The name the server gives a PRIMARY KEY ("PK") or UNIQUE ("UQ") constraint
// declared without one: the prefix, "__", the table's first 8 characters,
// "__" and 16 hex digits ("PK__Clientes__3214EC27A1B2C3D4"). The digits are a
// hash of the table, the kind, the key's columns and its place among the
// table's unique constraints: a table made before names were kept is given the
// same name on every read.
QString systemKeyName(const QString &prefix, const QString &table, const QStringList &columns, int ordinal);

// A UNIQUE constraint as a table's SQLite definition keeps it.
struct UniqueKeyDef {
    QString name;
    QStringList columns; // in key order
};

// The SQLite text of a named UNIQUE constraint: CONSTRAINT "name" UNIQUE ("a", "b").
QString uniqueKeySql(const QString &name, const QStringList &columns);

// The UNIQUE constraints of `table` read from its CREATE TABLE text, in order;
// one written without a name (before names were kept) gets its system name.
std::vector<UniqueKeyDef> uniqueKeys(const QString &table, const QString &createSql);

} // namespace wd::db::tsql
