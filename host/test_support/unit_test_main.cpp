// The unit tests' entry: a test half started in a fresh process runs alone; otherwise the tests.

#include "host/test_support/test_child.hpp"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    using korvane::test_support::kTestChildVariable;
    using korvane::test_support::test_children;
    if (const char* name = std::getenv(kTestChildVariable)) {
        auto found = test_children().find(name);
        if (found == test_children().end()) {
            std::fprintf(stderr, "no test child named %s\n", name);
            return 2;
        }
        return found->second();
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
