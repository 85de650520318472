#pragma once

#include <QString>

// 128-bit integer helpers shared by the exact number types.
namespace wd::i128 {

using Int = __int128;
using UInt = unsigned __int128;

// 10 to the power n, for 0 <= n <= 38.
UInt pow10(int n);
// n / d rounded to the nearest integer, halves to the even neighbour (d != 0).
Int divHalfEven(Int n, Int d);
// n / d rounded to the nearest integer, halves away from zero (d != 0).
Int divHalfAway(Int n, Int d);
UInt abs(Int v);
QString toString(Int v);
// The digits of |v| with a "." placed `scale` digits from the right, trailing
// decimal zeros (and a bare point) removed; a leading "-" when negative.
enum TrailingZeros { DropTrailingZeros, KeepTrailingZeros };
QString toDecimalText(Int v, int scale, TrailingZeros zeros = DropTrailingZeros);

} // namespace wd::i128
