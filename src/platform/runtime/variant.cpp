/*
 * Stores a value under its run-time type and converts it to the other types by the run time's
 * rules. Conversions look at the stored alternative first: a value already of the wanted type is
 * returned as it is, and floating values are rounded as doubles. Most other sources of a
 * whole-number or money conversion pass through exactNumber(), which turns them into decimal
 * digits so that no precision is lost on the way. Texts are read, and numbers and dates written,
 * with the current regional settings. Failures leave as RtError: 94 for Null, 13 for a value of
 * the wrong kind, 6 for one out of range.
 */
#include "platform/runtime/variant.h"

#include "platform/runtime/format.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace wd {

namespace variant_cpp {
namespace {

// Joins several lambdas into one visitor for std::visit. An exact non-template overload wins over
// a generic const auto & one, so the generic lambda receives just the alternatives that have no
// lambda of their own.
template<class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

[[noreturn]] void typeMismatch()
{
    throw RtError::standard(rterr::TypeMismatch);
}

[[noreturn]] void invalidUseOfNull()
{
    throw RtError::standard(rterr::InvalidUseOfNull);
}

// A double as the run time writes it: up to `precision` significant digits,
// exponent form ("1E+16", "1E-05") outside the plain range.
QString doubleText(double v, int precision)
{
    // Catches negative zero too, which compares equal to 0 and so is written without a sign.
    if (v == 0)
        return QStringLiteral("0");
    // A whole number of at most `precision` digits is written as its digits.
    const double limit = precision >= 15 ? 1e15 : precision >= 7 ? 1e7 : 0;
    // The limit lies far below 2^63, so the cast to qint64 cannot overflow. A Single of 1234567 is
    // written as its digits here, while 10000000 goes on to the exponent form "1E+07".
    if (std::fabs(v) < limit && std::trunc(v) == v)
        return QString::number(qint64(v));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::general, precision);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    // std::to_chars writes a point whatever the locale, so the regional separator is put in
    // afterwards: 0.5 becomes "0,5" where the separator is a comma.
    const QChar dec = RegionalSettings::current().decimalSeparator();
    if (dec != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), dec);
    return s;
}

QString decimalText(const QString &invariant)
{
    const QChar dec = RegionalSettings::current().decimalSeparator();
    if (dec == QLatin1Char('.'))
        return invariant;
    QString s = invariant;
    s.replace(QLatin1Char('.'), dec);
    return s;
}

QString dateText(const Date &d)
{
    const QString time = d.time().toString(QStringLiteral("HH:mm:ss"));
    // 30 December 1899 is day zero of the run time's dates, so a value on that day counts as a
    // time alone; day zero at midnight gives "00:00:00".
    if (d.date() == QDate(1899, 12, 30))
        return time;
    const QChar sep = RegionalSettings::current().dateSeparator();
    const QDate date = d.date();
    // The separator is a single argument used twice, since arg() replaces both %2 marks at once.
    // With "/" the fifth of March 2024 gives "05/03/2024", and a time is added only when there is
    // one.
    QString text = QStringLiteral("%1%2%3%2%4")
                       .arg(date.day(), 2, 10, QLatin1Char('0'))
                       .arg(sep)
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.year(), 4, 10, QLatin1Char('0'));
    if (d.hasTime())
        text += QLatin1Char(' ') + time;
    return text;
}

// A text as the run time's number conversions read it; RtError 13 when it is none.
numtext::Digits textNumber(const QString &text)
{
    const auto d = numtext::parse(text, numtext::regionalSyntax());
    if (!d)
        typeMismatch();
    return *d;
}

