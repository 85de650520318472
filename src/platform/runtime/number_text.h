#pragma once

#include "platform/runtime/int128.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <string>

// Numbers as decimal digit strings: the exact form behind text conversions,
// Currency and Decimal parsing and mask formatting.
namespace wd::numtext {

// value = (negative ? -1 : 1) * digits * 10^exponent; digits carry no leading
// zeros and are empty for zero.
struct Digits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    // Decimals as written ("1.10" has 2), kept where the scale matters.
    int decimals = 0;

    bool isZero() const { return digits.empty(); }
};

struct Syntax {
    QChar decimal = QLatin1Char('.');
    QChar thousands;          // null: no grouping accepted
    bool exponent = false;    // "1e3", "1D3"
    bool hexOctal = false;    // "&H1F", "&O17"
    bool signsAndParens = false; // "5-", "(5)" for -5
};

// The whole text (blanks at both ends allowed) as a number, or nullopt.
std::optional<Digits> parse(QStringView text, const Syntax &syntax);
// The syntax of the run time's text to number conversions: the regional
// separators, exponents, "&H" and "&O", a sign after the number, parentheses.
Syntax regionalSyntax();

Digits fromInt(i128::Int value);
Digits fromScaled(i128::Int mantissa, int scale);
// The double to 15 significant digits (7 for a single), as the run time reads
// a floating value.
Digits fromDouble(double value, int significant = 15);
Digits normalized(Digits d);

// HUGE_VAL with the sign when out of range; tiny values become 0.
double toDouble(const Digits &d);
// digits * 10^scale rounded to a whole number; false when |result| > limit.
bool toScaled(const Digits &d, int scale, bool halfEven, i128::UInt limit, i128::Int &out);
// Rounded to `decimals` places (halves away from zero or to even).
Digits rounded(const Digits &d, int decimals, bool halfEven);

// Hexadecimal or octal digits as the run time reads them: up to 4 hex digits
// (or 6 octal) are a 16-bit integer, more up to 32 bits; nullopt beyond.
std::optional<qint64> radixValue(QStringView digits, int radix);

} // namespace wd::numtext
