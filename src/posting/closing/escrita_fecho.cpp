/*
 * Guards the writes of a closing at both ends: the transaction check before them and the quiet
 * closing of recordsets after them.
 */
#include "posting/closing/escrita_fecho.h"

#include "core/session/session_state.h"

namespace wd::posting::fecho {

QString semTransaccaoAberta()
{
    return QStringLiteral("Não foi possível gravar o documento.\r\n"
                          "A gravação tem de decorrer dentro de uma transacção aberta na ligação à base de dados.");
}

bool TransaccaoAberta(const ado::Connection &conn)
{
    if (conn.State() == ado::adStateOpen && conn.inTransaction())
        return true;
    gUltimaMensagemErro() = semTransaccaoAberta();
    return false;
}

void FechaSemErro(ado::Recordset &rs) noexcept
{
    if (rs.State() != ado::adStateOpen)
        return;
    try {
        // ADO refuses to close a recordset while an edit is pending, so the edit is dropped first.
        if (rs.EditMode() != ado::adEditNone)
            rs.CancelUpdate();
        rs.Close();
    } catch (const std::exception &) {
    }
}

} // namespace wd::posting::fecho
