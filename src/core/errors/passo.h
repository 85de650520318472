#pragma once

namespace wd {

// One step of a form's load or handler, or of a run, that the forms skip when
// it fails: what it touched stays as it was, and the next step runs.
template <class F> void passo(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace wd
