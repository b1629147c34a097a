#pragma once
// Shared by both start-up probes: the observer script named on the command line and how its
// messages reach the harness.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace korvane::bench {

// The value after `flag` ("--bench-script PATH"), or "" when it is not given.
inline std::string flag_value(int argc, char** argv, const char* flag) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return argv[i + 1];
    return "";
}

inline std::string read_script(const std::string& path) {
    if (path.empty())
        return "";
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Prints "bench <message>" on standard output, where the harness reads it.
inline void print_bench_message(const std::string& message) {
    std::printf("bench %s\n", message.c_str());
    std::fflush(stdout);
}

} // namespace korvane::bench
