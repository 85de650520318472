#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace wd {

// Exact money: a 64-bit count of ten-thousandths, as the run time's Currency.
// Arithmetic that leaves the range raises RtError 6 (overflow).
class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromScaled(qint64 tenThousandths) { return Currency(tenThousandths); }
    static Currency fromInt(qint64 units);
    // Halves to even at the fourth decimal, as the run time converts to Currency
    // (the double's exact binary value decides); RtError 6 beyond the range.
    static Currency fromDouble(double value);
    // Invariant text: optional sign, digits, optional "." and decimals
    // (more than four are rounded halves to even). nullopt when not a number;
    // RtError 6 when the amount is beyond the range.
    static std::optional<Currency> parse(const QString &text);

    constexpr qint64 scaled() const { return m_value; }
    double toDouble() const;
    // Shortest invariant text: "12.5", "-0.0001", "3".
    QString toString() const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    // Product and quotient brought back to four decimals, halves to even.
    Currency operator*(Currency other) const;
    Currency operator/(Currency other) const; // RtError 11 on zero
    Currency &operator+=(Currency other) { return *this = *this + other; }
    Currency &operator-=(Currency other) { return *this = *this - other; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(qint64 v) : m_value(v) {}
    qint64 m_value = 0;
};

} // namespace wd
