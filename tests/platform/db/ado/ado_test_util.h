#pragma once

#include "platform/runtime/rt_error.h"

#include <QString>

#include <optional>
#include <utility>

namespace wd::test {

// The RtError a call raises, or nullopt when it raises none.
template <typename F>
std::optional<wd::RtError> rtErrorOf(F &&call)
{
    try {
        std::forward<F>(call)();
    } catch (const wd::RtError &e) {
        return e;
    }
    return std::nullopt;
}

template <typename F>
long rtErrorNumberOf(F &&call)
{
    const std::optional<wd::RtError> e = rtErrorOf(std::forward<F>(call));
    return e ? e->number() : 0;
}

} // namespace wd::test
