#include "platform/db/sql_quote.h"

#include "platform/runtime/rt_error.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace wd::db {

namespace sql_quote_detail {
namespace {

// `text` between `open` and `close`, each `close` in it doubled, written into
// `out` from `at`; the place after it. Made in one piece: it runs for every
// value and name of the program's statements.
qsizetype writeDelimited(QChar *out, qsizetype at, QStringView text, QChar open, QChar close)
{
    out[at++] = open;
    // Copied a run at a time between the marks that are doubled (most texts hold none).
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype found = text.indexOf(close, from);
        const qsizetype end = found < 0 ? text.size() : found + 1;
        std::copy(text.data() + from, text.data() + end, out + at);
        at += end - from;
        if (found >= 0)
            out[at++] = close;
        from = end;
    }
    out[at++] = close;
    return at;
}

QString delimited(QStringView text, QChar open, QChar close)
{
    QString out(text.size() + text.count(close) + 2, Qt::Uninitialized);
    writeDelimited(out.data(), 0, text, open, close);
    return out;
}

} // namespace
} // namespace sql_quote_detail

QString sqlQuote(const QString &text)
{
    return sql_quote_detail::delimited(text, u'\'', u'\'');
}

QString sqlIdentifier(const QString &name)
{
    return sql_quote_detail::delimited(name, u'[', u']');
}

QString likeLiteral(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'[' || c == u'_' || c == u'%') {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

QString sqlTableName(const QString &name)
{
    using namespace sql_quote_detail;
    // Each part between dots delimited; an empty part stays empty.
    QString out(name.size() + name.count(u']') + 2 * (name.count(u'.') + 1), Qt::Uninitialized);
    qsizetype at = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype dot = name.indexOf(u'.', start);
        const QStringView part = QStringView(name).mid(start, (dot < 0 ? name.size() : dot) - start);
        if (!part.isEmpty())
            at = writeDelimited(out.data(), at, part, u'[', u']');
        if (dot < 0)
            break;
        out[at++] = u'.';
        start = dot + 1;
    }
    out.truncate(at);
    return out;
}

QString sqlNumber(double value)
{
    if (!std::isfinite(value))
        throw RtError::standard(rterr::Overflow);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString sqlNumber(float value)
{
    if (!std::isfinite(value))
        throw RtError::standard(rterr::Overflow);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, written.ptr - text);
}

QString sqlNumber(qint64 value)
{
    return QString::number(value);
}

QString sqlMoney(const wd::Currency &value)
{
    return value.toString();
}

QString sqlDecimal(const wd::Decimal &value)
{
    return value.toString();
}

QString sqlDate(const wd::Date &value)
{
    return QStringLiteral("Convert(DateTime,'") + value.toIso() + QStringLiteral("')");
}

QString sqlLiteral(const wd::Variant &value)
{
    using T = wd::Variant::Type;
    switch (value.type()) {
    case T::Empty:
    case T::Null:
        return QStringLiteral("NULL");
    case T::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case T::Integer:
    case T::Long:
    case T::Byte:
        return sqlNumber(qint64(value.toLong()));
    case T::Single:
        return sqlNumber(float(value.toDouble()));
    case T::Double:
        return sqlNumber(value.toDouble());
    case T::Currency:
        return sqlMoney(value.toCurrency());
    case T::Decimal:
        return sqlDecimal(value.toDecimal());
    case T::Date:
        return sqlDate(value.toDate());
    case T::Bytes:
        return QStringLiteral("0x") + QString::fromLatin1(value.toBytes().toHex());
    case T::String:
        break;
    }
    return sqlQuote(value.toString());
}

} // namespace wd::db
