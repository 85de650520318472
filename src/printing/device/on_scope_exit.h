#pragma once

#include <utility>

namespace wd::printing {

// Runs its step when the scope ends, however it ends: what a member changed
// on the control for its own print is put back.
template <class Step> class OnScopeExit {
public:
    explicit OnScopeExit(Step step) : m_step(std::move(step)) {}
    ~OnScopeExit() { m_step(); }
    OnScopeExit(const OnScopeExit &) = delete;
    OnScopeExit &operator=(const OnScopeExit &) = delete;

private:
    Step m_step;
};

} // namespace wd::printing