// Accepts the words in English and in Portuguese, in any letter case and with blanks around them.
// No result means the text is neither word, and toBool() then tries it as a number.
std::optional<bool> textBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("Verdadeiro"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// The digits are scaled to a whole number in a type wider than qint64, and the cast comes after
// the range test, so a value too large for the target raises 6 and does not wrap. "40000" read as
// an Integer ends here.
qint64 wholeInRange(const numtext::Digits &d, qint64 min, qint64 max)
{
    i128::Int v = 0;
    if (!numtext::toScaled(d, 0, true, i128::UInt(1) << 100, v) || v < min || v > max)
        throw RtError::standard(rterr::Overflow);
    return qint64(v);
}

qint64 doubleInRange(double v, qint64 min, qint64 max)
{
    // This must come before the range test: NaN compares false with both bounds and would reach
    // the cast.
    if (!std::isfinite(v))
        throw RtError::standard(rterr::Overflow);
    // Rounds halves to even in the default rounding mode (2.5 gives 2, 3.5 gives 4), and does so
    // before the range test: for an Integer 32767.4 is accepted as 32767, but 32767.5 becomes
    // 32768 and overflows. The bounds must be exact as doubles, as those of qint16 and qint32 are.
    const double r = std::nearbyint(v);
    if (r < double(min) || r > double(max))
        throw RtError::standard(rterr::Overflow);
    return qint64(r);
}

// The value as exact digits for the whole-number and money conversions;
// Null raises 94, texts that are no number and bytes raise 13.
numtext::Digits exactNumber(const Variant &v);

} // namespace
} // namespace variant_cpp

Variant Variant::null()
{
    return Variant(Storage(NullTag{}));
}

// The factories name the storage type themselves, because a qint16 given to the public
// constructors would be promoted to int and stored as a Long. fromByte() and fromSingle() exist
// for the same reason, as a float would become a Double.
Variant Variant::fromInteger(qint16 v) { return Variant(Storage(v)); }
Variant Variant::fromLong(qint32 v) { return Variant(Storage(v)); }
Variant::Variant(bool v) : m_value(v) {}
Variant::Variant(int v) : m_value(qint32(v)) {}
// 2147483647 is stored as a Long, and 2147483648 as a Decimal of scale 0, which keeps every digit.
Variant::Variant(qint64 v)
{
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        m_value = qint32(v);
    else
        m_value = Decimal(v, 0);
}
// long and qint64 are distinct types even where both have 64 bits; without this overload a long
// argument would be ambiguous.
Variant::Variant(long v) : Variant(qint64(v)) {}
Variant::Variant(double v) : m_value(v) {}
Variant::Variant(Currency v) : m_value(v) {}
Variant::Variant(Decimal v) : m_value(v) {}
Variant::Variant(Date v) : m_value(v) {}
Variant::Variant(const QString &v) : m_value(v) {}
Variant::Variant(QString &&v) : m_value(std::move(v)) {}
// Without this overload a string literal would choose the bool constructor, since the built-in
// pointer conversion ranks above the one to QString.
Variant::Variant(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
Variant::Variant(const QByteArray &bytes) : m_value(bytes) {}
Variant Variant::fromSingle(float v) { return Variant(Storage(v)); }
Variant Variant::fromByte(quint8 v) { return Variant(Storage(v)); }

bool Variant::isNumeric() const
{
    using variant_cpp::Overloaded;
    return std::visit(Overloaded{
        [](std::monostate) { return true; },
        [](NullTag) { return false; },
        [](const Date &) { return false; },
        [](const QString &s) { return numtext::parse(s, numtext::regionalSyntax()).has_value(); },
        [](const QByteArray &) { return false; },
        [](const auto &) { return true; },
    }, m_value);
}

// Singles are written with up to 7 significant digits and Doubles with up to 15, so a Single of
// 0.1 shows as "0.1" and not with the extra digits it has as a double. Booleans give the English
// words, which textBool() reads back.
QString Variant::toString() const
{
    using namespace variant_cpp;
    return std::visit(Overloaded{
        [](std::monostate) { return QString(); },
        [](NullTag) -> QString { invalidUseOfNull(); },
        [](qint16 v) { return QString::number(v); },
        [](qint32 v) { return QString::number(v); },
        [](quint8 v) { return QString::number(v); },
        [](float v) { return doubleText(double(v), 7); },
        [](double v) { return doubleText(v, 15); },
        [](const Currency &v) { return decimalText(v.toString()); },
        [](const Decimal &v) { return decimalText(v.toString()); },
        [](const Date &v) { return dateText(v); },
        [](const QString &v) { return v; },
        [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
        [](const QByteArray &v) {
            // A byte array read as a text holds two bytes per character.
            QString s;
            // The low byte comes first, and the casts to quint8 keep a negative char from
            // spreading its sign into the high byte. The bytes 41 00 42 (hexadecimal) give "AB":
            // one pair here, and the odd last byte below as a character of its own.
            for (qsizetype i = 0; i + 1 < v.size(); i += 2)
                s.append(QChar(ushort(quint8(v[i]) | (quint8(v[i + 1]) << 8))));
            if (v.size() % 2)
                s.append(QChar(ushort(quint8(v.back()))));
            return s;
        },
    }, m_value);
}

QString Variant::toStringOrEmpty() const
{
    return isNull() || isEmpty() ? QString() : toString();
}

// True converts to -1, not 1, and a Date to its serial number. Whole numbers of up to 32 bits fit
// a double exactly, which exactNumber() relies on.
double Variant::toDouble() const
{
    using namespace variant_cpp;
    return std::visit(Overloaded{
        [](std::monostate) { return 0.0; },
        [](NullTag) -> double { invalidUseOfNull(); },
        [](qint16 v) { return double(v); },
        [](qint32 v) { return double(v); },
        [](quint8 v) { return double(v); },
        [](float v) { return double(v); },
        [](double v) { return v; },
        [](const Currency &v) { return v.toDouble(); },
        [](const Decimal &v) { return v.toDouble(); },
        [](const Date &v) { return v.serial(); },
        [](const QString &v) {
            const double d = numtext::toDouble(textNumber(v));
            // A text can be a well-formed number and still lie beyond the range of a double; that
            // is an overflow, not a type mismatch.
            if (!std::isfinite(d))
                throw RtError::standard(rterr::Overflow);
            return d;
        },
        [](bool v) { return v ? -1.0 : 0.0; },
        [](const QByteArray &) -> double { typeMismatch(); },
    }, m_value);
}

namespace variant_cpp {
namespace {

// The calls back into Variant do not loop, although toCurrency() and toDecimal() use this function
// for other types: for their own type they return the stored value at once.
numtext::Digits exactNumber(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Null:
        invalidUseOfNull();
    case Variant::Type::String:
        return textNumber(v.toString());
    case Variant::Type::Currency:
        // Currency is held as a whole count of ten-thousandths, so 1.5 arrives as 15000 with 4
        // decimals and no double is involved.
        return numtext::fromScaled(v.toCurrency().scaled(), 4);
    case Variant::Type::Decimal: {
        const Decimal d = v.toDecimal();
        return numtext::fromScaled(d.mantissa(), d.scale());
    }
    case Variant::Type::Single:
    case Variant::Type::Double:
    case Variant::Type::Date: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            throw RtError::standard(rterr::Overflow);
        return numtext::fromDouble(d);
    }
    case Variant::Type::Bytes:
        typeMismatch();
    // Empty, Integer, Long, Boolean and Byte come here; Empty gives 0 and True gives -1.
    default:
        return numtext::fromInt(qint64(v.toDouble()));
    }
}

} // namespace
} // namespace variant_cpp

