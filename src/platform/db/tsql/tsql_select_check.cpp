#include "platform/db/tsql/tsql_select_check.h"

#include "platform/db/tsql/tsql_lexer.h"

#include <algorithm>
#include <iterator>

namespace wd::db::tsql {

namespace tsql_select_check_cpp {
namespace {

// Words that begin a statement of their own.
constexpr const char *kInicios[] = {
    "SELECT",   "INSERT",  "UPDATE",     "DELETE", "MERGE",     "CREATE",   "ALTER",  "DROP",   "TRUNCATE",
    "EXEC",     "EXECUTE", "DECLARE",    "SET",    "USE",       "BEGIN",    "COMMIT", "ROLLBACK", "SAVE",
    "GRANT",    "REVOKE",  "DENY",       "BACKUP", "RESTORE",   "DBCC",     "WAITFOR", "IF",    "WHILE",
    "GOTO",     "RETURN",  "PRINT",      "RAISERROR", "THROW",  "KILL",     "SHUTDOWN", "RECONFIGURE",
    "BULK",     "OPEN",    "CLOSE",      "FETCH",  "DEALLOCATE", "CHECKPOINT", "READTEXT", "WRITETEXT",
    "UPDATETEXT", "ENABLE", "DISABLE",
};

constexpr const char *kOutrosServidores[] = {"OPENROWSET", "OPENQUERY", "OPENDATASOURCE", "INTO"};

bool umDe(const Token &t, const auto &palavras)
{
    return std::any_of(std::begin(palavras), std::end(palavras), [&](const char *p) { return t.isKeyword(p); });
}

// A SELECT that continues the query: after a set operator or inside brackets.
bool continuaAConsulta(const std::vector<Token> &tokens, size_t i)
{
    if (i == 0)
        return false;
    const Token &antes = tokens[i - 1];
    return antes.isKeyword("UNION") || antes.isKeyword("ALL") || antes.isKeyword("EXCEPT")
           || antes.isKeyword("INTERSECT");
}

} // namespace
} // namespace tsql_select_check_cpp

bool isSingleSelect(const QString &text)
{
    using namespace tsql_select_check_cpp;
    std::vector<Token> tokens;
    try {
        tokens = tokenize(text);
    } catch (...) {
        return false;
    }
    if (tokens.empty() || !tokens.front().isKeyword("SELECT"))
        return false;
    int nivel = 0;
    for (size_t i = 1; i < tokens.size() && tokens[i].kind != Token::Kind::End; ++i) {
        const Token &t = tokens[i];
        if (umDe(t, kOutrosServidores))
            return false;
        if (t.isSymbol("("))
            ++nivel;
        else if (t.isSymbol(")"))
            --nivel;
        else if (t.isSymbol(";")) {
            // Only more ";" may follow the statement's end.
            for (size_t j = i + 1; j < tokens.size() && tokens[j].kind != Token::Kind::End; ++j)
                if (!tokens[j].isSymbol(";"))
                    return false;
            return nivel == 0;
        } else if (nivel == 0 && umDe(t, kInicios) && !(t.isKeyword("SELECT") && continuaAConsulta(tokens, i)))
            return false;
    }
    return nivel == 0;
}

} // namespace wd::db::tsql
