#include "platform/runtime/decimal.h"

#include "platform/runtime/int128.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/rt_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wd {

namespace decimal_cpp {
namespace {

constexpr int MaxScale = 28;
// The run time's Decimal holds a 96-bit magnitude.
const i128::UInt MaxMagnitude = (i128::UInt(1) << 96) - 1;

void checkMagnitude(i128::Int m)
{
    if (i128::abs(m) > MaxMagnitude)
        throw RtError::standard(rterr::Overflow);
}

// Digits as a Decimal with as many decimals (up to 28) as fit in 96 bits.
Decimal fromDigits(const numtext::Digits &d)
{
    int scale = std::min(std::max(d.decimals, -d.exponent), MaxScale);
    for (;; --scale) {
        i128::Int m = 0;
        if (numtext::toScaled(d, scale, true, MaxMagnitude, m))
            return Decimal(m, scale);
        if (scale == 0)
            throw RtError::standard(rterr::Overflow);
    }
}

} // namespace
} // namespace decimal_cpp

Decimal::Decimal(__int128 mantissa, int scale) : m_mantissa(mantissa), m_scale(scale)
{
    if (scale < 0 || scale > decimal_cpp::MaxScale)
        throw RtError::standard(rterr::InvalidProcedureCall);
    decimal_cpp::checkMagnitude(mantissa);
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw RtError::standard(rterr::Overflow);
    return decimal_cpp::fromDigits(numtext::fromDouble(value));
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    numtext::Syntax syntax;
    const auto digits = numtext::parse(text, syntax);
    if (!digits)
        return std::nullopt;
    return decimal_cpp::fromDigits(*digits);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale < 0 || scale > decimal_cpp::MaxScale)
        throw RtError::standard(rterr::InvalidProcedureCall);
    if (scale == m_scale)
        return *this;
    if (scale > m_scale) {
        const i128::UInt factor = i128::pow10(scale - m_scale);
        if (i128::abs(m_mantissa) > decimal_cpp::MaxMagnitude / factor)
            throw RtError::standard(rterr::Overflow);
        return Decimal(m_mantissa * i128::Int(factor), scale);
    }
    const i128::Int divisor = i128::Int(i128::pow10(m_scale - scale));
    return Decimal(i128::divHalfEven(m_mantissa, divisor), scale);
}

double Decimal::toDouble() const
{
    return numtext::toDouble(numtext::fromScaled(m_mantissa, m_scale));
}

qint64 Decimal::toInt64() const
{
    const i128::Int whole = i128::divHalfEven(m_mantissa, i128::Int(i128::pow10(m_scale)));
    if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
        throw RtError::standard(rterr::Overflow);
    return qint64(whole);
}

QString Decimal::toString() const
{
    return i128::toDecimalText(m_mantissa, m_scale);
}

QString Decimal::toFixedString() const
{
    return i128::toDecimalText(m_mantissa, m_scale, i128::KeepTrailingZeros);
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    const bool negA = m_mantissa < 0;
    const bool negB = other.m_mantissa < 0;
    if (negA != negB)
        return negA ? std::strong_ordering::less : std::strong_ordering::greater;
    // Same sign: compare magnitudes, whole parts first, then the fractions at a common scale.
    const i128::UInt a = i128::abs(m_mantissa);
    const i128::UInt b = i128::abs(other.m_mantissa);
    const i128::UInt unitA = i128::pow10(m_scale);
    const i128::UInt unitB = i128::pow10(other.m_scale);
    std::strong_ordering magnitude = (a / unitA) <=> (b / unitB);
    if (magnitude == std::strong_ordering::equal) {
        const int common = std::max(m_scale, other.m_scale);
        const i128::UInt fracA = (a % unitA) * i128::pow10(common - m_scale);
        const i128::UInt fracB = (b % unitB) * i128::pow10(common - other.m_scale);
        magnitude = fracA <=> fracB;
    }
    if (!negA)
        return magnitude;
    if (magnitude == std::strong_ordering::less)
        return std::strong_ordering::greater;
    if (magnitude == std::strong_ordering::greater)
        return std::strong_ordering::less;
    return std::strong_ordering::equal;
}

bool Decimal::operator==(const Decimal &other) const
{
    return (*this <=> other) == std::strong_ordering::equal;
}

} // namespace wd
