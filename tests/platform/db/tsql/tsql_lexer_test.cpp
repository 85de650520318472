// The tokens of a text, written out by hand: blanks of every kind, names of
// any letters, every symbol, delimited texts with doubled marks.

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_lexer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using wd::db::tsql::Token;

// "kind:text" of each token before the end, kinds as letters: n name, q quoted
// name, s text, N N-text, x binary, d number, v variable, V system variable,
// p parameter, y symbol, m money.
QString tokensOf(const QString &text)
{
    static const char kinds[] = "nqsNxdvVpym";
    QStringList out;
    for (const Token &t : wd::db::tsql::tokenize(text))
        if (t.kind != Token::Kind::End)
            out << QString(QLatin1Char(kinds[int(t.kind)])) + QLatin1Char(':') + t.text;
    return out.join(QLatin1Char(' '));
}

TEST(TsqlLexer, TokensOfTexts)
{
    const struct {
        QString text;
        QString tokens;
    } cases[] = {
        {QStringLiteral("select\ta\nfrom\rT\vwhere\fb=1"), QString::fromUtf8("n:select n:a n:from n:T n:where n:b y:= d:1")},
        {QStringLiteral("a\u00a0b\u2003c\u0085d"), QString::fromUtf8("n:a n:b n:c n:d")},
        {QStringLiteral("_x #t ##g a$b@c Nome2"), QString::fromUtf8("n:_x n:#t n:##g n:a$b@c n:Nome2")},
        {QStringLiteral("Descrição Ωmega ção1"), QString::fromUtf8("n:Descrição n:Ωmega n:ção1")},
        {QStringLiteral("12 3.25 .5 7. 1e5 2E-3 0x1f"), QString::fromUtf8("d:12 d:3.25 d:.5 d:7. d:1e5 d:2E-3 x:1f")},
        {QStringLiteral("$1.50 $-2 -$3 $+.5 $1,000 $1e3 $ $x"),
         QString::fromUtf8("m:1.50 m:-2 y:- m:3 m:+.5 m:1 y:, d:000 m:1 n:e3 m: m: n:x")},
        {QStringLiteral("a<>b!=c<=d>=e!<f!>g<h>i"),
         QString::fromUtf8("n:a y:<> n:b y:!= n:c y:<= n:d y:>= n:e y:!< n:f y:!> n:g y:< n:h y:> n:i")},
        {QStringLiteral("(),.;=+-*/%&|^~"), QString::fromUtf8("y:( y:) y:, y:. y:; y:= y:+ y:- y:* y:/ y:% y:& y:| y:^ y:~")},
        {QStringLiteral("'it''s' N'ção' '' 'a''''b' 'x'"), QString::fromUtf8("s:it's N:ção s: s:a''b s:x")},
        {QStringLiteral("[a]]b ] \"c\"\"d\" [e]"), QString::fromUtf8("q:a]b q:c\"d q:e")},
        {QStringLiteral("@x @@IDENTITY ? -- 'no'\n/* 'nor' /* this */ */ 'yes'"), QString::fromUtf8("v:@x V:@@IDENTITY p:? s:yes")},
        {QStringLiteral("'") + QStringLiteral("long, ").repeated(200) + QStringLiteral("''end'"),
         QStringLiteral("s:") + QStringLiteral("long, ").repeated(200) + QStringLiteral("'end")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        EXPECT_EQ(tokensOf(c.text), c.tokens);
    }
}

TEST(TsqlLexer, UnclosedTextsAndUnknownSymbolsFail)
{
    const struct {
        const char *text;
        long error;
    } cases[] = {{"select 'open", 105}, {"select 'a''", 105}, {"select [open", 105}, {"select \"open", 105},
                 {"select a /* open", 113}, {"select a ! b", 102}, {"select a ` b", 102}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        long error = 0;
        try {
            wd::db::tsql::tokenize(QString::fromUtf8(c.text));
        } catch (const wd::db::DbError &e) {
            error = e.first().nativeError;
        }
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
