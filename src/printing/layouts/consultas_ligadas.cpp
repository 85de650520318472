#include "printing/layouts/consultas_ligadas.h"

#include "platform/db/ado/command.h"

#include <algorithm>

namespace wd::printing::layouts {

namespace consultas_ligadas_cpp {

ado::Command comando(const ado::Connection &conn, const QString &sql, const ValoresLigados &valores)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const Variant &v : valores) {
        if (v.type() == Variant::Type::Currency) {
            cmd.Parameters().Append(cmd.CreateParameter({}, ado::adCurrency, ado::adParamInput, 0, v));
        } else {
            const QString texto = v.toStringOrEmpty();
            cmd.Parameters().Append(cmd.CreateParameter({}, ado::adVarWChar, ado::adParamInput,
                                                        std::max<long>(1, long(texto.size())), Variant(texto)));
        }
    }
    return cmd;
}

} // namespace consultas_ligadas_cpp

ado::Recordset abreLigado(const ado::Connection &conn, const QString &sql, const ValoresLigados &valores)
{
    return consultas_ligadas_cpp::comando(conn, sql, valores).Execute();
}

long executaLigado(const ado::Connection &conn, const QString &sql, const ValoresLigados &valores)
{
    long afectados = 0;
    consultas_ligadas_cpp::comando(conn, sql, valores).Execute(&afectados, ado::adExecuteNoRecords);
    return afectados;
}

} // namespace wd::printing::layouts
