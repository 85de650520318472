#pragma once

// Exact decimal arithmetic on scaled 128-bit integers, to the result type the
// operator gives (tsql_decimal_type.h): sums, differences, products and
// remainders are rounded half away from zero at the result's scale, quotients
// cut there toward zero, as the server computes them.

#include "platform/db/tsql/tsql_decimal_type.h"

#include <QStringView>

#include <optional>

namespace wd::db::tsql::decimal {

// mantissa / 10^scale.
struct Value {
    __int128 mantissa = 0;
    int scale = 0;
};

struct Outcome {
    enum class Kind {
        Done,         // `mantissa` holds the result at the result type's scale
        Overflow,     // more integral digits than the result type has (8115)
        DivideByZero, // (8134)
        TooWide,      // a step needs more than 38 digits: the caller computes it another way
    };
    Kind kind = Kind::Done;
    __int128 mantissa = 0;
};

Outcome apply(Op op, Value a, Value b, Type result);

// A plain decimal text ("-12.50", "3", ".5"; no exponent) exactly; nullopt
// when it is no such number or has more than 38 digits.
std::optional<Value> parse(QStringView text);

} // namespace wd::db::tsql::decimal
