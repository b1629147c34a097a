#pragma once
// Hands work from any thread to the GLib main loop.

#include "host/core/worker_pool.hpp"

#include <functional>
#include <utility>

namespace korvane {

// Runs `work` once on the main loop's thread, soon: on a later turn of the loop, even when called
// from the main thread itself. Safe to call from any thread.
void run_on_main_loop(std::function<void()> work);

// Runs `work` on one of `pool`'s threads, then `done` with its result on the main loop. `done`
// is moved along with the result, so it and everything it holds (replies of the web view, which
// belong to the main thread) are also destroyed on the main loop's thread, never on a worker.
template <typename T>
void run_in_background(WorkerPool& pool, std::function<T()> work,
                       std::function<void(const T&)> done) {
    pool.post([work = std::move(work), done = std::move(done)]() mutable {
        T result = work();
        run_on_main_loop([done = std::move(done), result = std::move(result)]() { done(result); });
    });
}

} // namespace korvane
