#include "platform/db/tsql/tsql_lexer.h"

#include "platform/db/tsql/tsql_errors.h"

#include <array>

namespace wd::db::tsql {

namespace lexer_detail {
namespace {

// Plain ASCII characters answered from a table: the loops over names and
// blanks run for every character of every statement.
enum AsciiClass : unsigned char { Blank = 1, NameStart = 2, NamePart = 4, Digit = 8 };

constexpr std::array<unsigned char, 128> asciiClasses = [] {
    std::array<unsigned char, 128> classes{};
    for (char16_t u = 0; u < 128; ++u) {
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        const bool digit = u >= u'0' && u <= u'9';
        unsigned char c = 0;
        if (u == u' ' || (u >= u'\t' && u <= u'\r'))
            c |= Blank;
        if (letter || u == u'_' || u == u'#')
            c |= NameStart;
        if (letter || digit || u == u'_' || u == u'#' || u == u'$' || u == u'@')
            c |= NamePart;
        if (digit)
            c |= Digit;
        classes[u] = c;
    }
    return classes;
}();

inline bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? (asciiClasses[u] & Blank) != 0 : c.isSpace();
}

inline bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? (asciiClasses[u] & NameStart) != 0 : c.isLetter();
}

inline bool isNamePart(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? (asciiClasses[u] & NamePart) != 0 : c.isLetterOrNumber();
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
    static const QString singles[] = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("."),
                                      QStringLiteral(";"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                                      QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
                                      QStringLiteral("%"), QStringLiteral("&"), QStringLiteral("|"), QStringLiteral("^"),
                                      QStringLiteral("~")};
    length = 1;
    switch (c.unicode()) {
    case u'(': return &singles[0];
    case u')': return &singles[1];
    case u',': return &singles[2];
    case u'.': return &singles[3];
    case u';': return &singles[4];
    case u'=': return &singles[5];
    case u'<':
        length = 2;
        return next == u'>' ? &twoChar[0] : next == u'=' ? &twoChar[2] : (length = 1, &singles[6]);
    case u'>':
        length = 2;
        return next == u'=' ? &twoChar[3] : (length = 1, &singles[7]);
    case u'!':
        length = 2;
        return next == u'=' ? &twoChar[1] : next == u'<' ? &twoChar[4] : next == u'>' ? &twoChar[5] : nullptr;
    case u'+': return &singles[8];
    case u'-': return &singles[9];
    case u'*': return &singles[10];
    case u'/': return &singles[11];
    case u'%': return &singles[12];
    case u'&': return &singles[13];
    case u'|': return &singles[14];
    case u'^': return &singles[15];
    case u'~': return &singles[16];
    default: return nullptr;
    }
}

// Past the closing `close` of a delimited text (from `k`, past the opening), a
// doubled `close` standing for one; false when the text ends before it.
bool skipDelimited(const QString &text, int &k, QChar close, bool &escaped)
{
    const int n = int(text.size());
    // Long texts are the literals' values: the mark is looked for a block at a time.
    while (k < n) {
        const qsizetype found = QStringView(text).indexOf(close, k);
        if (found < 0)
            break;
        k = int(found);
        if (k + 1 < n && text.at(k + 1) == close) {
            escaped = true;
            k += 2;
            continue;
        }
        ++k;
        return true;
    }
    k = n;
    return false;
}

// Whether a money number starts at `k` (past its $): an optional sign, then a
// digit or a point and a digit.
bool moneyDigitsAt(const QString &text, int k)
{
    const int n = int(text.size());
    if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
        ++k;
    if (k < n && text.at(k) == QLatin1Char('.'))
        ++k;
    return k < n && text.at(k).isDigit();
}

// Past the digits at `k` and, after one point, the digits of a fraction.
void skipDigitsAndFraction(const QString &text, int &k)
{
    const int n = int(text.size());
    while (k < n && text.at(k).isDigit())
        ++k;
    if (k < n && text.at(k) == QLatin1Char('.')) {
        ++k;
        while (k < n && text.at(k).isDigit())
            ++k;
    }
}

} // namespace
} // namespace lexer_detail

