/*
 * Supplies the reads shared by the two receipt fills. LigacaoLateral opens a connection for the
 * length of a fill and its le returns recordsets on it, from which the leTexto, leValor and leData
 * helpers copy single columns.
 */
#include "printing/jobs/receipt_fill.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "printing/device/step_errors.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

namespace wd::printing::receipt_fill {

QString ladoDoTipo(const QString &strTipo)
{
    // Stays empty when the type has no row in TabTipoMov or its Modulo is null; ladoDoModulo then
    // decides from the empty text.
    QString modulo;
    runStep([&] {
        ado::Recordset rs = gConnEmpresa().Execute(QStringLiteral("Select Modulo from TabTipoMov With (NoLock) where Codigo=")
                                                   + db::sqlQuote(strTipo));
        leTexto(rs, QStringLiteral("Modulo"), modulo);
    });
    return ravo_reads::ladoDoModulo(modulo);
}

LigacaoLateral::LigacaoLateral()
{
    runStep([&] { gRavo().Abre_Connexao_Local(m_conn, 120, 60, false, true); });
}

LigacaoLateral::~LigacaoLateral()
{
    // The close is wrapped because an exception must not leave a destructor.
    ignoringErrors([&] { gRavo().Fecha_Conneccao(m_conn); });
}

ado::Recordset LigacaoLateral::le(const QString &sql)
{
    ado::Recordset rs;
    rs.Open(sql, m_conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    return rs;
}

namespace receipt_fill_cpp {

bool temValor(const ado::Recordset &rs, const QString &coluna)
{
    // The order matters: a column may be read only once the recordset is known to be open and on a
    // row.
    return rs.State() != 0 && !rs.Eof() && !rs(coluna).Value().isNull();
}

} // namespace receipt_fill_cpp

using receipt_fill_cpp::temValor;

void leTexto(const ado::Recordset &rs, const QString &coluna, QString &valor)
{
    if (temValor(rs, coluna))
        valor = rs(coluna).Value().toString();
}

void leValor(const ado::Recordset &rs, const QString &coluna, Currency &valor)
{
    if (temValor(rs, coluna))
        valor = rs(coluna).Value().toCurrency();
}

void leData(const ado::Recordset &rs, const QString &coluna, QString &valor)
{
    if (temValor(rs, coluna))
        valor = gEDiv().PData(gEDiv().GData(rs(coluna).Value().toString()));
}

QString condicaoLinhas(const QString &strTipo, const QString &strNumero, const QString &strAno, const QString &prefixo)
{
    // The prefix goes before each of the three columns, so "LinRec." gives LinRec.tiporec,
    // LinRec.numrec and LinRec.anorec for queries that join tables.
    return prefixo + QStringLiteral("tiporec=") + db::sqlQuote(strTipo) + QStringLiteral(" and ") + prefixo
           + QStringLiteral("numrec= ") + db::sqlQuote(strNumero) + QStringLiteral(" and ") + prefixo
           + QStringLiteral("anorec= ") + db::sqlQuote(strAno);
}

} // namespace wd::printing::receipt_fill
