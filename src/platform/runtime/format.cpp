#include "platform/runtime/format.h"

#include "platform/runtime/format_internal.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/rt_error.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace wd::rt {

namespace format_cpp {
namespace {

// A number by its exact digits: amounts, decimals and whole numbers as scaled
// integers, floating values to their significant digits.
QString formatExact(const Variant &v, const maskfmt::ParsedMask &mask)
{
    switch (v.type()) {
    case Variant::Type::Currency:
        return maskfmt::formatScaled(v.toCurrency().scaled(), 4, mask);
    case Variant::Type::Decimal: {
        const Decimal d = v.toDecimal();
        return maskfmt::formatScaled(d.mantissa(), d.scale(), mask);
    }
    case Variant::Type::Single:
        return maskfmt::formatNumber(numtext::fromDouble(v.toDouble(), 7), mask);
    case Variant::Type::Double:
    case Variant::Type::Date:
        return maskfmt::formatNumber(numtext::fromDouble(v.toDouble()), mask);
    default:
        return maskfmt::formatScaled(qint64(v.toDouble()), 0, mask);
    }
}

} // namespace
} // namespace format_cpp

QString format(const Variant &value, const QString &mask)
{
    using Type = Variant::Type;
    const Type type = value.type();
    if (type == Type::Null || type == Type::Empty)
        return QString();
    if (mask.isEmpty() || type == Type::Bytes)
        return value.toString();
    const maskfmt::ParsedMask &parsed = maskfmt::parsedMask(mask);
    const bool dateMask = maskfmt::isDateMask(parsed);
    if (type == Type::String) {
        // A text is formatted when it reads as a date or a number, else left as it is.
        const QString &text = value.toString();
        if (dateMask) {
            if (const auto d = parseRegionalDate(text))
                return maskfmt::formatDate(*d, mask);
        }
        if (const auto n = numtext::parse(text, numtext::regionalSyntax())) {
            if (dateMask) {
                const double serial = numtext::toDouble(*n);
                return maskfmt::formatDate(Date::fromSerial(serial), mask);
            }
            return maskfmt::formatNumber(*n, parsed);
        }
        return text;
    }
    if (type == Type::Date)
        return dateMask ? maskfmt::formatDate(value.toDate(), mask)
                        : maskfmt::formatNumber(numtext::fromDouble(value.toDouble()), parsed);
    if (dateMask)
        return maskfmt::formatDate(Date::fromSerial(value.toDouble()), mask);
    return format_cpp::formatExact(value, parsed);
}

QString format(double value, const QString &mask)
{
    return format(Variant(value), mask);
}

// Amounts fill every list and page: straight to the digits, no Variant between.
QString format(const Currency &value, const QString &mask)
{
    if (mask.isEmpty())
        return Variant(value).toString();
    const maskfmt::ParsedMask &parsed = maskfmt::parsedMask(mask);
    if (maskfmt::isDateMask(parsed))
        return maskfmt::formatDate(Date::fromSerial(value.toDouble()), mask);
    return maskfmt::formatScaled(value.scaled(), 4, parsed);
}

QString format(const Date &value, const QString &mask)
{
    return format(Variant(value), mask);
}

namespace {

// The plain cases of val, read without building texts: the same characters
// taken (blanks, tabs and line feeds skipped everywhere), written out for
// the C library's exact reading. Nothing when the text takes the general
// reading: "&H" and "&O", more characters than the buffer holds, a value out
// of a double's range.
std::optional<double> valSimples(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto salta = [&] {
        while (i < size && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n'))
            ++i;
    };
    const auto algarismo = [&] {
        salta();
        return i < size && text[i].unicode() >= u'0' && text[i].unicode() <= u'9';
    };
    char buffer[64];
    int n = 0;
    const auto poe = [&](char c) {
        if (n == int(sizeof buffer))
            return false;
        buffer[n++] = c;
        return true;
    };
    salta();
    if (i < size && text[i] == u'&')
        return std::nullopt;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            poe('-');
        ++i;
    }
    bool digits = false;
    while (algarismo()) {
        if (!poe(char(text[i++].unicode())))
            return std::nullopt;
        digits = true;
    }
    salta();
    if (i < size && text[i] == u'.') {
        poe('.');
        ++i;
        while (algarismo()) {
            if (!poe(char(text[i++].unicode())))
                return std::nullopt;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    salta();
    if (i < size && QStringView(u"eEdD").contains(text[i])) {
        // An exponent only when digits follow its sign.
        const int antes = n;
        ++i;
        salta();
        bool ok = poe('e');
        if (i < size && (text[i] == u'+' || text[i] == u'-'))
            ok = ok && poe(char(text[i++].unicode()));
        if (!algarismo())
            n = antes;
        while (algarismo())
            ok = ok && poe(char(text[i++].unicode()));
        if (!ok)
            return std::nullopt;
    }
    double v = 0;
    const auto [fim, erro] = std::from_chars(buffer, buffer + n, v);
    if (erro != std::errc() || fim != buffer + n || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v; // no negative zero
}

double valGeral(const QString &text)
{
    // Blanks, tabs and line feeds are skipped everywhere, even between digits.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s += c;
    }
    qsizetype i = 0;
    if (i + 1 < s.size() && s[i] == QLatin1Char('&')) {
        const QChar kind = s[i + 1].toUpper();
        const int radix = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (radix == 0)
            return 0;
        qsizetype end = i + 2;
        while (end < s.size()) {
            const QChar c = s[end];
            const bool ok = radix == 16 ? QStringView(u"0123456789abcdefABCDEF").contains(c)
                                        : (c >= QLatin1Char('0') && c <= QLatin1Char('7'));
            if (!ok)
                break;
            ++end;
        }
        if (end == i + 2)
            return 0;
        const auto v = numtext::radixValue(QStringView(s).mid(i + 2, end - i - 2), radix);
        if (!v)
            throw RtError::standard(rterr::Overflow);
        return double(*v);
    }
    // sign, digits, one ".", digits, exponent: the longest leading part that reads.
    qsizetype end = i;
    if (end < s.size() && (s[end] == QLatin1Char('+') || s[end] == QLatin1Char('-')))
        ++end;
    bool digits = false;
    while (end < s.size() && s[end].isDigit() && s[end].unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < s.size() && s[end] == QLatin1Char('.')) {
        ++end;
        while (end < s.size() && s[end].unicode() >= '0' && s[end].unicode() <= '9') {
            ++end;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (end < s.size() && QStringView(u"eEdD").contains(s[end])) {
        qsizetype e = end + 1;
        if (e < s.size() && (s[e] == QLatin1Char('+') || s[e] == QLatin1Char('-')))
            ++e;
        if (e < s.size() && s[e].unicode() >= '0' && s[e].unicode() <= '9') {
            while (e < s.size() && s[e].unicode() >= '0' && s[e].unicode() <= '9')
                ++e;
            end = e;
        }
    }
    numtext::Syntax syntax;
    syntax.exponent = true;
    const QString number = s.mid(i, end - i);
    const auto d = numtext::parse(number, syntax);
    if (!d)
        return 0;
    const double v = numtext::toDouble(*d);
    if (!std::isfinite(v))
        throw RtError::standard(rterr::Overflow);
    return v;
}

} // namespace

double val(const QString &text)
{
    if (const std::optional<double> v = valSimples(text))
        return *v;
    return valGeral(text);
}

qint64 roundHalfEven(double value)
{
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        throw RtError::standard(rterr::Overflow);
    return qint64(r);
}

} // namespace wd::rt
