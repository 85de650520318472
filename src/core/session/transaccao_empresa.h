#pragma once

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"

namespace wd {

// A transaction on a connection, rolled back on leaving unless committed. On
// the company connection it is flagged by gEmTransaccao so that the error
// reporter can roll it back, and a transaction a report rolled back already
// is left alone; on another connection the flag is not touched. A connection
// still in its transaction when the flag was cleared is rolled back too, so
// that no lock it took is held behind a message shown afterwards.
class TransaccaoEmpresa {
public:
    explicit TransaccaoEmpresa(ado::Connection &conn) : m_conn(conn), m_daEmpresa(conn == gConnEmpresa())
    {
        m_conn.BeginTrans();
        if (m_daEmpresa)
            gEmTransaccao() = true;
    }
    ~TransaccaoEmpresa()
    {
        if (!m_aberta || (m_daEmpresa && !gEmTransaccao() && !m_conn.inTransaction()))
            return;
        try {
            m_conn.RollbackTrans();
        } catch (...) {
        }
        if (m_daEmpresa)
            gEmTransaccao() = false;
    }
    TransaccaoEmpresa(const TransaccaoEmpresa &) = delete;
    TransaccaoEmpresa &operator=(const TransaccaoEmpresa &) = delete;

    void commit()
    {
        m_conn.CommitTrans();
        m_aberta = false;
        if (m_daEmpresa)
            gEmTransaccao() = false;
    }

private:
    ado::Connection &m_conn;
    const bool m_daEmpresa;
    bool m_aberta = true;
};

} // namespace wd
