#include "host/core/worker_pool.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Shutting down with a long queue behind jobs that are still running: every queued job runs,
// shutdown returns only after every thread has ended, and a job offered later is refused and
// destroyed without running.
TEST(WorkerPool, ShutdownRunsWhatIsQueuedJoinsEveryThreadAndRefusesMore) {
    constexpr int kJobs = 200;
    constexpr unsigned kThreads = 3;
    std::atomic<int> ran{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Each job holds a thread-local marker; a thread that has ended has destroyed its own.
    auto alive = std::make_shared<std::atomic<int>>(0);

    WorkerPool pool(kThreads);
    for (unsigned i = 0; i < kThreads; ++i)
        ASSERT_EQ(pool.post([&, released] { released.wait(); }), Accepted::Yes);
    for (int i = 0; i < kJobs; ++i) {
        ASSERT_EQ(pool.post([&, alive] {
            struct Marker {
                explicit Marker(std::shared_ptr<std::atomic<int>> count) : count(std::move(count)) {
                    ++*this->count;
                }
                ~Marker() { --*count; }
                std::shared_ptr<std::atomic<int>> count;
            };
            thread_local Marker marker(alive);
            ++ran;
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }),
                  Accepted::Yes);
    }
    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        release.set_value();
    });
    pool.shutdown(); // waits for the held jobs and the whole queue
    releaser.join();
    EXPECT_EQ(ran.load(), kJobs);
    EXPECT_EQ(alive->load(), 0) << "a worker thread was still alive after shutdown returned";
    EXPECT_LE(threads.size(), kThreads);
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));

    // Refused: the job never runs and what it holds is released on the calling thread.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool late_ran = false;
    EXPECT_EQ(pool.post([held = std::move(held), &late_ran] { late_ran = true; }), Accepted::No);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(late_ran);
    pool.shutdown(); // a second call returns at once
}

} // namespace
} // namespace korvane
