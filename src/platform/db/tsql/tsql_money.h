#pragma once

// The server's money arithmetic on ten-thousandths (money's 64-bit count).
// Sums and differences are exact; a product is rounded to the nearest at the
// fourth decimal, halves to even (as the program's Currency); a quotient is
// cut there (toward zero). nullopt: the
// result is beyond money's range.

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace wd::db::tsql::money {

enum class Op { Add, Subtract, Multiply, Divide, Modulo };

// A number made money, rounded half away from zero at the fourth decimal.
std::optional<qint64> fromDouble(double value);
// A double rounded half away from zero at `decimals` places (below 0: tens,
// hundreds...), as the digits it was written with: a value written with those
// places is never taken for the double a hair below its half. The result
// times 10^decimals; nullopt beyond 38 digits.
std::optional<__int128> scaledHalfAway(double value, int decimals);
// The same rounding as the nearest double (the value itself when it has no
// such digits: infinite, or too many places).
double roundedHalfAway(double value, int decimals);
std::optional<qint64> fromInteger(qint64 units);
// b is not 0 for Divide and Modulo (the caller raises division by zero).
std::optional<qint64> apply(Op op, qint64 a, qint64 b);
// Avg of money: the sum over the count, divided as money is (count > 0).
std::optional<qint64> average(__int128 sum, qint64 count);
// The nearest double (money's value where a number of no exact type is wanted).
double toDouble(__int128 scaled);
// A decimal text ("-922337203685477.5807", "1e3" not accepted) made money
// exactly, rounded half away from zero at the fourth decimal; nullopt when it
// is no such number or beyond money's range (`overflow` tells which).
std::optional<qint64> fromText(QStringView text, bool *overflow = nullptr);

} // namespace wd::db::tsql::money
