#include "platform/runtime/format.h"
#include "platform/runtime/format_internal.h"
#include "platform/runtime/regional.h"

#include <QHash>
#include <QVarLengthArray>

#include <limits>
#include <memory>
#include <optional>

namespace wd::rt::maskfmt {

namespace format_number_cpp {

struct Item {
    enum Kind { Zero, Hash, Point, Literal } kind;
    QString text; // Literal only
};

struct Section {
    QList<Item> items;
    bool grouping = false;
    int thousandsScale = 0; // each "," right of the last whole-part digit divides by 1000
    bool percent = false;
    // Counted once when the mask is read: digit places of the whole part and
    // of the decimals, the whole places from the first "0" on (always shown),
    // and whether each decimal place is optional ("#").
    int wholePlaces = 0;
    int decimalPlaces = 0;
    int minimumWhole = 0;
    QList<bool> optionalDecimal;
    bool literalShowsDigit = false; // a literal holds a digit other than zero
    bool hasPoint = false;
    bool plain = true; // digit places and a point only: the text is the digits in a row
};

namespace {

// The place counts of a section read.
void countPlaces(Section &s)
{
    bool afterPoint = false, seenZero = false;
    for (const Item &it : s.items) {
        if (it.kind == Item::Point) {
            afterPoint = true;
            s.hasPoint = true;
        } else if (it.kind == Item::Zero || it.kind == Item::Hash) {
            if (afterPoint) {
                ++s.decimalPlaces;
                s.optionalDecimal.append(it.kind == Item::Hash);
            } else {
                ++s.wholePlaces;
                seenZero = seenZero || it.kind == Item::Zero;
                if (seenZero)
                    ++s.minimumWhole;
            }
        } else if (it.kind == Item::Literal) {
            s.plain = false;
            for (QChar c : it.text)
                s.literalShowsDigit = s.literalShowsDigit || (c.isDigit() && c != QLatin1Char('0'));
        }
    }
}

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
    countPlaces(s);
    return s;
}

// Digits as ASCII characters, and the text made of them: long enough for an
// amount without allocating.
using DigitText = QVarLengthArray<char, 40>;
using OutText = QVarLengthArray<QChar, 64>;

// The rounded magnitude's digits left and right of the point: the whole part
// without leading zeros (empty for none), the decimals as many as the places.
struct PlacedDigits {
    DigitText whole;
    DigitText fraction;
    bool nonZero = false;
};

// Powers of ten up to 10^18, for the integer path.
constexpr quint64 kPow10[] = {1ULL,
                              10ULL,
                              100ULL,
                              1000ULL,
                              10000ULL,
                              100000ULL,
                              1000000ULL,
                              10000000ULL,
                              100000000ULL,
                              1000000000ULL,
                              10000000000ULL,
                              100000000000ULL,
                              1000000000000ULL,
                              10000000000000ULL,
                              100000000000000ULL,
                              1000000000000000ULL,
                              10000000000000000ULL,
                              100000000000000000ULL,
                              1000000000000000000ULL};
constexpr int kMaxPow10 = 18;

int shiftOf(const Section &s)
{
    return (s.percent ? 2 : 0) - 3 * s.thousandsScale;
}

// The magnitude as decimal digits, rounded to the section's places.
PlacedDigits placeDigits(const Section &s, const numtext::Digits &value)
{
    const int shift = shiftOf(s);
    numtext::Digits r;
    if (shift == 0 || value.isZero()) {
        r = numtext::rounded(value, s.decimalPlaces, false);
    } else {
        numtext::Digits shifted = value;
        shifted.exponent += shift;
        r = numtext::rounded(shifted, s.decimalPlaces, false);
    }
    PlacedDigits p;
    p.nonZero = !r.isZero();
    if (p.nonZero) {
        const int len = int(r.digits.size());
        const int pointAt = len + r.exponent; // digits left of the point
        const char *all = r.digits.data();
        if (pointAt >= len) {
            p.whole.append(all, len);
            p.whole.insert(p.whole.cend(), pointAt - len, '0');
        } else if (pointAt > 0) {
            p.whole.append(all, pointAt);
            p.fraction.append(all + pointAt, len - pointAt);
        } else {
            p.fraction.insert(p.fraction.cend(), -pointAt, '0');
            p.fraction.append(all, len);
        }
    }
    if (p.fraction.size() > s.decimalPlaces)
        p.fraction.resize(s.decimalPlaces);
    else
        p.fraction.insert(p.fraction.cend(), s.decimalPlaces - p.fraction.size(), '0');
    return p;
}

// The same digits of magnitude * 10^-scale by integer arithmetic, where the
// numbers fit in 64 bits (amounts and whole numbers); nullopt elsewhere.
std::optional<PlacedDigits> placeScaled(const Section &s, quint64 magnitude, int scale)
{
    // The rounded value in units of the last decimal place: magnitude * 10^k.
    const int k = shiftOf(s) - scale + s.decimalPlaces;
    if (s.decimalPlaces > kMaxPow10 || k > kMaxPow10 || k < -kMaxPow10)
        return std::nullopt;
    quint64 units;
    if (k >= 0) {
        if (magnitude > std::numeric_limits<quint64>::max() / kPow10[k])
            return std::nullopt;
        units = magnitude * kPow10[k];
    } else {
        // Halves away from zero (the divisor, a power of ten, is even).
        const quint64 divisor = kPow10[-k];
        units = magnitude / divisor + (magnitude % divisor >= divisor / 2 ? 1 : 0);
    }
    PlacedDigits p;
    p.nonZero = units != 0;
    quint64 whole = units / kPow10[s.decimalPlaces];
    quint64 fraction = units % kPow10[s.decimalPlaces];
    p.fraction.resize(s.decimalPlaces);
    for (int i = s.decimalPlaces - 1; i >= 0; --i, fraction /= 10)
        p.fraction[i] = char('0' + int(fraction % 10));
    char text[24];
    char *at = text + sizeof text;
    for (; whole != 0; whole /= 10)
        *--at = char('0' + int(whole % 10));
    p.whole.append(at, text + sizeof text - at);
    return p;
}

// The text of a mask of digit places and a point only: the sign, the whole
// digits grouped, the point and the decimals kept, written in one go.
QString plainText(const Section &s, const DigitText &whole, const DigitText &fraction, int keptDecimals, bool sign)
{
    const RegionalSettings &regional = RegionalSettings::current();
    const int wholeLen = int(whole.size());
    const int separators = s.grouping && wholeLen > 0 ? (wholeLen - 1) / 3 : 0;
    const qsizetype length = qsizetype(sign) + wholeLen + separators + (s.hasPoint ? 1 + keptDecimals : 0);
    if (length == 0)
        return QString(); // nothing to show, as "#" makes of zero
    QString text(length, Qt::Uninitialized);
    QChar *out = text.data();
    if (sign)
        *out++ = QLatin1Char('-');
    const QChar thousands = regional.thousandsSeparator();
    for (int i = 0; i < wholeLen; ++i) {
        *out++ = QLatin1Char(whole[i]);
        const int remaining = wholeLen - 1 - i;
        if (s.grouping && remaining > 0 && remaining % 3 == 0)
            *out++ = thousands;
    }
    if (s.hasPoint) {
        *out++ = regional.decimalSeparator();
        for (int i = 0; i < keptDecimals; ++i)
            *out++ = QLatin1Char(fraction[i]);
    }
    return text;
}

// The section's text of the placed digits; `minus` puts a "-" before it when
// the text shows a digit other than zero.
QString render(const Section &s, PlacedDigits &&p, bool minus)
{
    const RegionalSettings &regional = RegionalSettings::current();
    DigitText &whole = p.whole;
    const DigitText &fraction = p.fraction;
    if (whole.size() < s.minimumWhole)
        whole.insert(whole.cbegin(), s.minimumWhole - whole.size(), '0');

    // Trailing optional decimals that hold zeros are left out.
    int keptDecimals = s.decimalPlaces;
    while (keptDecimals > 0 && s.optionalDecimal[keptDecimals - 1] && fraction[keptDecimals - 1] == '0')
        --keptDecimals;

    const int wholeLen = int(whole.size());
    const bool sign = minus && (p.nonZero || s.literalShowsDigit);
    if (s.plain)
        return plainText(s, whole, fraction, keptDecimals, sign);
    OutText out;
    // Every digit of a non-zero value shows (the mask never cuts digits, and
    // the decimals left out are zeros): a digit other than zero shows when the
    // value has one or a literal does.
    if (sign)
        out.append(QLatin1Char('-'));
    const QChar thousands = regional.thousandsSeparator();
    int nextDigit = 0; // index into whole
    int wholeSeen = 0;
    int decimalSeen = 0;
    bool afterPoint = false;
    auto emitWhole = [&](int upTo) {
        for (; nextDigit < upTo; ++nextDigit) {
            out.append(QLatin1Char(whole[nextDigit]));
            const int remaining = wholeLen - 1 - nextDigit;
            if (s.grouping && remaining > 0 && remaining % 3 == 0)
                out.append(thousands);
        }
    };
    for (const Item &it : s.items) {
        switch (it.kind) {
        case Item::Literal:
            out.append(it.text.constData(), it.text.size());
            break;
        case Item::Point:
            emitWhole(wholeLen); // digits of a mask without whole places
            afterPoint = true;
            out.append(regional.decimalSeparator());
            break;
        case Item::Zero:
        case Item::Hash:
            if (!afterPoint) {
                ++wholeSeen;
                // Place p of n shows the digits that fall to it, counted from the right;
                // the first place takes every digit the mask has no room for.
                const int digitsUpTo = wholeLen - (s.wholePlaces - wholeSeen);
                emitWhole(std::max(digitsUpTo, 0));
            } else {
                if (decimalSeen < keptDecimals)
                    out.append(QLatin1Char(fraction[decimalSeen]));
                ++decimalSeen;
            }
            break;
        }
    }
    emitWhole(wholeLen);
    return out.isEmpty() ? QString() : QString(out.constData(), out.size());
}

// The section a value takes: the negative one for a value below zero, the
// zero one for zero, when the mask has them; else the first, with the sign.
struct Chosen {
    const Section *section;
    bool minus;
};
Chosen chooseSection(const QList<Section> &sections, bool negative, bool zero)
{
    if (negative && sections.size() >= 2 && !sections[1].items.isEmpty())
        return {&sections[1], false};
    if (zero && sections.size() >= 3 && !sections[2].items.isEmpty())
        return {&sections[2], false};
    // A value that rounds to nothing but zeros shows no sign.
    return {&sections[0], negative};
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

bool scanDateMask(const QString &mask)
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

} // namespace
} // namespace format_number_cpp

struct ParsedMask {
    QString text;
    bool date = false;
    QList<format_number_cpp::Section> sections;
};

// Listings format thousands of values with a handful of masks: keep them
// read (each in its own place, so that growing the cache moves none). A
// column's values come one after another with the same mask: the last one
// read is compared first.
const ParsedMask &parsedMask(const QString &mask)
{
    using namespace format_number_cpp;
    thread_local QHash<QString, std::shared_ptr<const ParsedMask>> cache;
    thread_local std::shared_ptr<const ParsedMask> last;
    if (last && last->text == mask)
        return *last;
    auto it = cache.constFind(mask);
    if (it != cache.constEnd()) {
        last = *it;
        return *last;
    }
    if (cache.size() > 256)
        cache.clear();
    auto parsed = std::make_shared<ParsedMask>();
    parsed->text = mask;
    parsed->date = scanDateMask(mask);
    for (const QString &s : splitSections(mask))
        parsed->sections.append(parseSection(s));
    cache.insert(mask, parsed);
    last = parsed;
    return *last;
}

QString formatNumber(const numtext::Digits &value, const ParsedMask &mask)
{
    using namespace format_number_cpp;
    const Chosen c = chooseSection(mask.sections, value.negative && !value.isZero(), value.isZero());
    return render(*c.section, placeDigits(*c.section, value), c.minus);
}

QString formatScaled(i128::Int mantissa, int scale, const ParsedMask &mask)
{
    using namespace format_number_cpp;
    const Chosen c = chooseSection(mask.sections, mantissa < 0, mantissa == 0);
    const i128::UInt magnitude = i128::abs(mantissa);
    if (magnitude <= std::numeric_limits<quint64>::max()) {
        if (auto placed = placeScaled(*c.section, quint64(magnitude), scale))
            return render(*c.section, std::move(*placed), c.minus);
    }
    return render(*c.section, placeDigits(*c.section, numtext::fromScaled(mantissa, scale)), c.minus);
}

bool isDateMask(const ParsedMask &mask)
{
    return mask.date;
}

} // namespace wd::rt::maskfmt
