#pragma once

#include <QString>

#include <vector>

namespace wd::db::tsql {

// One token of a T-SQL text. Names keep their spelling (brackets and quotes
// removed); strings hold their value (doubled apostrophes undone).
struct Token {
    enum class Kind {
        Name,        // plain identifier or keyword: Select, dbo, #temp
        QuotedName,  // [name] or "name": never a keyword
        String,      // 'text'
        NString,     // N'text'
        Binary,      // 0x1F: text holds the hex digits only
        Number,      // 12, 12.5, 1e3
        Variable,    // @name
        SysVariable, // @@IDENTITY
        Parameter,   // ?
        Symbol,      // ( ) , . ; = <> != < > <= >= + - * / % & | ^ ~
        Money,       // $12.50, $-2: text holds the number without the $ (empty: $ alone)
        End
    };
    Kind kind = Kind::End;
    QString text;
    int pos = 0; // offset in the source text

    bool isKeyword(const char *keyword) const
    {
        return kind == Kind::Name && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return kind == Kind::Symbol && text == QLatin1String(symbol);
    }
    bool isName() const { return kind == Kind::Name || kind == Kind::QuotedName; }
};

// Splits a text into tokens, ending with one End token. An unterminated
// string, bracket or comment throws DbError 105 (unclosed quotation mark).
std::vector<Token> tokenize(const QString &text);

// Where the next token of a text lies, found without making its text: what
// tokenize reads, for a reader that needs the text of few tokens.
struct TokenSpan {
    Token::Kind kind = Token::Kind::End;
    int pos = 0;        // where the token starts
    int valueBegin = 0; // its text (a delimited one's without the marks)
    int valueEnd = 0;
    bool escaped = false; // a delimited text holding a doubled closing mark
    const QString *symbol = nullptr; // a symbol's shared text
};
// The token from `i` on (past it after); false at the end of the text. Fails
// as tokenize does.
bool nextTokenSpan(const QString &text, int &i, TokenSpan &span);
// The token a span stands for, its text as tokenize gives it.
Token tokenAt(const QString &text, const TokenSpan &span);
// The End token that closes the tokens of `text`.
Token endToken(const QString &text);

} // namespace wd::db::tsql
