#pragma once

#include <functional>
#include <string>

// Code that a test runs in a second process of the same test program: the
// test starts QCoreApplication::applicationFilePath() with the arguments
// {"--wd-child", "<name>"}, and the shared main runs the child's body instead
// of the tests. Its exit code is the body's return value.
namespace wd::test {

using ChildBody = std::function<int()>;
bool registerChild(const std::string &name, ChildBody body);
// Runs the child named on the command line; -1 when the line names none.
int runChildFromCommandLine(int argc, char **argv);

} // namespace wd::test

#define WD_TEST_CHILD(name)                                                                     \
    static int wdTestChild_##name();                                                            \
    [[maybe_unused]] static const bool wdTestChildRegistered_##name =                           \
        ::wd::test::registerChild(#name, &wdTestChild_##name);                                  \
    static int wdTestChild_##name()
