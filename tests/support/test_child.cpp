#include "support/test_child.h"

#include <cstring>
#include <cstdio>
#include <map>

namespace wd::test {

namespace {
std::map<std::string, ChildBody> &children()
{
    static std::map<std::string, ChildBody> registry;
    return registry;
}
} // namespace

bool registerChild(const std::string &name, ChildBody body)
{
    children()[name] = std::move(body);
    return true;
}

int runChildFromCommandLine(int argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], "--wd-child") != 0)
        return -1;
    const auto it = children().find(argv[2]);
    if (it == children().end()) {
        std::fprintf(stderr, "no test child named %s\n", argv[2]);
        return 2;
    }
    return it->second();
}

} // namespace wd::test
