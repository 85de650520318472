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

} // namespace
} // namespace lexer_detail

std::vector<Token> tokenize(const QString &text)
{
    using namespace lexer_detail;
    std::vector<Token> tokens;
    const int n = int(text.size());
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
            QString value;
            bool closed = false;
            while (k < n) {
                const QChar q = text.at(k);
                if (q == QLatin1Char('\'')) {
                    if (at(k + 1) == QLatin1Char('\'')) {
                        value += q;
                        k += 2;
                        continue;
                    }
                    closed = true;
                    ++k;
                    break;
                }
                value += q;
                ++k;
            }
            if (!closed)
                throw errors::unclosedQuote(text.mid(i));
            t.kind = nString ? Token::Kind::NString : Token::Kind::String;
            t.text = value;
            i = k;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            int k = i + 1;
            QString value;
            bool closed = false;
            while (k < n) {
                const QChar q = text.at(k);
                if (q == close) {
                    if (at(k + 1) == close) {
                        value += q;
                        k += 2;
                        continue;
                    }
                    closed = true;
                    ++k;
                    break;
                }
                value += q;
                ++k;
            }
            if (!closed)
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
            static const char *const twoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
            t.kind = Token::Kind::Symbol;
            const QString pair = text.mid(i, 2);
            bool matched = false;
            for (const char *s : twoChar) {
                if (pair == QLatin1String(s)) {
                    t.text = pair;
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                static const QString singles = QStringLiteral("(),.;=<>+-*/%&|^~");
                if (!singles.contains(c))
                    throw errors::syntaxNear(QString(c));
                t.text = QString(c);
                ++i;
            }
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
