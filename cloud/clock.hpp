#pragma once
// The service's notion of now, in whole seconds since 1970. Tests replace it to step past code
// expiry, rate-limit windows and day boundaries without waiting.

#include <chrono>
#include <cstdint>
#include <functional>

namespace korvane::cloud {

using Clock = std::function<std::int64_t()>;

inline Clock system_clock_seconds() {
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

} // namespace korvane::cloud
