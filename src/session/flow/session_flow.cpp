#include "session/flow/session_flow.h"

namespace wd::session {

FluxoSessao &fluxoSessao()
{
    static FluxoSessao fluxo;
    return fluxo;
}

} // namespace wd::session
