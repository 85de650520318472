#include "core/session/amounts.h"

#include "platform/runtime/number_text.h"

#include <limits>

namespace wd {

Currency ArredondaValor(Currency Valor, int Decimais, int Modo)
{
    if (Decimais < 0 || Decimais >= 4 || Modo == 4)
        return Valor;
    qint64 unit = 1;
    for (int i = Decimais; i < 4; ++i)
        unit *= 10;
    const qint64 v = Valor.scaled();
    qint64 q = v / unit;
    const qint64 r = v % unit;
    if (r == 0)
        return Valor;
    const qint64 sign = v < 0 ? -1 : 1;
    if (Modo == 1) {
        if ((r < 0 ? -r : r) * 2 >= unit)
            q += sign;
    } else if (Modo == 3) {
        q += sign;
    }
    const __int128 result = static_cast<__int128>(q) * unit;
    if (result > std::numeric_limits<qint64>::max() || result < std::numeric_limits<qint64>::min())
        return Valor;
    return Currency::fromScaled(static_cast<qint64>(result));
}

namespace amounts_detail {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The longest number at the start of an invariant text, blanks skipped.
QString leadingNumber(const QString &text)
{
    QString out;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        out += text.at(i++);
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (isBlank(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            out += c;
            digits = true;
        } else if (c == u'.' && !point) {
            out += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return {};
    // An exponent only counts when digits follow it.
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        while (j < n && isBlank(text.at(j)))
            ++j;
        if (j < n && (text.at(j) == u'-' || text.at(j) == u'+'))
            exponent += text.at(j++);
        bool expDigits = false;
        for (; j < n; ++j) {
            const QChar c = text.at(j);
            if (isBlank(c))
                continue;
            if (!(c.isDigit() && c.unicode() < 128))
                break;
            exponent += c;
            expDigits = true;
        }
        if (expDigits)
            out += exponent;
    }
    return out;
}

} // namespace amounts_detail

Currency TextoParaValor(const QString &Texto, const QString &SepMilhares, const QString &SepDecimal)
{
    const QString trimmed = Texto.trimmed();
    QString joined;
    joined.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        // Each character compared as a text of its own, a blank as an empty one
        // (lists parse their cells' amounts by the thousand: nothing allocated).
        const QStringView one = c.isSpace() ? QStringView() : QStringView(&c, 1);
        if (one == SepMilhares)
            continue;
        if (one == SepDecimal)
            joined += u'.';
        else
            joined += c;
    }
    const QString number = amounts_detail::leadingNumber(joined);
    if (number.isEmpty())
        return {};
    numtext::Syntax syntax;
    syntax.exponent = true;
    const auto digits = numtext::parse(number, syntax);
    if (!digits)
        return {};
    i128::Int scaled = 0;
    if (!numtext::toScaled(*digits, 4, true, i128::UInt(std::numeric_limits<qint64>::max()), scaled))
        return {};
    return Currency::fromScaled(static_cast<qint64>(scaled));
}

} // namespace wd
