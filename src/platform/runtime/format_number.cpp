#include "platform/runtime/format.h"
#include "platform/runtime/format_internal.h"
#include "platform/runtime/regional.h"

#include <QHash>

namespace wd::rt::maskfmt {

namespace format_number_cpp {
namespace {

struct Item {
    enum Kind { Zero, Hash, Point, Literal } kind;
    QString text; // Literal only
};

struct Section {
    QList<Item> items;
    bool grouping = false;
    int thousandsScale = 0; // each "," right of the last whole-part digit divides by 1000
    bool percent = false;
};

Section parseSection(const QString &mask)
{
    Section s;
    bool afterPoint = false;
    QList<qsizetype> commas; // item positions of "," in the whole part
    auto literal = [&s](const QString &text) {
        if (!s.items.isEmpty() && s.items.back().kind == Item::Literal)
            s.items.back().text += text;
        else
            s.items.append(Item{Item::Literal, text});
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            literal(mask.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < mask.size())
                literal(QString(mask[++i]));
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.items.append(Item{c == QLatin1Char('0') ? Item::Zero : Item::Hash, {}});
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.items.append(Item{Item::Point, {}});
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                commas.append(s.items.size());
        } else {
            if (c == QLatin1Char('%'))
                s.percent = true;
            literal(QString(c));
        }
    }
    // A "," followed by a digit of the whole part groups; one after the last
    // whole-part digit scales by a thousand.
    for (qsizetype pos : commas) {
        bool digitAfter = false;
        bool digitBefore = false;
        for (qsizetype k = pos; k < s.items.size() && s.items[k].kind != Item::Point; ++k)
            digitAfter = digitAfter || s.items[k].kind == Item::Zero || s.items[k].kind == Item::Hash;
        for (qsizetype k = 0; k < pos; ++k)
            digitBefore = digitBefore || s.items[k].kind == Item::Zero || s.items[k].kind == Item::Hash;
        if (digitAfter && digitBefore)
            s.grouping = true;
        else if (digitBefore)
            ++s.thousandsScale;
    }
    return s;
}

QString render(const Section &s, numtext::Digits value)
{
    const RegionalSettings &regional = RegionalSettings::current();
    value.negative = false;
    if (!value.isZero()) {
        value.exponent += (s.percent ? 2 : 0) - 3 * s.thousandsScale;
    }
    int wholePlaces = 0, decimalPlaces = 0, minimumWhole = 0;
    bool afterPoint = false, seenZero = false;
    for (const Item &it : s.items) {
        if (it.kind == Item::Point) {
            afterPoint = true;
        } else if (it.kind == Item::Zero || it.kind == Item::Hash) {
            if (afterPoint) {
                ++decimalPlaces;
            } else {
                ++wholePlaces;
                seenZero = seenZero || it.kind == Item::Zero;
                if (seenZero)
                    ++minimumWhole;
            }
        }
    }
    const numtext::Digits r = numtext::rounded(value, decimalPlaces, false);
    // Whole and decimal digits of the rounded value.
    QString whole, fraction;
    if (!r.isZero()) {
        const int len = int(r.digits.size());
        const int pointAt = len + r.exponent; // digits left of the point
        const QString all = QString::fromLatin1(r.digits.data(), len);
        if (pointAt >= len) {
            whole = all + QString(pointAt - len, QLatin1Char('0'));
        } else if (pointAt > 0) {
            whole = all.left(pointAt);
            fraction = all.mid(pointAt);
        } else {
            fraction = QString(-pointAt, QLatin1Char('0')) + all;
        }
    }
    fraction = fraction.leftJustified(decimalPlaces, QLatin1Char('0'), true);
    if (whole.size() < minimumWhole)
        whole = QString(minimumWhole - whole.size(), QLatin1Char('0')) + whole;

    // Trailing optional decimals that hold zeros are left out.
    int keptDecimals = decimalPlaces;
    {
        QList<Item::Kind> kinds;
        bool ap = false;
        for (const Item &it : s.items) {
            if (it.kind == Item::Point)
                ap = true;
            else if (ap && (it.kind == Item::Zero || it.kind == Item::Hash))
                kinds.append(it.kind);
        }
        while (keptDecimals > 0 && kinds[keptDecimals - 1] == Item::Hash
               && fraction[keptDecimals - 1] == QLatin1Char('0'))
            --keptDecimals;
    }

    QString out;
    const int wholeLen = int(whole.size());
    int nextDigit = 0; // index into whole
    int wholeSeen = 0;
    int decimalSeen = 0;
    afterPoint = false;
    auto emitWhole = [&](int upTo) {
        for (; nextDigit < upTo; ++nextDigit) {
            out += whole[nextDigit];
            const int remaining = wholeLen - 1 - nextDigit;
            if (s.grouping && remaining > 0 && remaining % 3 == 0)
                out += regional.thousandsSeparator();
        }
    };
    for (const Item &it : s.items) {
        switch (it.kind) {
        case Item::Literal:
            out += it.text;
            break;
        case Item::Point:
            emitWhole(wholeLen); // digits of a mask without whole places
            afterPoint = true;
            out += regional.decimalSeparator();
            break;
        case Item::Zero:
        case Item::Hash:
            if (!afterPoint) {
                ++wholeSeen;
                // Place p of n shows the digits that fall to it, counted from the right;
                // the first place takes every digit the mask has no room for.
                const int digitsUpTo = wholeLen - (wholePlaces - wholeSeen);
                emitWhole(std::max(digitsUpTo, 0));
            } else {
                if (decimalSeen < keptDecimals)
                    out += fraction[decimalSeen];
                ++decimalSeen;
            }
            break;
        }
    }
    emitWhole(wholeLen);
    return out;
}

QStringList splitSections(const QString &mask)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            parts.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.append(current);
    return parts;
}

// Listings format thousands of values with a handful of masks: keep them parsed.
const QList<Section> &parsedMask(const QString &mask)
{
    thread_local QHash<QString, QList<Section>> cache;
    auto it = cache.constFind(mask);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    QList<Section> sections;
    for (const QString &s : splitSections(mask))
        sections.append(parseSection(s));
    return *cache.insert(mask, sections);
}

} // namespace
} // namespace format_number_cpp

QString formatNumber(const numtext::Digits &value, const QString &mask)
{
    using namespace format_number_cpp;
    const QList<Section> &sections = parsedMask(mask);
    const bool negative = value.negative && !value.isZero();
    if (negative && sections.size() >= 2 && !sections[1].items.isEmpty())
        return render(sections[1], value);
    if (value.isZero() && sections.size() >= 3 && !sections[2].items.isEmpty())
        return render(sections[2], value);
    const QString text = render(sections[0], value);
    if (!negative)
        return text;
    // A value that rounds to nothing but zeros shows no sign.
    for (QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0'))
            return QLatin1Char('-') + text;
    }
    return text;
}

bool isDateMask(const QString &mask)
{
    bool dateToken = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i].toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? mask.size() : end;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            return false;
        } else if (QStringView(u"dmyhnscwq").contains(c)) {
            dateToken = true;
        }
    }
    return dateToken;
}

} // namespace wd::rt::maskfmt
