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
}

} // namespace wd
