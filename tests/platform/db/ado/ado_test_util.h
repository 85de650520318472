#pragma once

// rtErrorOf (the number a call raises) and QString printing come from the
// run time's test helpers.
#include "platform/runtime/rt_test_util.h"

#include "platform/runtime/rt_error.h"

#include <optional>
#include <utility>

namespace wd::test {

// The whole RtError a call raises (number, description, source), or nullopt.
template <typename F>
std::optional<wd::RtError> raisedError(F &&call)
{
    try {
        std::forward<F>(call)();
    } catch (const wd::RtError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace wd::test
