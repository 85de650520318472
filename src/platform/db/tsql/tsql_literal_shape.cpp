#include "platform/db/tsql/tsql_literal_shape.h"

#include "platform/db/tsql/sqlite_text.h"

#include <algorithm>

namespace wd::db::tsql {

namespace literal_shape_detail {
namespace {

constexpr QChar Separator(0x1f);

bool isLiteral(const Token &t)
{
    return t.kind == Token::Kind::String || t.kind == Token::Kind::NString || t.kind == Token::Kind::Number;
}

bool isInteger(const QString &number)
{
    return !number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')) && !number.contains(QLatin1Char('E'));
}

// The class of a literal: what the translation may depend on besides the value.
QChar literalClass(const Token &t)
{
    if (t.kind == Token::Kind::String)
        return QLatin1Char('s');
    if (t.kind == Token::Kind::NString)
        return QLatin1Char('n');
    if (t.text.contains(QLatin1Char('e')) || t.text.contains(QLatin1Char('E')))
        return QLatin1Char('f');
    if (t.text.contains(QLatin1Char('.')))
        return t.text.startsWith(QLatin1Char('.')) ? QLatin1Char('p') : t.text.endsWith(QLatin1Char('.')) ? QLatin1Char('q') : QLatin1Char('d');
    return QLatin1Char('i');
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

LiteralShape literalShape(const std::vector<Token> &tokens)
{
    using namespace literal_shape_detail;
    LiteralShape shape;
    shape.key.reserve(256);
    shape.key += QChar(0x1); // never a text of its own
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        shape.key += QChar(u'A' + int(t.kind));
        if (isLiteral(t)) {
            shape.key += literalClass(t);
            shape.literals.push_back(int(i));
        } else {
            shape.key += t.text;
        }
        shape.key += Separator;
    }
    return shape;
}

QString boundShapeKey(const LiteralShape &shape, const std::vector<Token> &tokens, const std::vector<int> &bound)
{
    using namespace literal_shape_detail;
    QString key = shape.key;
    for (int index : shape.literals) {
        if (std::find(bound.begin(), bound.end(), index) != bound.end())
            continue;
        key += QString::number(index) + QLatin1Char('=') + tokens[size_t(index)].text + Separator;
    }
    return key;
}

std::vector<Token> withOtherValues(std::vector<Token> tokens, const std::vector<int> &literals)
{
    for (size_t n = 0; n < literals.size(); ++n) {
        Token &t = tokens[size_t(literals[n])];
        if (t.kind == Token::Kind::Number) {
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

void bindLiteral(sqlite3_stmt *statement, int index, const Token &literal)
{
    using namespace literal_shape_detail;
    if (literal.kind != Token::Kind::Number) {
        sqlite_text::bindText(statement, index, literal.text);
        return;
    }
    // SQLite reads an integer that fits in 64 bits as one, anything else as a double.
    if (isInteger(literal.text)) {
        bool ok = false;
        const qint64 v = literal.text.toLongLong(&ok);
        if (ok) {
            sqlite3_bind_int64(statement, index, v);
            return;
        }
    }
    QString text = literal.text;
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('0');
    sqlite3_bind_double(statement, index, text.toDouble());
}

} // namespace wd::db::tsql
