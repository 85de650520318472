#include "core/session/session_state.h"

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
    s = SessionState();
}

} // namespace wd
