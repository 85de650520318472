#pragma once

#include <QString>

#include <compare>
#include <optional>

namespace wd {

// Exact decimal number for numeric(p,s) columns and parameters: a 128-bit
// mantissa and a scale of 0 to 28 decimals (the run time's Decimal).
class Decimal {
public:
    Decimal() = default;
    // RtError 5 for a scale outside 0..28, RtError 6 beyond the 96-bit magnitude.
    Decimal(__int128 mantissa, int scale);
    static Decimal fromInt(qint64 value) { return Decimal(value, 0); }
    static Decimal fromDouble(double value); // the double's 15 significant digits
    // Invariant "." text; the scale is the decimals written ("1.10" has 2), at most
    // 28 (further decimals are rounded halves to even). RtError 6 beyond 96 bits.
    static std::optional<Decimal> parse(const QString &text);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    // The same value at another scale, halves to even; RtError 6 when it cannot hold it.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    qint64 toInt64() const; // halves to even; RtError 6 out of range
    QString toString() const; // invariant text, trailing decimal zeros left out: "1.1"
    QString toFixedString() const; // invariant text with exactly scale() decimals: "5.5000"

    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const;

private:
    __int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace wd
