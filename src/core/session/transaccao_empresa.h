#pragma once

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"

namespace wd {

// A transaction on a company connection, flagged by gEmTransaccao so that the
// error reporter can roll it back; rolled back on leaving unless committed or
// already rolled back by a report, so that no lock it took is held behind a
// message shown afterwards. A connection still in its transaction when the
// flag was cleared (a commit that failed) is rolled back too.
class TransaccaoEmpresa {
public:
    explicit TransaccaoEmpresa(ado::Connection &conn) : m_conn(conn)
    {
        m_conn.BeginTrans();
        gEmTransaccao() = true;
    }
    ~TransaccaoEmpresa()
    {
        if (!gEmTransaccao() && !m_conn.inTransaction())
            return;
        try {
            m_conn.RollbackTrans();
        } catch (...) {
        }
        gEmTransaccao() = false;
    }
    TransaccaoEmpresa(const TransaccaoEmpresa &) = delete;
    TransaccaoEmpresa &operator=(const TransaccaoEmpresa &) = delete;

    void commit()
    {
        m_conn.CommitTrans();
        gEmTransaccao() = false;
    }

private:
    ado::Connection &m_conn;
};

} // namespace wd
