#include "platform/runtime/format_internal.h"
#include "platform/runtime/regional.h"

namespace wd::rt::maskfmt {

namespace format_date_cpp {
namespace {

struct Token {
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second, AmPm, Weekday, Quarter, General }
        kind;
    int width = 0;  // letters in the run ("dd" is 2)
    QString text;   // Literal text, or the AM/PM marker as written
};

int runLength(const QString &mask, qsizetype i, QChar letter)
{
    int n = 0;
    while (i + n < mask.size() && mask[i + n].toLower() == letter)
        ++n;
    return n;
}

QList<Token> tokenize(const QString &mask)
{
    QList<Token> tokens;
    auto literal = [&tokens](const QString &text) {
        if (!tokens.isEmpty() && tokens.back().kind == Token::Literal)
            tokens.back().text += text;
        else
            tokens.append(Token{Token::Literal, 0, text});
    };
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            literal(mask.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < mask.size())
                literal(QString(mask[i + 1]));
            i += 2;
            continue;
        }
        const QStringView rest = QStringView(mask).mid(i);
        if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
            tokens.append(Token{Token::AmPm, 5, rest.left(5).toString()});
            i += 5;
            continue;
        }
        if (rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
            tokens.append(Token{Token::AmPm, 3, rest.left(3).toString()});
            i += 3;
            continue;
        }
        Token::Kind kind = Token::Literal;
        if (lower == QLatin1Char('d')) kind = Token::Day;
        else if (lower == QLatin1Char('m')) kind = Token::Month;
        else if (lower == QLatin1Char('y')) kind = Token::Year;
        else if (lower == QLatin1Char('h')) kind = Token::Hour;
        else if (lower == QLatin1Char('n')) kind = Token::Minute;
        else if (lower == QLatin1Char('s')) kind = Token::Second;
        else if (lower == QLatin1Char('w')) kind = Token::Weekday;
        else if (lower == QLatin1Char('q')) kind = Token::Quarter;
        else if (lower == QLatin1Char('c')) kind = Token::General;
        if (kind == Token::Literal) {
            if (c == QLatin1Char('/'))
                literal(QString(RegionalSettings::current().dateSeparator()));
            else
                literal(QString(c));
            ++i;
            continue;
        }
        const int n = runLength(mask, i, lower);
        tokens.append(Token{kind, n, {}});
        i += n;
    }
    // "m" right after an hour, or right before seconds, is the minute.
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        Token &t = tokens[k];
        if (t.kind != Token::Month || t.width > 2)
            continue;
        qsizetype prev = k - 1;
        while (prev >= 0 && tokens[prev].kind == Token::Literal)
            --prev;
        qsizetype next = k + 1;
        while (next < tokens.size() && tokens[next].kind == Token::Literal)
            ++next;
        if ((prev >= 0 && tokens[prev].kind == Token::Hour)
            || (next < tokens.size() && tokens[next].kind == Token::Second))
            t.kind = Token::Minute;
    }
    return tokens;
}

QString two(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace
} // namespace format_date_cpp

QString formatDate(const Date &value, const QString &mask)
{
    using format_date_cpp::Token;
    using format_date_cpp::two;
    const RegionalSettings &regional = RegionalSettings::current();
    const QDate date = value.date();
    const QTime time = value.time();
    const QList<Token> tokens = format_date_cpp::tokenize(mask);
    bool twelveHour = false;
    for (const Token &t : tokens)
        twelveHour = twelveHour || t.kind == Token::AmPm;
    auto shortDate = [&]() { return formatDate(value, regional.shortDateMask()); };
    const QString longTime = QStringLiteral("%1:%2:%3").arg(two(time.hour()), two(time.minute()),
                                                            two(time.second()));
    QString out;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Day:
            if (t.width == 1) out += QString::number(date.day());
            else if (t.width == 2) out += two(date.day());
            else if (t.width == 3) out += regional.dayAbbreviations().value(date.dayOfWeek() % 7);
            else if (t.width == 4) out += regional.dayNames().value(date.dayOfWeek() % 7);
            else if (t.width == 5) out += shortDate();
            else
                out += regional.dayNames().value(date.dayOfWeek() % 7) + QStringLiteral(", ")
                    + QString::number(date.day()) + QStringLiteral(" de ")
                    + regional.monthNames().value(date.month() - 1) + QStringLiteral(" de ")
                    + QString::number(date.year());
            break;
        case Token::Month:
            if (t.width == 1) out += QString::number(date.month());
            else if (t.width == 2) out += two(date.month());
            else if (t.width == 3) out += regional.monthAbbreviations().value(date.month() - 1);
            else out += regional.monthNames().value(date.month() - 1);
            break;
        case Token::Year:
            if (t.width == 1) out += QString::number(date.dayOfYear());
            else if (t.width == 2) out += two(date.year() % 100);
            else out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case Token::Hour: {
            int h = time.hour();
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += t.width == 1 ? QString::number(h) : two(h);
            break;
        }
        case Token::Minute:
            out += t.width == 1 ? QString::number(time.minute()) : two(time.minute());
            break;
        case Token::Second:
            out += t.width == 1 ? QString::number(time.second()) : two(time.second());
            break;
        case Token::AmPm: {
            const bool pm = time.hour() >= 12;
            // The marker keeps the letter case written in the mask.
            const QStringList halves = t.text.split(QLatin1Char('/'));
            out += pm ? halves.value(1) : halves.value(0);
            break;
        }
        case Token::Weekday:
            out += QString::number(date.dayOfWeek() % 7 + 1);
            break;
        case Token::Quarter:
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case Token::General:
            if (date == QDate(1899, 12, 30))
                out += longTime;
            else
                out += value.hasTime() ? shortDate() + QLatin1Char(' ') + longTime : shortDate();
            break;
        }
    }
    return out;
}

} // namespace wd::rt::maskfmt
