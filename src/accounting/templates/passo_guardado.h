#pragma once

#include <exception>

namespace wd::accounting {

// One step of the reflection's loading, passes or building: a step that fails
// is skipped and the work goes on with the next.
template <class F> void passoGuardado(F &&passo)
{
    try {
        passo();
    } catch (const std::exception &) {
        // skipped: the next step runs
    }
}

} // namespace wd::accounting
