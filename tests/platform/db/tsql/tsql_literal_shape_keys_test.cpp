// A text's shape is read straight from the text: the key and the literals must be
// what the text's tokens say, so that texts share a translation exactly when
// they differ in nothing but their literals' values.

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_lexer.h"
#include "platform/db/tsql/tsql_literal_shape.h"

#include <gtest/gtest.h>

namespace {

using wd::db::tsql::LiteralShape;
using wd::db::tsql::Token;
using wd::db::tsql::literalShape;
using wd::db::tsql::tokenize;

struct ShapePair {
    const char *a;
    const char *b;
    bool same;
};

TEST(TsqlLiteralShapeKeys, TextsShareAShapeOnlyWhenTheyDifferInLiteralValues)
{
    const ShapePair pairs[] = {
        {"select Nome from T where Codigo='A1'", "select Nome from T where Codigo='ZZZ9'", true},
        {"select Nome from T where Codigo='A1'", "SELECT Nome FROM T WHERE Codigo='A1'", false},
        {"select Nome from T where Codigo='A1'", "select  Nome\nfrom T /* c */ where Codigo = 'B' -- x", true},
        {"select Nome from T where Codigo='A1'", "select Nome from T where Codigo=N'A1'", false},
        {"select Nome from T where Codigo='A1'", "select Nome from T where Codigo=1", false},
        {"select Qt + 1 from T", "select Qt + 25 from T", true},
        {"select Qt + 1 from T", "select Qt + 1.5 from T", false},
        // A decimal's digits and places are its type: the translation may depend on them.
        {"select Qt + 1.5 from T", "select Qt + 12.25 from T", false},
        {"select Qt + 1.5 from T", "select Qt + 9.0 from T", true},
        {"select Qt + 12.25 from T", "select Qt + 40.00 from T", true},
        {"select Qt + 0.05 from T", "select Qt + 1.05 from T", false},
        {"select Qt + 0.05 from T", "select Qt + 0.75 from T", true},
        {"select Qt + 1.5 from T", "select Qt + .5 from T", false},
        {"select Qt + 1.5 from T", "select Qt + 1e3 from T", false},
        {"select 'it''s' from T", "select 'x' from T", true},
        {"select [a]]b ] from T", "select [a]]b] from T", true},
        {"select [a]]b] from T", "select [ab] from T", false},
        {"select [Nome] from T", "select \"Nome\" from T", true},
        {"select [Nome] from T", "select Nome from T", false},
        {"select @x, @@IDENTITY from T where a = ?", "select @x, @@IDENTITY from T where a = ?", true},
        {"select @x from T", "select @y from T", false},
        {"select 0x1F from T", "select 0x20 from T", false},
        {"select a from T where b <> 'x'", "select a from T where b != 'x'", false},
        {"select a from T where b <= 'x'", "select a from T where b < = 'y'", false},
    };
    for (const ShapePair &p : pairs) {
        const LiteralShape a = literalShape(QString::fromUtf8(p.a));
        const LiteralShape b = literalShape(QString::fromUtf8(p.b));
        EXPECT_EQ(a.key == b.key, p.same) << p.a << " / " << p.b;
    }
}

TEST(TsqlLiteralShapeKeys, TheLiteralsAreTheTokensOfTheText)
{
    const char *const texts[] = {
        "insert into T (a, b, c, d) values ('x''y', N'ção', 12, 3.25)",
        "select '' , N'', 1e5, .5, 7. from [T ] where [a]]b] = 'z' -- 'not a literal'",
        "select a from T where b = '/* inside */' /* 'outside' */ and c = ?",
        "'a''b'+N'c'--x\n+1/*y*/2 'd'",
    };
    for (const char *text : texts) {
        const QString t = QString::fromUtf8(text);
        const std::vector<Token> tokens = tokenize(t);
        const LiteralShape shape = literalShape(t);
        ASSERT_EQ(shape.literals.size(), shape.values.size()) << text;
        // The tokens made with the shape's literals are the text's own.
        const std::vector<Token> withShape = tokenize(t, shape);
        ASSERT_EQ(withShape.size(), tokens.size()) << text;
        for (size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(withShape[i].kind, tokens[i].kind) << text << " token " << i;
            EXPECT_EQ(withShape[i].text, tokens[i].text) << text << " token " << i;
            EXPECT_EQ(withShape[i].text.isNull(), tokens[i].text.isNull()) << text << " token " << i;
            EXPECT_EQ(withShape[i].pos, tokens[i].pos) << text << " token " << i;
        }
        size_t n = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token &token = tokens[i];
            if (token.kind != Token::Kind::String && token.kind != Token::Kind::NString
                && token.kind != Token::Kind::Number)
                continue;
            ASSERT_LT(n, shape.literals.size()) << text;
            EXPECT_EQ(shape.literals[n], int(i)) << text;
            EXPECT_EQ(shape.values[n].kind, token.kind) << text;
            EXPECT_EQ(shape.values[n].text, token.text) << text;
            EXPECT_EQ(shape.values[n].text.isNull(), token.text.isNull()) << text;
            EXPECT_EQ(shape.values[n].pos, token.pos) << text;
            ++n;
        }
        EXPECT_EQ(n, shape.literals.size()) << text;
    }
}

TEST(TsqlLiteralShapeKeys, ABadTextFailsAsItsTokensDo)
{
    const char *const texts[] = {"select 'open", "select [open", "select a /* open", "select a ` b"};
    for (const char *text : texts) {
        const QString t = QString::fromUtf8(text);
        long tokenError = 0;
        long shapeError = 0;
        try {
            tokenize(t);
        } catch (const wd::db::DbError &e) {
            tokenError = e.first().nativeError;
        }
        try {
            literalShape(t);
        } catch (const wd::db::DbError &e) {
            shapeError = e.first().nativeError;
        }
        EXPECT_NE(tokenError, 0) << text;
        EXPECT_EQ(shapeError, tokenError) << text;
    }
}

} // namespace
