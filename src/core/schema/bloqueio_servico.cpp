#include "core/schema/bloqueio_servico.h"

#include "core/schema/schema_helpers.h"
#include "platform/db/ado/recordset.h"

namespace wd {

void criaBloqueioServico(wd::ado::Connection &conn)
{
    const QString tabela = QStringLiteral("LockServico");
    CriaTabela(conn, tabela);
    AdicionaCampo(conn, tabela, QStringLiteral("Tmp"), QStringLiteral("smallint"));
    try {
        ado::Recordset rs = conn.Execute(QStringLiteral("Select Total=Count(*) from LockServico"));
        if (!rs.Eof() && rs(QStringLiteral("Total")).Value().toLong() == 0)
            conn.Execute(QStringLiteral("Insert Into LockServico (Tmp) Values (0)"), nullptr,
                         ado::adExecuteNoRecords);
    } catch (const std::exception &) {
        // Like the other objects of the upgrade: what cannot be made now is
        // made at the next load of the main window.
    }
}

} // namespace wd
