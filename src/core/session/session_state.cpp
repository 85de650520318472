#include "core/session/session_state.h"

#include "platform/db/ado/session_pool.h"

namespace wd {

SessionState &sessionState()
{
    static SessionState state;
    return state;
}

void resetSessionState()
{
    SessionState &s = sessionState();
    for (ado::Connection *c : {&s.connEmpresa, &s.connEmpresa2, &s.connEmpresa3, &s.connEmpresa4}) {
        try {
            if (c->State() == ado::adStateOpen)
                c->Close();
        } catch (...) {
        }
    }
    ado::SessionPool::instance().clear();
    s = SessionState();
}

void fechaLigacoesEmpresa()
{
    SessionState &s = sessionState();
    for (ado::Connection *c : {&s.connEmpresa, &s.connEmpresa3, &s.connEmpresa2, &s.connEmpresa4}) {
        try {
            if (c->State() == ado::adStateOpen)
                c->Close();
        } catch (...) {
        }
        *c = ado::Connection();
    }
    // The sessions kept for sibling databases belong to this session's company.
    ado::SessionPool::instance().clear();
}

} // namespace wd
