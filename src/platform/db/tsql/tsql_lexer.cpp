#include "platform/db/tsql/tsql_lexer.h"

#include "platform/db/tsql/tsql_errors.h"

namespace wd::db::tsql {

namespace lexer_detail {
namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#')
        || c == QLatin1Char('$') || c == QLatin1Char('@');
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The text between an opening mark and its `close` (from `k`, past the opening),
// a doubled `close` standing for one; taken in whole runs, not a character at a
// time. `k` ends past the closing mark; false when the text ends before it.
bool readDelimited(const QString &text, int &k, QChar close, QString &value)
{
    const int n = int(text.size());
    int runStart = k;
    while (k < n) {
        if (text.at(k) != close) {
            ++k;
            continue;
        }
        if (k + 1 < n && text.at(k + 1) == close) {
            value += QStringView(text).mid(runStart, k + 1 - runStart);
            k += 2;
            runStart = k;
            continue;
        }
        // An empty literal stays a null text, as before any character is added.
        if (k > runStart) {
            if (value.isEmpty())
                value = text.mid(runStart, k - runStart);
            else
                value += QStringView(text).mid(runStart, k - runStart);
        }
        ++k;
        return true;
    }
    return false;
}

// A symbol's text, shared rather than made for each token.
const QString *symbolText(QChar c, QChar next, int &length)
{
    static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                      QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
    for (const QString &pair : twoChar)
        if (pair.at(0) == c && pair.at(1) == next) {
            length = 2;
            return &pair;
        }
    static const QString singles[] = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("."),
                                      QStringLiteral(";"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                                      QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
                                      QStringLiteral("%"), QStringLiteral("&"), QStringLiteral("|"), QStringLiteral("^"),
                                      QStringLiteral("~")};
    for (const QString &single : singles)
        if (single.at(0) == c) {
            length = 1;
            return &single;
        }
    return nullptr;
}

} // namespace
} // namespace lexer_detail

std::vector<Token> tokenize(const QString &text)
{
    using namespace lexer_detail;
    std::vector<Token> tokens;
    const int n = int(text.size());
    // About one token in five characters of a statement: one allocation for most texts.
    tokens.reserve(size_t(n / 5 + 2));
    int i = 0;
    auto at = [&](int k) { return k < n ? text.at(k) : QChar(); };
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            int depth = 0;
            int k = i;
            while (k < n) {
                if (text.at(k) == QLatin1Char('/') && at(k + 1) == QLatin1Char('*')) {
                    ++depth;
                    k += 2;
                } else if (text.at(k) == QLatin1Char('*') && at(k + 1) == QLatin1Char('/')) {
                    k += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++k;
                }
            }
            if (depth != 0)
                throw errors::syntax(QStringLiteral("Missing end comment mark '*/'."), 113);
            i = k;
            continue;
        }
        Token t;
        t.pos = i;
        const bool nString = (c == QLatin1Char('N') || c == QLatin1Char('n')) && at(i + 1) == QLatin1Char('\'');
        if (c == QLatin1Char('\'') || nString) {
            int k = nString ? i + 2 : i + 1;
            if (!readDelimited(text, k, QLatin1Char('\''), t.text))
                throw errors::unclosedQuote(text.mid(i));
            t.kind = nString ? Token::Kind::NString : Token::Kind::String;
            i = k;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            int k = i + 1;
            QString value;
            if (!readDelimited(text, k, close, value))
                throw errors::unclosedQuote(text.mid(i));
            // The server drops trailing blanks of a delimited name.
            while (value.endsWith(QLatin1Char(' ')))
                value.chop(1);
            t.kind = Token::Kind::QuotedName;
            t.text = value;
            i = k;
        } else if (c == QLatin1Char('0') && (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X'))) {
            int k = i + 2;
            while (k < n && isHexDigit(text.at(k)))
                ++k;
            t.kind = Token::Kind::Binary;
            t.text = text.mid(i + 2, k - i - 2);
            i = k;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            int k = i;
            while (k < n && text.at(k).isDigit())
                ++k;
            if (k < n && text.at(k) == QLatin1Char('.')) {
                ++k;
                while (k < n && text.at(k).isDigit())
                    ++k;
            }
            if (k < n && (text.at(k) == QLatin1Char('e') || text.at(k) == QLatin1Char('E'))) {
                int e = k + 1;
                if (e < n && (text.at(e) == QLatin1Char('+') || text.at(e) == QLatin1Char('-')))
                    ++e;
                if (e < n && text.at(e).isDigit()) {
                    k = e;
                    while (k < n && text.at(k).isDigit())
                        ++k;
                }
            }
            t.kind = Token::Kind::Number;
            t.text = text.mid(i, k - i);
            i = k;
        } else if (c == QLatin1Char('@')) {
            const bool sys = at(i + 1) == QLatin1Char('@');
            int k = i + (sys ? 2 : 1);
            while (k < n && isNamePart(text.at(k)))
                ++k;
            t.kind = sys ? Token::Kind::SysVariable : Token::Kind::Variable;
            t.text = text.mid(i, k - i);
            i = k;
        } else if (isNameStart(c)) {
            int k = i + 1;
            while (k < n && isNamePart(text.at(k)))
                ++k;
            t.kind = Token::Kind::Name;
            t.text = text.mid(i, k - i);
            i = k;
        } else if (c == QLatin1Char('?')) {
            t.kind = Token::Kind::Parameter;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            int length = 0;
            const QString *symbol = symbolText(c, at(i + 1), length);
            if (!symbol)
                throw errors::syntaxNear(QString(c));
            t.kind = Token::Kind::Symbol;
            t.text = *symbol;
            i += length;
        }
        tokens.push_back(std::move(t));
    }
    Token end;
    end.kind = Token::Kind::End;
    end.pos = n;
    tokens.push_back(end);
    return tokens;
}

} // namespace wd::db::tsql
