#include "platform/db/tsql/tsql_literal_shape.h"

#include "platform/db/tsql/sqlite_text.h"
#include "platform/db/tsql/tsql_decimal_type.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace wd::db::tsql {

namespace literal_shape_detail {
namespace {

constexpr QChar Separator(0x1f);

bool isLiteral(Token::Kind kind)
{
    return kind == Token::Kind::String || kind == Token::Kind::NString || kind == Token::Kind::Number;
}

// A number token's digits as a 64-bit integer; nothing for another form or one too big.
std::optional<qint64> integerOf(const QString &number)
{
    if (number.isEmpty())
        return std::nullopt;
    quint64 v = 0;
    for (QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const quint64 digit = quint64(c.unicode() - u'0');
        if (v > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
            return std::nullopt;
        v = v * 10 + digit;
    }
    return qint64(v);
}

// A decimal or float token as the nearest double ("5." and ".5" as "5.0" and
// "0.5"); nothing when it is out of a double's range (left to the text's own
// conversion).
std::optional<double> doubleOf(const QString &number)
{
    char buffer[64];
    qsizetype n = 0;
    if (number.size() + 2 > qsizetype(sizeof buffer))
        return std::nullopt;
    if (number.startsWith(QLatin1Char('.')))
        buffer[n++] = '0';
    for (QChar c : number)
        buffer[n++] = char(c.unicode() < 0x80 ? c.unicode() : '?');
    if (number.endsWith(QLatin1Char('.')))
        buffer[n++] = '0';
    double d = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + n, d);
    if (error != std::errc() || end != buffer + n)
        return std::nullopt;
    return d;
}

// The class of a literal: what the translation may depend on besides the value.
QChar literalClass(const Token &t)
{
    if (t.kind == Token::Kind::String)
        return QLatin1Char('s');
    if (t.kind == Token::Kind::NString)
        return QLatin1Char('n');
    // One pass over the number's characters: it runs for every number of every statement.
    bool exponent = false, point = false;
    for (const QChar c : t.text) {
        exponent = exponent || c == QLatin1Char('e') || c == QLatin1Char('E');
        point = point || c == QLatin1Char('.');
    }
    if (exponent)
        return QLatin1Char('f');
    if (point)
        return t.text.startsWith(QLatin1Char('.')) ? QLatin1Char('p') : t.text.endsWith(QLatin1Char('.')) ? QLatin1Char('q') : QLatin1Char('d');
    // An integer's type (int, bigint, numeric) is the translation's to know.
    const std::optional<qint64> v = integerOf(t.text);
    if (!v)
        return QLatin1Char('k');
    return *v <= std::numeric_limits<qint32>::max() ? QLatin1Char('i') : QLatin1Char('j');
}

bool isDecimalClass(QChar c)
{
    return c == QLatin1Char('d') || c == QLatin1Char('p') || c == QLatin1Char('q');
}

// A decimal literal given another value of the same precision and scale: the
// zeros before its first significant digit kept, every other digit another
// (an all-zero one ends in 1 instead).
void otherDecimal(QString &text)
{
    bool significant = false;
    QChar *last = nullptr;
    for (QChar &c : text) {
        if (!c.isDigit())
            continue;
        last = &c;
        if (!significant && c == QLatin1Char('0'))
            continue;
        significant = true;
        c = c == QLatin1Char('0') ? QLatin1Char('5') : QChar(u'1' + (c.unicode() - u'0') % 9);
    }
    if (!significant && last)
        *last = QLatin1Char('1');
}

bool sameColumns(const std::vector<ResultColumn> &a, const std::vector<ResultColumn> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ResultColumn &x, const ResultColumn &y) {
        return x.name == y.name && x.type.name == y.type.name && x.type.size == y.type.size
            && x.type.precision == y.type.precision && x.type.scale == y.type.scale && x.baseTable == y.baseTable
            && x.baseColumn == y.baseColumn && x.nullable == y.nullable && x.identity == y.identity && x.isKey == y.isKey
            && x.star == y.star;
    });
}

} // namespace
} // namespace literal_shape_detail

LiteralShape literalShape(const QString &text)
{
    using namespace literal_shape_detail;
    LiteralShape shape;
    // A row's worth of values without growing.
    shape.literals.reserve(16);
    shape.values.reserve(16);
    shape.literalEnds.reserve(16);
    // Built on the stack, made a text once.
    QVarLengthArray<QChar, 512> key;
    const auto append = [&key](QStringView part) { key.append(part.data(), part.size()); };
    key.append(QChar(0x1)); // never a text of its own
    int index = 0;
    int i = 0;
    TokenSpan span;
    while (nextTokenSpan(text, i, span)) {
        key.append(QChar(u'A' + int(span.kind)));
        if (isLiteral(span.kind)) {
            Token literal = tokenAt(text, span);
            const QChar c = literalClass(literal);
            key.append(c);
            if (isDecimalClass(c)) {
                // A decimal's type is its digits and places: the translation may depend on it.
                const decimal::Type t = decimal::literalType(literal.text);
                key.append(QChar(u'A' + t.precision));
                key.append(QChar(u'A' + t.scale));
            }
            shape.literals.push_back(index);
            shape.values.push_back(std::move(literal));
            shape.literalEnds.push_back(i);
        } else if (span.kind == Token::Kind::QuotedName && span.escaped) {
            append(tokenAt(text, span).text);
        } else if (span.kind == Token::Kind::QuotedName) {
            // Without its trailing blanks, as the name's token.
            int end = span.valueEnd;
            while (end > span.valueBegin && text.at(end - 1) == QLatin1Char(' '))
                --end;
            append(QStringView(text).mid(span.valueBegin, end - span.valueBegin));
        } else {
            append(QStringView(text).mid(span.valueBegin, span.valueEnd - span.valueBegin));
        }
        key.append(Separator);
        ++index;
    }
    key.append(QChar(u'A' + int(Token::Kind::End)));
    key.append(Separator);
    shape.key = QString(key.constData(), key.size());
    shape.tokenCount = index;
    return shape;
}

