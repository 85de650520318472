#pragma once

namespace wd::records {

// One step of a record window's handler: a step that fails leaves what it
// touched as it was, and the next step runs (the forms' rule of skipping a
// failing statement).
template <class F> void passo(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace wd::records
