#include "core/ediv/ediv.h"

#include "core/text/vb_text.h"

#include <optional>

namespace wd {

namespace ediv_text {
namespace {

bool isNumber(Variant::Type t)
{
    switch (t) {
    case Variant::Type::Empty:
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Single:
    case Variant::Type::Double:
    case Variant::Type::Currency:
    case Variant::Type::Decimal:
    case Variant::Type::Byte:
    case Variant::Type::Boolean:
    case Variant::Type::Date:
        return true;
    default:
        return false;
    }
}

// How two variants compare: numbers by value (Currency and Decimal exactly),
// texts by their character codes, dates as their day numbers, and a number
// below a text. Null compares with nothing.
std::optional<int> compareVariants(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    const Variant::Type ta = a.type();
    const Variant::Type tb = b.type();
    if (ta == Variant::Type::String && tb == Variant::Type::String) {
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ta == Variant::Type::String && tb == Variant::Type::Empty)
        return a.toString().isEmpty() ? 0 : 1;
    if (ta == Variant::Type::Empty && tb == Variant::Type::String)
        return b.toString().isEmpty() ? 0 : -1;
    if (isNumber(ta) && isNumber(tb)) {
        const auto exact = [](Variant::Type t) {
            return t == Variant::Type::Currency || t == Variant::Type::Decimal || t == Variant::Type::Integer
                || t == Variant::Type::Long || t == Variant::Type::Byte || t == Variant::Type::Boolean
                || t == Variant::Type::Empty;
        };
        if (exact(ta) && exact(tb)) {
            const Decimal da = ta == Variant::Type::Empty ? Decimal() : a.toDecimal();
            const Decimal db = tb == Variant::Type::Empty ? Decimal() : b.toDecimal();
            return da < db ? -1 : (db < da ? 1 : 0);
        }
        const auto number = [](const Variant &v) {
            if (v.isEmpty())
                return 0.0;
            if (v.type() == Variant::Type::Date)
                return v.toDate().serial();
            return v.toDouble();
        };
        const double x = number(a);
        const double y = number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumber(ta) && tb == Variant::Type::String)
        return -1;
    if (ta == Variant::Type::String && isNumber(tb))
        return 1;
    return std::nullopt;
}

} // namespace
} // namespace ediv_text

bool EDiv::StripString(const QString &SString, const QString &sChar, QStringList &ARR) const
{
    const QString separator = text::trimSpaces(sChar);
    ARR.clear();
    // A separator that is empty once trimmed could never advance the scan.
    if (separator.isEmpty() || !SString.contains(separator, Qt::CaseSensitive)) {
        ARR.append(text::trimSpaces(SString));
        return true;
    }
    const QStringList pieces = SString.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    ARR.reserve(pieces.size());
    for (const QString &piece : pieces)
        ARR.append(text::trimSpaces(piece));
    return true;
}

bool EDiv::FastStripString(const QString &StringToStrip, const QString &Character, QStringList &aReturn) const
{
    aReturn = QStringList{QString()};
    if (text::isBlank(StringToStrip))
        return false;
    if (Character.isEmpty()) {
        aReturn.last() = StringToStrip;
        return true;
    }
    const qsizetype length = StringToStrip.size();
    qsizetype start = 0;
    while (start < length) {
        const qsizetype found = StringToStrip.indexOf(Character, start, Qt::CaseSensitive);
        if (!aReturn.last().isEmpty())
            aReturn.append(QString());
        if (found < 0) {
            aReturn.last() = StringToStrip.mid(start);
            break;
        }
        aReturn.last() = StringToStrip.mid(start, found - start);
        start = found + Character.size();
    }
    return true;
}

QString EDiv::StripVBCRLFString(const QString &xString) const
{
    QString flat = xString;
    for (QChar &c : flat) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text::trimSpaces(flat);
}

void EDiv::SortArray(QList<Variant> &aArray, qint32 ordType) const
{
    // Indexes are as wide as the list, so any length sorts.
    const bool ascending = ordType == 1;
    bool exchanged = true;
    while (exchanged && aArray.size() > 1) {
        exchanged = false;
        for (qsizetype i = 0; i + 1 < aArray.size(); ++i) {
            const std::optional<int> c = ediv_text::compareVariants(aArray.at(i), aArray.at(i + 1));
            if (c && (ascending ? *c > 0 : *c < 0)) {
                aArray.swapItemsAt(i, i + 1);
                exchanged = true;
            }
        }
    }
}

} // namespace wd
