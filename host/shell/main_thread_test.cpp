#include "host/shell/main_thread.hpp"
#include "host/test_support/fake_main_thread.hpp"
#include "host/test_support/thread_bound.hpp"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

using test_support::FakeMainThread;
using test_support::ThreadBound;

TEST(QueuedMainThread, WorkPostedOnTheMainThreadWaitsForALaterTurnAndRunsInOrder) {
    FakeMainThread main_thread;
    std::vector<std::string> log;
    main_thread.post([&] {
        log.push_back("first");
        // Posted from work that is running: not now, and not in this turn either.
        main_thread.post([&] { log.push_back("posted by first"); });
        log.push_back("first ends");
    });
    main_thread.post([&] { log.push_back("second"); });
    EXPECT_TRUE(log.empty()); // post never runs the work itself
    EXPECT_EQ(main_thread.wakes_total(), 1);

    EXPECT_EQ(main_thread.run_pending(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first ends", "second"}));
    EXPECT_EQ(main_thread.wakes_total(), 2);
    EXPECT_EQ(main_thread.run_pending(), 1u);
    EXPECT_EQ(log.back(), "posted by first");
    EXPECT_EQ(main_thread.run_pending(), 0u);
}

TEST(QueuedMainThread, ClosedItRunsNothingAndDestroysLateWorkOnTheMainThread) {
    FakeMainThread main_thread;
    std::mutex mutex;
    std::vector<std::thread::id> ended;
    bool ran = false;
    main_thread.post([&ran, held = std::make_shared<ThreadBound>(mutex, ended)] { ran = true; });
    main_thread.close();
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(ended.size(), 1u); // dropped at the close, on this (the main) thread
        EXPECT_EQ(ended[0], std::this_thread::get_id());
    }

    // A worker that answers after the close: its work waits, unrun, for the main thread.
    std::thread worker([&] {
        main_thread.post(
            [&ran, held = std::make_shared<ThreadBound>(mutex, ended)] { ran = true; });
    });
    worker.join();
    EXPECT_EQ(main_thread.run_pending(), 0u);
    main_thread.close();
    EXPECT_FALSE(ran);
    std::lock_guard lock(mutex);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1], std::this_thread::get_id());
}

TEST(QueuedMainThread, WorkThatClosesTheQueueStopsTheRestOfItsTurn) {
    FakeMainThread main_thread;
    std::vector<int> ran;
    main_thread.post([&] { ran.push_back(1); });
    main_thread.post([&] {
        ran.push_back(2);
        main_thread.close(); // the window went away while answers were queued
    });
    main_thread.post([&] { ran.push_back(3); });
    EXPECT_EQ(main_thread.run_pending(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// A background job still running when closing begins: the program stops answering, the pool
// is drained, and the job's reply never runs; what the reply held ends on the main thread.
TEST(RunInBackground, AJobThatFinishesAfterClosingBeganDoesNotCallItsReply) {
    FakeMainThread main_thread;
    WorkerPool pool(2);
    std::mutex mutex;
    std::vector<std::thread::id> ended;
    std::promise<void> started;
    std::promise<void> finish;
    std::shared_future<void> may_finish = finish.get_future().share();
    int answered = 0;

    run_in_background<int>(
        pool, main_thread, [] { return 1; },
        [&answered, held = std::make_shared<ThreadBound>(mutex, ended)](const int&) {
            ++answered;
        });
    ASSERT_TRUE(main_thread.run_until([&] { return answered == 1; }));

    run_in_background<int>(
        pool, main_thread,
        [&started, may_finish] {
            started.set_value();
            may_finish.wait();
            return 2;
        },
        [&answered, held = std::make_shared<ThreadBound>(mutex, ended)](const int&) {
            ++answered;
        });
    started.get_future().wait();
    main_thread.close(); // the window is gone
    finish.set_value();  // the job ends after that
    pool.shutdown();
    main_thread.close(); // destroys what the workers posted meanwhile
    EXPECT_EQ(main_thread.run_pending(), 0u);

    EXPECT_EQ(answered, 1);
    std::lock_guard lock(mutex);
    ASSERT_EQ(ended.size(), 2u);
    for (auto id : ended)
        EXPECT_EQ(id, std::this_thread::get_id());
}

} // namespace
} // namespace korvane
