/*
 * Runs ready-made select texts through forward-only, read-only recordsets, copies the results into
 * lists of Variants, and maps module codes to the tables of their documents. firstRow and allRows
 * let a failed read throw, while firstRowIfAny wraps firstRow and turns the failure into nothing.
 * The module lookups are layered: tabelaDoModulo asks tabelaDaEntidade, which asks ladoDoModulo,
 * so a code added to one side there reaches the other two as well.
 */
#include "rules/ravo/ravo_reads.h"

#include "core/errors/information_box.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/format.h"

namespace wd::ravo_reads {

// The comparison is with exactly 1, so 2 or -1 counts as off.
bool flagOn(const Variant &v)
{
    try {
        if (v.isNull() || v.isEmpty() || v.toStringOrEmpty().trimmed().isEmpty())
            return false;
        return v.toDouble() == 1.0;
    } catch (...) {
        // A value whose conversion to a number throws is off too, so callers need no handler of
        // their own.
        return false;
    }
}

double numero(const QString &text)
{
    return rt::val(text);
}

QList<Variant> firstRow(const QString &sql, const ado::Connection &conn)
{
    QList<Variant> row;
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!rs.Eof())
        for (int i = 0; i < rs.Fields().Count(); ++i)
            row << rs(i).Value();
    rs.Close();
    return row;
}

std::optional<QList<Variant>> firstRowIfAny(const QString &sql, const ado::Connection &conn)
{
    try {
        QList<Variant> row = firstRow(sql, conn);
        // A row that exists has at least one column, so an empty list can only mean that no row
        // came back.
        if (row.isEmpty())
            return std::nullopt;
        return row;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QList<QList<Variant>> allRows(const QString &sql, const ado::Connection &conn)
{
    QList<QList<Variant>> rows;
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const int columns = rs.Fields().Count();
    while (!rs.Eof()) {
        QList<Variant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << rs(i).Value();
        rows << row;
        // The loop ends only through this step, as reading the fields does not move the recordset
        // on.
        rs.MoveNext();
    }
    rs.Close();
    return rows;
}

const ado::Connection &openOrCompany(const ado::Connection &conn)
{
    // The result is a reference, not a copy: the connection passed in must outlive it.
    return conn.State() == ado::adStateOpen ? conn : gConnEmpresa();
}

void useCompanyWhenClosed(ado::Connection &conn)
{
    if (conn.State() != ado::adStateOpen)
        conn = gConnEmpresa();
}

QString ladoDoModulo(const QString &modulo)
{
    if (modulo == QLatin1String("CL") || modulo == QLatin1String("FC"))
        return QStringLiteral("C");
    if (modulo == QLatin1String("FO") || modulo == QLatin1String("FF"))
        return QStringLiteral("F");
    return {};
}

QString tabelaDaEntidade(const QString &modulo)
{
    const QString lado = ladoDoModulo(modulo);
    if (lado.isEmpty())
        return {};
    return lado == QLatin1String("C") ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
}

QString tabelaDoModulo(const QString &modulo)
{
    if (const QString tabela = tabelaDaEntidade(modulo); !tabela.isEmpty())
        return tabela;
    if (modulo == QLatin1String("ST"))
        return QStringLiteral("MovProduto");
    if (modulo == QLatin1String("BA"))
        return QStringLiteral("MovBanco");
    if (modulo == QLatin1String("CA"))
        return QStringLiteral("MovCaixa");
    return {};
}

void informaCentrado(const QString &texto, const QString &caption, bool blnCursorNo_cmdFocus)
{
    InformationRequest pedido;
    pedido.strMensagem = texto;
    pedido.strAlinhamentoTexto_E_C_D = QStringLiteral("C");
    pedido.strCaptionForm = caption;
    pedido.strFonte = QStringLiteral("MS Sans Serif");
    pedido.intTamanhoFonte = 10;
    pedido.blnFonteBold = false;
    pedido.blnCursorNo_cmdFocus = blnCursorNo_cmdFocus;
    showInformation(pedido);
}

} // namespace wd::ravo_reads
