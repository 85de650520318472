/*
 * Runs SQL text with its values passed separately through comandoComValores, either returning the
 * rows or only counting those affected; errors are not caught here.
 */
#include "printing/layouts/consultas_ligadas.h"

#include "core/sql/comando_valores.h"

namespace wd::printing::layouts {

ado::Recordset abreLigado(const ado::Connection &conn, const QString &sql, const ValoresLigados &valores)
{
    return comandoComValores(conn, sql, valores).Execute();
}

long executaLigado(const ado::Connection &conn, const QString &sql, const ValoresLigados &valores)
{
    long afectados = 0;
    comandoComValores(conn, sql, valores).Execute(&afectados, ado::adExecuteNoRecords);
    return afectados;
}

} // namespace wd::printing::layouts
