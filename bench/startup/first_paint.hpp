#pragma once
// Shared by both start-up probes: how they report the first painted frame.

#include <cstdio>
#include <ctime>

namespace korvane::bench {

// Prints "first-paint <CLOCK_MONOTONIC ns>" on standard output, where the harness reads it.
inline void report_first_paint() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-paint %lld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

} // namespace korvane::bench
