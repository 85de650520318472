#pragma once

// Exact decimals. How numeric(p,s) values are kept: up to 18 digits as a
// 64-bit count of 10^-s (a plain INTEGER, so scale 0 is the integer itself);
// wider ones as a text of fixed width whose byte order is the numeric order
// (the count plus 10^38, written in 39 digits), so that comparisons, sorts,
// groups and indexes of one column need no function. Sums and averages are
// taken on the counts.
//
// Arithmetic on scaled 128-bit integers, to the result type the operator
// gives (tsql_decimal_type.h): sums, differences, products and remainders are
// rounded half away from zero at the result's scale, quotients cut there
// toward zero, as the server computes them.

#include "platform/db/tsql/tsql_decimal_type.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace wd::db::tsql::decimal {


// Widest precision kept as a 64-bit count.
inline constexpr int NarrowPrecision = 18;
inline constexpr int WideKeyLength = 39;

bool isNarrow(int precision);
// A count of 10^-scale from a decimal text ("-12.345", "+7", ".5"; no
// exponent), rounded half away from zero at `scale` places; nullopt when the
// text is no such number or holds more than 38 digits (`overflow` tells which).
std::optional<__int128> scaledFromText(QStringView text, int scale, bool *overflow = nullptr);
// The count at another scale, rounded half away from zero when scale falls;
// nullopt beyond 38 digits.
std::optional<__int128> rescaled(__int128 scaled, int fromScale, int toScale);
// The count has at most `precision` digits.
bool fits(__int128 scaled, int precision);
// The wide stored text of a count, and the count read back from it.
QString wideKey(__int128 scaled);
std::optional<__int128> fromWideKey(QStringView key);
// The declared SQLite type of a numeric(p,s) column: "INTEGER" for scale 0
// up to 18 digits, else a name of its own that keeps the affinity and says the
// precision and scale ("DECINT(18,4)", "TEXTDEC(38,10)").
QString sqliteType(int precision, int scale);
// The precision and scale a declared type of the above names (false: none).
bool fromSqliteType(const QString &declared, int &precision, int &scale);


// Arithmetic.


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

// A count of 10^-scale rounded at `places` decimals (below 0: tens,
// hundreds...), halves away from zero, or cut toward zero with `cut`; still a
// count of 10^-scale. nullopt when the rounded count needs more than 38 digits.
std::optional<__int128> roundedAt(__int128 scaled, int scale, int places, bool cut);
// The largest integer not above a count of 10^-scale (`up`: the smallest not below it).
__int128 floorOf(__int128 scaled, int scale, bool up);

// A plain decimal text ("-12.50", "3", ".5"; no exponent) exactly; nullopt
// when it is no such number or has more than 38 digits.
std::optional<Value> parse(QStringView text);

} // namespace wd::db::tsql::decimal
