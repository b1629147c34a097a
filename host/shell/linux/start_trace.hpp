#pragma once
// Where the time of a start goes: with KORVANE_START_TRACE set, each step prints
// "start-trace STEP EPOCH_MS" on standard error. Wall-clock time, so the steps line up with the
// page's own clock (performance.timeOrigin) and with the moment the program was started.

#include <cstdio>
#include <glib.h>

namespace korvane {

inline bool start_trace_on() {
    static const bool on = g_getenv("KORVANE_START_TRACE") != nullptr;
    return on;
}

// `detail` (a request path) is joined to the step's name.
inline void start_trace(const char* step, const char* detail = "") {
    if (start_trace_on())
        std::fprintf(stderr, "start-trace %s%s %.3f\n", step, detail,
                     static_cast<double>(g_get_real_time()) / 1000.0);
}

} // namespace korvane
