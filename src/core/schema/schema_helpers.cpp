#include "core/schema/schema_helpers.h"

#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

#include <QRegularExpression>

namespace wd {

namespace schema_helpers {
namespace {

// True when the statement returns at least one row.
bool temLinhas(wd::ado::Connection &conn, const QString &sql)
{
    try {
        wd::ado::Recordset rs = conn.Execute(sql);
        return rs.State() == wd::ado::adStateOpen && !rs.Eof();
    } catch (const std::exception &) {
        return false;
    }
}

// A column type as the program writes them: "varchar(5)", "numeric (18,0)", "text".
bool tipoSimples(const QString &tipo)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[A-Za-z]+\s*(\(\s*\d+\s*(,\s*\d+\s*)?\))?\s*$)"));
    return re.match(tipo).hasMatch();
}

// "Codigo" or "Codigo, Descricao": plain names separated by commas.
bool listaCampos(const QString &campos)
{
    const QStringList partes = campos.split(QLatin1Char(','));
    for (const QString &p : partes) {
        if (!nomeSimples(p.trimmed()))
            return false;
    }
    return !partes.isEmpty();
}

// Digits only, without leading zeros ("" stays "").
QString semZeros(const QString &digitos)
{
    int i = 0;
    while (i < digitos.size() - 1 && digitos.at(i) == QLatin1Char('0'))
        ++i;
    return digitos.mid(i);
}

bool soDigitos(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Compares two digit texts without leading zeros as numbers.
bool menor(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// A digit text plus one, exact at any length.
QString maisUm(const QString &digitos)
{
    QString r = digitos;
    for (int i = int(r.size()) - 1; i >= 0; --i) {
        if (r.at(i) != QLatin1Char('9')) {
            r[i] = QChar(r.at(i).unicode() + 1);
            return r;
        }
        r[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + r;
}

} // namespace
} // namespace schema_helpers

bool nomeSimples(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    return re.match(nome).hasMatch();
}

bool ExecutaInstrucao(wd::ado::Connection &conn, const QString &sql)
{
    try {
        conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
        return true;
    } catch (...) {
        return false;
    }
}

bool CriaTabela(wd::ado::Connection &conn, const QString &tabela)
{
    if (!nomeSimples(tabela))
        return false;
    return ExecutaInstrucao(conn, QStringLiteral(" create table ") + tabela
                                      + QStringLiteral(" ( NumRegisto numeric (18,0) identity (1,1) not null )"));
}

bool AdicionaCampo(wd::ado::Connection &conn, const QString &tabela, const QString &campo, const QString &tipo)
{
    if (!nomeSimples(tabela) || !nomeSimples(campo) || !schema_helpers::tipoSimples(tipo))
        return false;
    return ExecutaInstrucao(conn, QStringLiteral(" alter table ") + tabela + QStringLiteral(" add ") + campo
                                      + QLatin1Char(' ') + tipo);
}

bool CriaIndice(wd::ado::Connection &conn, const QString &indice, const QString &tabela, const QString &campos,
                bool unico)
{
    if (!nomeSimples(indice) || !nomeSimples(tabela) || !schema_helpers::listaCampos(campos))
        return false;
    const QString sql = (unico ? QStringLiteral("CREATE UNIQUE INDEX [") : QStringLiteral("CREATE INDEX [")) + indice
                        + QStringLiteral("] on [dbo].[") + tabela + QStringLiteral("] ( ") + campos
                        + QStringLiteral(" ) ON [PRIMARY]");
    return ExecutaInstrucao(conn, sql);
}

bool ExisteCampo(wd::ado::Connection &conn, const QString &tabela, const QString &campo)
{
    // By name: the column is sp_columns' fourth parameter, not its second.
    return schema_helpers::temLinhas(conn, QStringLiteral("sp_columns @table_name = ") + wd::db::sqlQuote(tabela)
                                               + QStringLiteral(", @column_name = ") + wd::db::sqlQuote(campo));
}

bool ExisteTabela(wd::ado::Connection &conn, const QString &tabela)
{
    return schema_helpers::temLinhas(conn, QStringLiteral("sp_tables @table_name = ") + wd::db::sqlQuote(tabela));
}

QString ProximoCodigoNumerico(wd::ado::Connection &conn, const QString &campo, const QString &tabela,
                              const QString &condicaoExtra)
{
    const QString um = QStringLiteral("1");
    if (!nomeSimples(campo) || !nomeSimples(tabela))
        return um;
    QString maior;
    try {
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select ") + campo + QStringLiteral(" from ") + tabela
                    + QStringLiteral(" With (NoLock) where IsNumeric(") + campo + QStringLiteral(")=1 ") + condicaoExtra,
                conn, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        while (!rs.Eof()) {
            const QString codigo = rs.Fields(0).Value().toStringOrEmpty().trimmed();
            // Only codes of digits count: "1e3", "2.5" or "-4" pass the server's test but are no codes.
            if (schema_helpers::soDigitos(codigo)) {
                const QString n = schema_helpers::semZeros(codigo);
                if (maior.isEmpty() || schema_helpers::menor(maior, n))
                    maior = n;
            }
            rs.MoveNext();
        }
    } catch (const std::exception &) {
        return um;
    }
    return maior.isEmpty() ? um : schema_helpers::maisUm(maior);
}

QString ProximoCodigoNumerico(const QString &campo, const QString &tabela, const QString &condicaoExtra)
{
    return ProximoCodigoNumerico(wd::gConnEmpresa(), campo, tabela, condicaoExtra);
}

} // namespace wd
