#pragma once

namespace wd::fiscal {

// One step of the transport dialog's load or of a handler that skips a
// failing statement: what it touched stays as it was, and the next runs.
template <class F> void passo(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace wd::fiscal
