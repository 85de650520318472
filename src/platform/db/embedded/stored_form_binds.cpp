#include "platform/db/embedded/stored_form_binds.h"

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/tsql/tsql_functions.h"
#include "platform/db/tsql/tsql_money.h"

#include <QHash>
#include <QStringView>

#include <cstring>
#include <optional>

namespace wd::db::embedded {

namespace stored_form_binds_detail {

constexpr int MaxHoles = MaxStoredFormHoles;
constexpr qsizetype MaxVariants = 8;

bool nameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u'#'; }

// Reads digits at `pos` (an optional '-' first when `sign`); the number, with pos after it.
std::optional<int> number(QStringView t, qsizetype &pos, bool sign)
{
    qsizetype i = pos;
    const bool negative = sign && i < t.size() && t[i] == u'-';
    if (negative)
        ++i;
    const qsizetype first = i;
    qint64 n = 0;
    while (i < t.size() && t[i].isDigit() && i - first < 9)
        n = n * 10 + (t[i++].unicode() - '0');
    if (i == first || (i < t.size() && t[i].isDigit()))
        return std::nullopt;
    pos = i;
    return int(negative ? -n : n);
}

bool expect(QStringView t, qsizetype &pos, char16_t c)
{
    if (pos >= t.size() || t[pos] != c)
        return false;
    ++pos;
    return true;
}

// "tsql_to_text(?n,size,pad)", "tsql_to_money(?n)", "tsql_to_datetime(?n,0)"
// or "tsql_to_float(?n,53)" at `pos`.
std::optional<StoredFormHole> holeAt(QStringView t, qsizetype pos)
{
    static const QString text = QStringLiteral("tsql_to_text("), money = QStringLiteral("tsql_to_money("),
                         dateTime = QStringLiteral("tsql_to_datetime("), toFloat = QStringLiteral("tsql_to_float(");
    StoredFormHole h;
    h.start = pos;
    qsizetype i = pos;
    if (t.mid(i).startsWith(text)) {
        h.kind = StoredFormHole::Kind::Text;
        i += text.size();
    } else if (t.mid(i).startsWith(money)) {
        h.kind = StoredFormHole::Kind::Money;
        i += money.size();
    } else if (t.mid(i).startsWith(dateTime)) {
        h.kind = StoredFormHole::Kind::DateTime;
        i += dateTime.size();
    } else if (t.mid(i).startsWith(toFloat)) {
        h.kind = StoredFormHole::Kind::Float;
        i += toFloat.size();
    } else {
        return std::nullopt;
    }
    if (!expect(t, i, u'?'))
        return std::nullopt;
    const auto n = number(t, i, false);
    if (!n || *n < 1)
        return std::nullopt;
    h.parameter = *n - 1;
    if (h.kind == StoredFormHole::Kind::Text) {
        std::optional<int> size, pad;
        if (!expect(t, i, u',') || !(size = number(t, i, true)) || !expect(t, i, u',') || !(pad = number(t, i, false)))
            return std::nullopt;
        h.size = *size;
        h.pad = *pad != 0;
    } else if (h.kind == StoredFormHole::Kind::DateTime) {
        // Style 0 of a datetime; a smalldatetime's minutes are not kept as bound.
        if (!expect(t, i, u',') || !expect(t, i, u'0'))
            return std::nullopt;
    } else if (h.kind == StoredFormHole::Kind::Float) {
        // A float(53) only: a real's conversion rounds to single precision.
        std::optional<int> bits;
        if (!expect(t, i, u',') || !(bits = number(t, i, false)) || *bits != 53)
            return std::nullopt;
    }
    if (!expect(t, i, u')'))
        return std::nullopt;
    h.length = i - pos;
    return h;
}

// Past a quoted text or name that starts at `pos`.
qsizetype pastQuoted(QStringView t, qsizetype pos)
{
    const char16_t close = t[pos] == u'[' ? u']' : t[pos].unicode();
    qsizetype i = pos + 1;
    while (i < t.size()) {
        if (t[i] == close) {
            if (close != u']' && i + 1 < t.size() && t[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// Without a lone surrogate. A text of no surrogates at all (nearly every one)
// is answered four units at a time: a unit is a surrogate when its top five
// bits are 11011, found as a zero lane of the word's units made to differ from it.
bool isValidUtf16(QStringView s)
{
    constexpr quint64 top = 0xF800F800F800F800ULL, surrogate = 0xD800D800D800D800ULL;
    constexpr quint64 ones = 0x0001000100010001ULL, highs = 0x8000800080008000ULL;
    const char16_t *p = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    quint64 found = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        const quint64 differs = (word & top) ^ surrogate;
        found |= (differs - ones) & ~differs & highs;
    }
    for (; i < n; ++i)
        found |= (p[i] & 0xF800) == 0xD800;
    return found == 0 || s.isValidUtf16();
}

// A text the text conversion gives back unchanged.
bool fitsText(const StoredFormHole &h, const QString &s)
{
    if (h.size >= 0 && (s.size() > h.size || (h.pad && s.size() != h.size)))
        return false;
    // What SQLite keeps must read back as the same text (no byte-order mark
    // first, no lone surrogate) to be taken as it is.
    return (s.isEmpty() || s.front() != QChar(0xFEFF)) && isValidUtf16(s);
}

// A text bound as it stands that the text conversion gives back unchanged.
bool fitsText(const StoredFormHole &h, const BoundParameter &p)
{
    if (!isTextType(p.type))
        return false;
    if (p.value.type() != Variant::Type::String)
        return false;
    return fitsText(h, p.value.toString());
}

// A literal text (bound as its UTF-8, as a bound text is) that its hole's
// conversion gives back unchanged; numbers keep their conversions.
bool literalFits(const StoredFormHole &h, const tsql::Token &literal)
{
    if (literal.kind != tsql::Token::Kind::String && literal.kind != tsql::Token::Kind::NString)
        return false;
    switch (h.kind) {
    case StoredFormHole::Kind::Text:
        return fitsText(h, literal.text);
    case StoredFormHole::Kind::DateTime:
        return tsql::isStoredDateTime(literal.text);
    case StoredFormHole::Kind::Money:
    case StoredFormHole::Kind::Float:
        break;
    }
    return false;
}

// Money bound as a double that the money conversion makes the same ten-thousandths.
bool fitsMoney(const BoundParameter &p)
{
    if (p.type != AdoType::Currency || p.value.type() != Variant::Type::Currency)
        return false;
    constexpr qint64 exactLimit = qint64(1) << 53;
    const qint64 scaled = p.value.toCurrency().scaled();
    if (scaled >= exactLimit || scaled <= -exactLimit)
        return false;
    // Below 10^10 units the double's error is far under half a ten-thousandth:
    // the conversion's round trip gives the same ten-thousandths back.
    constexpr qint64 roundTripLimit = qint64(100'000'000'000'000);
    if (scaled < roundTripLimit && scaled > -roundTripLimit)
        return true;
    return tsql::money::fromDouble(double(scaled) / 10000.0) == scaled;
}

// A date bound as its stored text, which the datetime conversion gives back
// unchanged (its milliseconds already on the server's ticks, within its years).
bool fitsDateTime(const BoundParameter &p)
{
    if (p.value.type() != Variant::Type::Date)
        return false;
    switch (p.type) {
    case AdoType::DBTimeStamp:
    case AdoType::Date:
    case AdoType::DBDate:
        break;
    default:
        return false;
    }
    // Compared as moments: the first of 1753 and of 9999 (the years kept as bound).
    static const wd::Date first = wd::Date::fromDate(QDate(1753, 1, 1)), past = wd::Date::fromDate(QDate(9999, 1, 1));
    const wd::Date d = p.value.toDate();
    return d >= first && d < past;
}

// A double bound as one: the float conversion gives a double back unchanged.
bool fitsFloat(const BoundParameter &p)
{
    if (p.type != AdoType::Double)
        return false;
    switch (p.value.type()) {
    case Variant::Type::Double:
    case Variant::Type::Single:
        return true;
    default:
        return false;
    }
}

} // namespace stored_form_binds_detail

StoredForms storedForms(const QString &sql)
{
    using namespace stored_form_binds_detail;
    StoredForms out;
    const QStringView t(sql);
    // Each parameter's uses outside the holes.
    QHash<int, int> bareUses;
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            i = pastQuoted(t, i);
            continue;
        }
        if (c == u'?') {
            qsizetype j = i + 1;
            const auto n = number(t, j, false);
            if (!n)
                return {}; // a parameter bound by its place: left as it is
            ++bareUses[*n - 1];
            i = j;
            continue;
        }
        if (c == u't' && (i == 0 || !nameChar(t[i - 1]))) {
            if (const auto h = holeAt(t, i)) {
                if (out.holes.size() < size_t(MaxHoles))
                    out.holes.push_back(*h);
                else
                    ++bareUses[h->parameter];
                i += h->length;
                continue;
            }
        }
        ++i;
    }
    std::erase_if(out.holes, [&](const StoredFormHole &h) {
        return h.kind == StoredFormHole::Kind::Money && (bareUses.contains(h.parameter) || h.parameter >= MaxHoles);
    });
    return out;
}

HoleMask bareHoles(const StoredForms &forms, const std::vector<BoundParameter> &params, int firstLiteral)
{
    return bareHoles(forms, params, LiteralParameters{nullptr, nullptr, firstLiteral});
}

HoleMask bareHoles(const StoredForms &forms, const std::vector<BoundParameter> &params,
                   const LiteralParameters &literals)
{
    using namespace stored_form_binds_detail;
    HoleMask mask;
    for (size_t k = 0; k < forms.holes.size(); ++k) {
        const StoredFormHole &h = forms.holes[k];
        if (h.parameter >= literals.first) {
            const size_t literal = size_t(h.parameter - literals.first);
            if (literals.values && literals.places && literal < literals.places->size()
                && literalFits(h, (*literals.values)[size_t((*literals.places)[literal])]))
                mask.set(k);
            continue;
        }
        if (size_t(h.parameter) >= params.size())
            continue;
        const BoundParameter &p = params[size_t(h.parameter)];
        // Null goes through every conversion as Null.
        const bool bare = p.value.isNull() || p.value.isEmpty()
            || (h.kind == StoredFormHole::Kind::Text       ? fitsText(h, p)
                : h.kind == StoredFormHole::Kind::Money    ? fitsMoney(p)
                : h.kind == StoredFormHole::Kind::DateTime ? fitsDateTime(p)
                                                           : fitsFloat(p));
        if (bare)
            mask.set(k);
    }
    return mask;
}

const QString &withBareHoles(const QString &sql, StoredForms &forms, const HoleMask &mask)
{
    using namespace stored_form_binds_detail;
    if (mask.none())
        return sql;
    if (const auto it = forms.variants.find(mask); it != forms.variants.cend())
        return it->second;
    if (qsizetype(forms.variants.size()) >= MaxVariants)
        return sql;
    QString out;
    out.reserve(sql.size());
    qsizetype from = 0;
    for (size_t k = 0; k < forms.holes.size(); ++k) {
        if (!mask.test(k))
            continue;
        const StoredFormHole &h = forms.holes[k];
        out += QStringView(sql).mid(from, h.start - from);
        out += QLatin1Char('?') + QString::number(h.parameter + 1);
        from = h.start + h.length;
    }
    out += QStringView(sql).mid(from);
    return forms.variants.emplace(mask, std::move(out)).first->second;
}

HoleMask moneyAsScaled(const StoredForms &forms, const HoleMask &mask)
{
    HoleMask out;
    for (size_t k = 0; k < forms.holes.size(); ++k)
        if (mask.test(k) && forms.holes[k].kind == StoredFormHole::Kind::Money)
            out.set(size_t(forms.holes[k].parameter));
    return out;
}

std::shared_ptr<StoredForms> Database::storedForms(const QString &sql)
{
    if (const auto *known = m_storedForms.find(sql))
        return *known;
    auto forms = std::make_shared<StoredForms>(embedded::storedForms(sql));
    m_storedForms.insert(sql, forms);
    return forms;
}

} // namespace wd::db::embedded
