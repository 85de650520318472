/*
 * Decides from its tokens, without running it, whether a SQL text is exactly one SELECT.
 * recusaConsultaLayout tokenizes the text, drops closing semicolons, and scans for a second
 * statement, returning the reason for a refusal. exigeConsultaUnica turns that reason into an
 * RtError, so it has to be called before the query is opened.
 */
#include "printing/layouts/consulta_unica.h"

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_lexer.h"
#include "platform/runtime/rt_error.h"

#include <array>

namespace wd::printing::layouts {

namespace consulta_unica_cpp {

using db::tsql::Token;

// Reserved words that begin a statement of their own and have no place in a
// query (T-SQL needs no ";" between statements).
constexpr std::array kInstrucoes{"INSERT",  "UPDATE",  "DELETE",   "MERGE",     "DROP",   "CREATE", "ALTER",
                                 "TRUNCATE", "EXEC",   "EXECUTE",  "DECLARE",   "SET",    "USE",    "BEGIN",
                                 "COMMIT",  "ROLLBACK", "SAVE",    "GRANT",     "REVOKE", "DENY",   "BACKUP",
                                 "RESTORE", "DBCC",    "KILL",     "SHUTDOWN",  "WAITFOR", "BULK",  "IF",
                                 "WHILE",   "RETURN",  "GOTO",     "PRINT",     "RAISERROR", "THROW", "RECONFIGURE",
                                 "CHECKPOINT", "OPENROWSET", "OPENDATASOURCE", "OPENQUERY", "INTO"};

// INTO is in the list although it begins no statement, because SELECT ... INTO creates a table.
// The scan asks this at every bracket depth.
bool instrucao(const Token &t)
{
    for (const char *k : kInstrucoes) {
        if (t.isKeyword(k))
            return true;
    }
    return false;
}

// Words after which SELECT goes on the same query.
bool continuaConsulta(const Token &anterior)
{
    return anterior.isKeyword("UNION") || anterior.isKeyword("ALL") || anterior.isKeyword("EXCEPT")
           || anterior.isKeyword("INTERSECT") || anterior.isSymbol("(");
}

QString motivo(const QString &detalhe)
{
    return QStringLiteral("A consulta do documento de impressão não é uma só instrução SELECT (%1): não é executada.")
        .arg(detalhe);
}

} // namespace consulta_unica_cpp

std::optional<QString> recusaConsultaLayout(const QString &sql)
{
    using namespace consulta_unica_cpp;
    std::vector<Token> tokens;
    try {
        tokens = db::tsql::tokenize(sql);
    } catch (const db::DbError &e) {
        // A text the tokenizer cannot read is refused too, with the tokenizer's own description.
        return motivo(e.first().description);
    }
    // The End token closes the list.
    qsizetype fim = qsizetype(tokens.size()) - 1;
    // For "SELECT 1;;" fim goes from 4 to 2, so closing semicolons are no reason to refuse.
    while (fim > 0 && tokens[size_t(fim - 1)].isSymbol(";"))
        --fim;
    // fim is 0 for an empty text or one of semicolons only. A query that opens with WITH or a
    // bracket is refused here as well.
    if (fim == 0 || !tokens.front().isKeyword("SELECT"))
        return motivo(QStringLiteral("não começa por SELECT"));
    // Bracket depth separates subqueries from a second statement: "SELECT a FROM t SELECT b FROM
    // u" is refused, while the same with UNION ALL between them passes.
    int nivel = 0;
    for (qsizetype i = 1; i < fim; ++i) {
        const Token &t = tokens[size_t(i)];
        if (t.isSymbol("("))
            ++nivel;
        else if (t.isSymbol(")"))
            --nivel;
        else if (t.isSymbol(";"))
            return motivo(QStringLiteral("\";\" antes de \"%1\"").arg(tokens[size_t(i + 1)].text));
        else if (instrucao(t))
            return motivo(QStringLiteral("\"%1\"").arg(t.text));
        else if (t.isKeyword("SELECT") && nivel == 0 && !continuaConsulta(tokens[size_t(i - 1)]))
            return motivo(QStringLiteral("um segundo SELECT"));
    }
    return std::nullopt;
}

void exigeConsultaUnica(const QString &sql)
{
    if (const std::optional<QString> recusa = recusaConsultaLayout(sql))
        throw RtError(rterr::InvalidProcedureCall, *recusa, QStringLiteral("PrintDoc_2004"));
}

} // namespace wd::printing::layouts