qint32 Variant::toLong() const
{
    using namespace variant_cpp;
    // Whole numbers that always fit, without the exact digits' round trip.
    if (const qint32 *v = std::get_if<qint32>(&m_value))
        return *v;
    if (const qint16 *v = std::get_if<qint16>(&m_value))
        return *v;
    if (const quint8 *v = std::get_if<quint8>(&m_value))
        return *v;
    // Floating values are rounded directly as doubles; the remaining types go through their exact
    // digits below.
    if (type() == Type::Double || type() == Type::Single || type() == Type::Date)
        return qint32(doubleInRange(toDouble(), std::numeric_limits<qint32>::min(),
                                    std::numeric_limits<qint32>::max()));
    return qint32(wholeInRange(exactNumber(*this), std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::max()));
}

qint16 Variant::toInteger() const
{
    using namespace variant_cpp;
    // Whole numbers that fit, without the exact digits' round trip; a Long
    // beyond the range overflows below, as before.
    if (const qint16 *v = std::get_if<qint16>(&m_value))
        return *v;
    if (const quint8 *v = std::get_if<quint8>(&m_value))
        return *v;
    if (const qint32 *v = std::get_if<qint32>(&m_value);
        v && *v >= std::numeric_limits<qint16>::min() && *v <= std::numeric_limits<qint16>::max())
        return qint16(*v);
    if (type() == Type::Double || type() == Type::Single || type() == Type::Date)
        return qint16(doubleInRange(toDouble(), std::numeric_limits<qint16>::min(),
                                    std::numeric_limits<qint16>::max()));
    return qint16(wholeInRange(exactNumber(*this), std::numeric_limits<qint16>::min(),
                               std::numeric_limits<qint16>::max()));
}

