#pragma once

// The precision and scale of exact-number expressions, as the server types
// them: a decimal met with an integer or with money takes the other as the
// decimal it stands for (int as decimal(10,0), money as decimal(19,4)...), and
// each operator gives the type its formula says, capped at 38 digits.

#include "platform/db/tsql/tsql_types.h"

#include <QStringView>

#include <optional>

namespace wd::db::tsql::decimal {

inline constexpr int MaxPrecision = 38;
// What a capped product or quotient keeps of its scale at least (when it had as much).
inline constexpr int MinCappedScale = 6;

struct Type {
    int precision = 18;
    int scale = 0;
    bool operator==(const Type &) const = default;
};

enum class Op { Add, Subtract, Multiply, Divide, Modulo };

// The decimal an exact number of this type is taken as beside a decimal:
// numeric(p,s) itself, the integers and bit with their digits, money (19,4)
// and smallmoney (10,4). nullopt for any other type (float, text, dates...).
std::optional<Type> operandType(const SqlType &type);

// A number literal with a point ("1.50", ".5", "100."): its digits and places,
// leading zeros not counted ("0.05" is decimal(2,2)), at most 38 digits.
Type literalType(QStringView text);

// e1 op e2 for decimals of types a and b.
Type resultType(Op op, Type a, Type b);

// The type of a choice between the two (Coalesce, Case, Union): room for the
// larger integral part and the larger scale.
Type commonType(Type a, Type b);

// A precision past 38 made 38: the scale gives way so the integral part keeps
// its digits, yet keeps up to six places (an integral part too long for what
// is left then overflows when the value is computed).
Type capped(int precision, int scale);

// The SQL type of a decimal: numeric(p,s).
SqlType sqlType(Type t);

} // namespace wd::db::tsql::decimal
