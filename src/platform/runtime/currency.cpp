#include "platform/runtime/currency.h"

#include "platform/runtime/int128.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/rt_error.h"

#include <cmath>
#include <limits>

namespace wd {

namespace currency_cpp {
namespace {

qint64 checked(i128::Int v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw RtError::standard(rterr::Overflow);
    return qint64(v);
}

} // namespace
} // namespace currency_cpp

Currency Currency::fromInt(qint64 units)
{
    return Currency(currency_cpp::checked(i128::Int(units) * Scale));
}

Currency Currency::fromDouble(double value)
{
    const double scaled = value * double(Scale);
    // 2^63 is exactly representable; everything at or beyond it overflows.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        throw RtError::standard(rterr::Overflow);
    return Currency(qint64(std::nearbyint(scaled))); // the default rounding: halves to even
}

std::optional<Currency> Currency::parse(const QString &text)
{
    numtext::Syntax syntax; // "." and nothing else
    const auto digits = numtext::parse(text, syntax);
    if (!digits)
        return std::nullopt;
    i128::Int v = 0;
    if (!numtext::toScaled(*digits, 4, true, i128::UInt(1) << 64, v))
        throw RtError::standard(rterr::Overflow);
    return Currency(currency_cpp::checked(v));
}

double Currency::toDouble() const
{
    return double(m_value) / double(Scale);
}

QString Currency::toString() const
{
    return i128::toDecimalText(m_value, 4);
}

Currency Currency::operator-() const
{
    return Currency(currency_cpp::checked(-i128::Int(m_value)));
}

Currency Currency::operator+(Currency other) const
{
    return Currency(currency_cpp::checked(i128::Int(m_value) + other.m_value));
}

Currency Currency::operator-(Currency other) const
{
    return Currency(currency_cpp::checked(i128::Int(m_value) - other.m_value));
}

Currency Currency::operator*(Currency other) const
{
    const i128::Int product = i128::Int(m_value) * other.m_value;
    return Currency(currency_cpp::checked(i128::divHalfEven(product, Scale)));
}

Currency Currency::operator/(Currency other) const
{
    if (other.m_value == 0)
        throw RtError::standard(rterr::DivisionByZero);
    const i128::Int dividend = i128::Int(m_value) * Scale;
    return Currency(currency_cpp::checked(i128::divHalfEven(dividend, other.m_value)));
}

} // namespace wd
