#pragma once

#include "platform/runtime/variant.h"

#include <string>

namespace wd::test {

// A Variant as a failure message shows it.
inline std::string describeVariant(const wd::Variant &v)
{
    if (v.isNull())
        return "Null";
    if (v.isEmpty())
        return "Empty";
    return "type " + std::to_string(v.varType()) + " " + v.toString().toStdString();
}

} // namespace wd::test
