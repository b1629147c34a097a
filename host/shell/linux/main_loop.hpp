#pragma once
// Hands work from any thread to the GLib main loop.

#include <functional>

namespace korvane {

// Runs `work` once on the main loop's thread, soon. Safe to call from any thread.
void run_on_main_loop(std::function<void()> work);

} // namespace korvane
