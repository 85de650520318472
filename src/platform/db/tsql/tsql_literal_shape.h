#pragma once

// Statements that differ only in their literal values share one translation:
// the literals become parameters of it (see BatchTranslator's bindLiterals).
// A text's shape is its tokens with each literal as its class (text, N-text,
// integer, decimal, float); the values of literals that the translation
// keeps in its SQL (TOP n, ORDER BY 2, varchar(10)) are added to the key once
// the translation says which they are.

#include "platform/db/tsql/tsql_lexer.h"
#include "platform/db/tsql/tsql_translator.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <vector>

namespace wd::db::tsql {

struct LiteralShape {
    QString key;
    std::vector<int> literals; // token indexes of the literals, in order
    std::vector<Token> values; // the literal tokens themselves, in that order
    std::vector<int> literalEnds; // where each literal's token ends in the text
    int tokenCount = 0;           // the text's tokens, End not counted
};

// The shape read straight from the text: only the literals' tokens are made.
// Fails as tokenize does.
LiteralShape literalShape(const QString &text);

// The text's tokens, as tokenize gives them, its literals the shape's own
// values (shared, not made again: a long literal's text is made once).
std::vector<Token> tokenize(const QString &text, const LiteralShape &shape);

// The shape's key with the values of the literals that are not bound (`bound`:
// token indexes).
QString boundShapeKey(const LiteralShape &shape, const std::vector<int> &bound);
// Where each bound literal (a token index) is in the shape's values.
std::vector<int> literalPlaces(const LiteralShape &shape, const std::vector<int> &bound);

// The tokens with every literal given another value of its class: a translation
// that does not depend on the values is the same for both.
std::vector<Token> withOtherValues(std::vector<Token> tokens, const std::vector<int> &literals);

bool sameTranslation(const TranslatedStatement &a, const TranslatedStatement &b);

// A decimal literal (no exponent) of more than 15 significant digits or
// places: a double would not keep them, so it goes to SQLite as its text.
bool hasMoreDigitsThanADouble(const QString &numberLiteral);

// Binds a literal token as SQLite would read it written in the statement
// (a decimal of more digits than a double keeps: as its text).
// With `kept`, a text is bound in place from its UTF-8 kept there, without
// SQLite's own copy: `kept` must then outlive the binding (until the
// statement's bindings are cleared or bound over).
void bindLiteral(sqlite3_stmt *statement, int index, const Token &literal, std::vector<QByteArray> *kept = nullptr);

} // namespace wd::db::tsql