bool Variant::toBool() const
{
    using namespace variant_cpp;
    return std::visit(Overloaded{
        [](std::monostate) { return false; },
        [](NullTag) -> bool { invalidUseOfNull(); },
        [](const QString &v) {
            // The words are tried first, since "Falso" would raise 13 as a number. Any other text
            // must be a number: "0" is False, "2" is True, and "abc" raises 13.
            if (const auto b = textBool(v))
                return *b;
            return !textNumber(v).isZero();
        },
        [](bool v) { return v; },
        [](const Currency &v) { return v.scaled() != 0; },
        [](const Decimal &v) { return v.mantissa() != 0; },
        [](const Date &v) { return v.serial() != 0; },
        [](const QByteArray &) -> bool { typeMismatch(); },
        [](const auto &v) { return v != 0; },
    }, m_value);
}

Currency Variant::toCurrency() const
{
    using namespace variant_cpp;
    switch (type()) {
    case Type::Currency:
        return std::get<Currency>(m_value);
    case Type::Single:
    case Type::Double:
    case Type::Date:
        return Currency::fromDouble(toDouble());
    default: {
        i128::Int v = 0;
        // The value is scaled to ten-thousandths, so "2" becomes 20000. The limit 2^63 is the
        // magnitude of the lowest qint64; the positive side ends one lower, so the second test
        // stops +2^63 before the cast.
        if (!numtext::toScaled(exactNumber(*this), 4, true, i128::UInt(1) << 63, v)
            || v > std::numeric_limits<qint64>::max())
            throw RtError::standard(rterr::Overflow);
        return Currency::fromScaled(qint64(v));
    }
    }
}

Decimal Variant::toDecimal() const
{
    using namespace variant_cpp;
    switch (type()) {
    case Type::Decimal:
        return std::get<Decimal>(m_value);
    case Type::Currency:
        return Decimal(std::get<Currency>(m_value).scaled(), 4);
    case Type::Single:
    case Type::Double:
    case Type::Date:
        return Decimal::fromDouble(toDouble());
    default: {
        const numtext::Digits d = exactNumber(*this);
        // Starts from the decimals the number needs, at most the 28 a Decimal can hold, and gives
        // up one at a time until the mantissa fits 96 bits (about 7.9E+28). A value near 123
        // starting at 28 decimals needs 1.23E+30, then 1.23E+29, and fits at 26 with 1.23E+28.
        // Each try works from the original digits, not from the previous result.
        int scale = std::min(std::max(d.decimals, -d.exponent), 28);
        for (;; --scale) {
            i128::Int m = 0;
            if (numtext::toScaled(d, scale, true, (i128::UInt(1) << 96) - 1, m))
                return Decimal(m, scale);
            // With no decimals left to give up, the whole part itself is too large.
            if (scale == 0)
                throw RtError::standard(rterr::Overflow);
        }
    }
    }
}

// Texts are read as dates by the regional settings, and one that is no date raises 13. Numbers and
// Booleans are taken as serial day numbers, so True goes in as -1.
Date Variant::toDate() const
{
    using namespace variant_cpp;
    switch (type()) {
    case Type::Date:
        return std::get<Date>(m_value);
    case Type::Empty:
        return Date();
    case Type::Null:
        invalidUseOfNull();
    case Type::String: {
        const auto d = rt::parseRegionalDate(std::get<QString>(m_value));
        if (!d)
            typeMismatch();
        return *d;
    }
    case Type::Bytes:
        typeMismatch();
    default:
        return Date::fromSerial(toDouble());
    }
}

// The reverse of what toString() does with bytes: "A" gives 41 00 in hexadecimal. Numbers, dates
// and Booleans have no byte form here and raise 13.
QByteArray Variant::toBytes() const
{
    using namespace variant_cpp;
    switch (type()) {
    case Type::Bytes:
        return std::get<QByteArray>(m_value);
    case Type::Empty:
        return QByteArray();
    case Type::Null:
        invalidUseOfNull();
    case Type::String: {
        // Two bytes per character, low byte first.
        const QString &s = std::get<QString>(m_value);
        QByteArray bytes;
        bytes.reserve(s.size() * 2);
        for (QChar c : s) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    default:
        typeMismatch();
    }
}

// Nothing is converted before comparing: an Integer 1 differs from a Long 1, and a Double holding
// NaN differs even from itself. Convert both sides first to compare across types.
bool Variant::operator==(const Variant &other) const
{
    return m_value == other.m_value;
}

} // namespace wd
