#pragma once
// Halves of tests that must run in a fresh process (GLib reads HOME once, libsecret picks its
// bus once per process). A parent test starts this test program again with kTestChildVariable
// set to a registered name; the program's main then runs that half alone instead of the tests.

#include <map>
#include <string>

namespace korvane::test_support {

inline constexpr const char* kTestChildVariable = "KORVANE_TEST_CHILD";

using TestChildMain = int (*)();

inline std::map<std::string, TestChildMain>& test_children() {
    static std::map<std::string, TestChildMain> children;
    return children;
}

// For a namespace-scope `const bool registered = register_test_child(...)`.
inline bool register_test_child(const std::string& name, TestChildMain child) {
    test_children().emplace(name, child);
    return true;
}

} // namespace korvane::test_support
