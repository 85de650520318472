#pragma once

#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace wd::test {

// The run-time error number a call raises; 0 when it raises none.
template<class F>
long rtErrorOf(F &&f)
{
    try {
        f();
    } catch (const RtError &e) {
        return e.number();
    }
    return 0;
}

// Starts and ends each test with the program's default regional settings.
class RegionalTest : public ::testing::Test {
protected:
    void SetUp() override { RegionalSettings::current().reset(); }
    void TearDown() override { RegionalSettings::current().reset(); }
};

} // namespace wd::test