std::vector<Token> tokenize(const QString &text, const LiteralShape &shape)
{
    std::vector<Token> tokens;
    tokens.reserve(size_t(shape.tokenCount) + 1);
    size_t literal = 0;
    int i = 0;
    TokenSpan span;
    while (true) {
        // A literal is taken from the shape and not read again: a long one's text is not scanned twice.
        if (literal < shape.literals.size() && shape.literals[literal] == int(tokens.size())) {
            i = shape.literalEnds[literal];
            tokens.push_back(shape.values[literal++]);
            continue;
        }
        if (!nextTokenSpan(text, i, span))
            break;
        tokens.push_back(tokenAt(text, span));
    }
    tokens.push_back(endToken(text));
    return tokens;
}

QString boundShapeKey(const LiteralShape &shape, const std::vector<int> &bound)
{
    using namespace literal_shape_detail;
    QString key = shape.key;
    std::vector<int> sorted = bound;
    std::sort(sorted.begin(), sorted.end());
    for (size_t n = 0; n < shape.literals.size(); ++n) {
        const int index = shape.literals[n];
        if (std::binary_search(sorted.begin(), sorted.end(), index))
            continue;
        key += QString::number(index) + QLatin1Char('=') + shape.values[n].text + Separator;
    }
    return key;
}

std::vector<int> literalPlaces(const LiteralShape &shape, const std::vector<int> &bound)
{
    std::vector<int> places;
    places.reserve(bound.size());
    for (int index : bound) {
        const auto it = std::lower_bound(shape.literals.begin(), shape.literals.end(), index);
        places.push_back(int(it - shape.literals.begin()));
    }
    return places;
}

std::vector<Token> withOtherValues(std::vector<Token> tokens, const std::vector<int> &literals)
{
    using namespace literal_shape_detail;
    for (size_t n = 0; n < literals.size(); ++n) {
        Token &t = tokens[size_t(literals[n])];
        if (t.kind == Token::Kind::Number && isDecimalClass(literalClass(t))) {
            otherDecimal(t.text);
        } else if (t.kind == Token::Kind::Number) {
            // Each digit another: the same form, another value.
            for (QChar &c : t.text)
                if (c.isDigit())
                    c = QChar(u'0' + (c.unicode() - u'0' + 3) % 10);
        } else {
            t.text = QStringLiteral("%1\u00a7%2").arg(t.text.size() + 3).arg(n);
        }
    }
    return tokens;
}

bool sameTranslation(const TranslatedStatement &a, const TranslatedStatement &b)
{
    return a.kind == b.kind && a.sql == b.sql && literal_shape_detail::sameColumns(a.columns, b.columns) && a.table == b.table
        && a.schemaAlias == b.schemaAlias && a.targetHasIdentity == b.targetHasIdentity && a.database == b.database
        && a.procedure == b.procedure && a.procedureArgs == b.procedureArgs && a.procedureArgNull == b.procedureArgNull
        && a.createdTemporary == b.createdTemporary && a.droppedTemporary == b.droppedTemporary
        && a.usesTemporary == b.usesTemporary;
}

bool hasMoreDigitsThanADouble(const QString &text)
{
    int significant = 0;
    bool leading = true;
    for (const QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            return false;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++significant;
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Past 15 places a reader of the double (at the literal's scale) loses them too.
    return point >= 0 && (significant > 15 || text.size() - point - 1 > 15);
}

// An integer beyond bigint's range (reached once integerOf has failed): a double would not keep its digits.
static bool isWideInteger(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return text.size() > 15;
}

void bindLiteral(sqlite3_stmt *statement, int index, const Token &literal, std::vector<QByteArray> *kept)
{
    using namespace literal_shape_detail;
    if (literal.kind != Token::Kind::Number && kept) {
        // Moved with the vector as it grows, a text keeps its bytes where they are.
        sqlite_text::bindKeptUtf8(statement, index, kept->emplace_back(literal.text.toUtf8()));
        return;
    }
    if (literal.kind != Token::Kind::Number) {
        sqlite_text::bindText(statement, index, literal.text);
        return;
    }
    // SQLite reads an integer that fits in 64 bits as one, anything else as a double.
    if (const std::optional<qint64> v = integerOf(literal.text)) {
        sqlite3_bind_int64(statement, index, *v);
        return;
    }
    if (hasMoreDigitsThanADouble(literal.text) || isWideInteger(literal.text)) {
        // Its digits as written: money and decimals read every one of them,
        // SQLite reads the text as a number wherever one is wanted.
        sqlite_text::bindText(statement, index, literal.text);
        return;
    }
    if (const std::optional<double> d = doubleOf(literal.text)) {
        sqlite3_bind_double(statement, index, *d);
        return;
    }
    QString text = literal.text;
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('0');
    sqlite3_bind_double(statement, index, text.toDouble());
}

} // namespace wd::db::tsql
