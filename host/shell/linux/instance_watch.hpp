#pragma once
// Answers later starts of the program on the main loop: each one asks the running program to
// bring its window to the front.

#include "host/app/single_instance.hpp"

#include <functional>

namespace korvane {

// Watches `primary`'s socket on the default main context and calls `show` on the main thread
// for each later start. The watch ends with stop_watching_instance or when the loop stops.
void watch_instance_requests(PrimaryInstance& primary, std::function<void()> show);
void stop_watching_instance();

} // namespace korvane