bool nextTokenSpan(const QString &text, int &i, TokenSpan &s)
{
    using namespace lexer_detail;
    const int n = int(text.size());
    auto at = [&](int k) { return k < n ? text.at(k) : QChar(); };
    while (i < n) {
        const QChar c = text.at(i);
        if (isBlank(c)) {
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
        s = TokenSpan();
        s.pos = i;
        const bool nString = (c == QLatin1Char('N') || c == QLatin1Char('n')) && at(i + 1) == QLatin1Char('\'');
        int k = i;
        if (c == QLatin1Char('\'') || nString) {
            k = nString ? i + 2 : i + 1;
            s.valueBegin = k;
            if (!skipDelimited(text, k, QLatin1Char('\''), s.escaped))
                throw errors::unclosedQuote(text.mid(i));
            s.valueEnd = k - 1;
            s.kind = nString ? Token::Kind::NString : Token::Kind::String;
            i = k;
            return true;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            k = i + 1;
            s.valueBegin = k;
            if (!skipDelimited(text, k, c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"'), s.escaped))
                throw errors::unclosedQuote(text.mid(i));
            s.valueEnd = k - 1;
            s.kind = Token::Kind::QuotedName;
            i = k;
            return true;
        }
        if (c == QLatin1Char('0') && (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X'))) {
            k = i + 2;
            while (k < n && isHexDigit(text.at(k)))
                ++k;
            s.kind = Token::Kind::Binary;
            s.valueBegin = i + 2;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            skipDigitsAndFraction(text, k);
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
            s.kind = Token::Kind::Number;
            s.valueBegin = i;
        } else if (c == QLatin1Char('$')) {
            // Money written as such: a sign may follow the $; digits and one
            // point only ("$1,000" is $1 then ",000"; "$1e3" is $1 named e3).
            // A $ with no digits is money's zero.
            k = i + 1;
            s.valueBegin = k;
            if (moneyDigitsAt(text, k)) {
                if (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-'))
                    ++k;
                skipDigitsAndFraction(text, k);
            }
            s.kind = Token::Kind::Money;
        } else if (c == QLatin1Char('@')) {
            const bool sys = at(i + 1) == QLatin1Char('@');
            k = i + (sys ? 2 : 1);
            while (k < n && isNamePart(text.at(k)))
                ++k;
            s.kind = sys ? Token::Kind::SysVariable : Token::Kind::Variable;
            s.valueBegin = i;
        } else if (isNameStart(c)) {
            k = i + 1;
            while (k < n && isNamePart(text.at(k)))
                ++k;
            s.kind = Token::Kind::Name;
            s.valueBegin = i;
        } else if (c == QLatin1Char('?')) {
            k = i + 1;
            s.kind = Token::Kind::Parameter;
            s.valueBegin = i;
        } else {
            int length = 0;
            s.symbol = symbolText(c, at(i + 1), length);
            if (!s.symbol)
                throw errors::syntaxNear(QString(c));
            k = i + length;
            s.kind = Token::Kind::Symbol;
            s.valueBegin = i;
        }
        s.valueEnd = k;
        i = k;
        return true;
    }
    return false;
}

Token tokenAt(const QString &text, const TokenSpan &s)
{
    using namespace lexer_detail;
    Token t;
    t.kind = s.kind;
    t.pos = s.pos;
    switch (s.kind) {
    case Token::Kind::String:
    case Token::Kind::NString:
    case Token::Kind::QuotedName: {
        int k = s.valueBegin;
        QString value;
        // An empty literal stays a null text, as before any character is added.
        if (!s.escaped) {
            if (s.valueEnd > s.valueBegin)
                value = text.mid(s.valueBegin, s.valueEnd - s.valueBegin);
        } else {
            readDelimited(text, k, text.at(s.valueEnd), value);
        }
        // The server drops trailing blanks of a delimited name.
        if (s.kind == Token::Kind::QuotedName)
            while (value.endsWith(QLatin1Char(' ')))
                value.chop(1);
        t.text = std::move(value);
        break;
    }
    case Token::Kind::Parameter:
        t.text = QStringLiteral("?");
        break;
    case Token::Kind::Symbol:
        t.text = *s.symbol;
        break;
    default:
        t.text = text.mid(s.valueBegin, s.valueEnd - s.valueBegin);
    }
    return t;
}

std::vector<Token> tokenize(const QString &text)
{
    std::vector<Token> tokens;
    // About one token in five characters of a statement: one allocation for most texts.
    tokens.reserve(size_t(text.size() / 5 + 2));
    int i = 0;
    TokenSpan span;
    while (nextTokenSpan(text, i, span))
        tokens.push_back(tokenAt(text, span));
    tokens.push_back(endToken(text));
    return tokens;
}

Token endToken(const QString &text)
{
    Token end;
    end.kind = Token::Kind::End;
    end.pos = int(text.size());
    return end;
}

} // namespace wd::db::tsql
