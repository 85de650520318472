#pragma once

namespace wd::service {

// One step of a form's opening or load: a failure leaves what it touched as it
// was, and the next step runs.
template <class F> void passo(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace wd::service
