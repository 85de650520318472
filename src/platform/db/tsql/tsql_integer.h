#pragma once

// The server's integer arithmetic: int (with smallint, tinyint and bit made
// int) or bigint, each checked against its range. nullopt: the result does not
// fit (the caller raises the overflow).

#include <QString>
#include <QtGlobal>

#include <optional>

namespace wd::db::tsql::integer {

enum class Op { Add, Subtract, Multiply, Divide, Modulo };

// 32: int; 64: bigint.
bool fits(qint64 value, int width);
// b is not 0 for Divide and Modulo (the caller raises division by zero).
std::optional<qint64> apply(Op op, qint64 a, qint64 b, int width);
std::optional<qint64> negate(qint64 a, int width);
std::optional<qint64> absolute(qint64 a, int width);
// "int" or "bigint", as the overflow message names the type.
QString typeName(int width);

} // namespace wd::db::tsql::integer
