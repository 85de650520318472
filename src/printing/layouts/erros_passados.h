#pragma once

// The sections of a layout run with errors skipped: a step that fails is
// passed over and the next one runs, nothing is reported.

#include <exception>
#include <utility>

namespace wd::printing::layouts {

// Runs one step; true when it ran to its end.
template <class Passo> bool passaErro(Passo &&passo)
{
    try {
        std::forward<Passo>(passo)();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace wd::printing::layouts
