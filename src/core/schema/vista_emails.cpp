#include "core/schema/vista_emails.h"

#include "platform/db/ado/recordset.h"
#include "platform/runtime/rt_error.h"

namespace wd {

bool criaVistaEmails(const ado::Connection &conn)
{
    try {
        ado::Connection c = conn;
        c.Execute(QStringLiteral(
                      "CREATE VIEW TEMP_Emails AS Select Clientes.NumRegisto, Clientes.Descricao as "
                      "Entidade,Clientes.Email as EMail from Clientes where Clientes.Email<>'' Union All Select "
                      "Fornece.NumRegisto,Fornece.Descricao as Entidade,Fornece.Email as EMail from Fornece where "
                      "Fornece.Email<>''"),
                  nullptr, ado::adExecuteNoRecords);
        return true;
    } catch (const RtError &) {
        return false;
    }
}

} // namespace wd
