/*
 * Supplies the shared Pontos object and the points writers' transaction guard, which joins a
 * transaction already open on its connection or else begins one and rolls it back on destruction
 * unless commit() ran.
 */
#include "loyalty/points/pontos.h"

#include "core/session/session_state.h"
#include "loyalty/points/pontos_internos.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/control_clock.h"

namespace wd::loyalty {

Pontos &gPontos()
{
    static Pontos pontos;
    return pontos;
}

bool emRestaurante()
{
    return gRavo().emPrograma(gRavo().programasIrmaos().restaurante, Qt::CaseInsensitive);
}

namespace internos {

QString hojePData()
{
    return ui::controlsToday().toString(QStringLiteral("yyyy-MM-dd"));
}

TransaccaoPontos::TransaccaoPontos(ado::Connection &conn) : m_conn(conn)
{
    if (m_conn.inTransaction())
        return;
    if (m_conn == gConnEmpresa()) {
        if (!gEmTransaccao())
            m_empresa.emplace(m_conn);
        return;
    }
    m_conn.BeginTrans();
    m_outra = true;
}

TransaccaoPontos::~TransaccaoPontos()
{
    if (!m_outra)
        return; // the company connection's own is TransaccaoEmpresa's to roll back
    // An exception that left a destructor would end the program.
    try {
        m_conn.RollbackTrans();
    } catch (...) {
    }
}

void TransaccaoPontos::commit()
{
    if (m_empresa) {
        m_empresa->commit();
        m_empresa.reset();
    } else if (m_outra) {
        m_conn.CommitTrans();
        // Cleared only after CommitTrans returns, so when it throws the destructor still tries the
        // rollback.
        m_outra = false;
    }
}

} // namespace internos

} // namespace wd::loyalty
