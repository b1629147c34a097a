#include "host/shell/linux/main_loop.hpp"
#include "host/test_support/thread_bound.hpp"

#include <atomic>
#include <future>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

using ThreadBoundReply = test_support::ThreadBound;

TEST(RunInBackground, TheAnswerAndWhatItHoldsEndOnTheMainLoop) {
    constexpr int kCalls = 2000;
    std::mutex mutex;
    std::vector<std::thread::id> released;
    std::vector<std::thread::id> worked;
    int answered = 0;
    {
        GlibMainThread main_thread;
        WorkerPool pool(2);
        for (int i = 0; i < kCalls; ++i) {
            auto reply = std::make_shared<ThreadBoundReply>(mutex, released);
            run_in_background<std::string>(
                pool, main_thread,
                [&mutex, &worked] {
                    std::lock_guard lock(mutex);
                    worked.push_back(std::this_thread::get_id());
                    return std::string("done");
                },
                [reply, &answered](const std::string& result) {
                    EXPECT_EQ(result, "done");
                    ++answered;
                });
        }
        while (answered < kCalls)
            g_main_context_iteration(nullptr, TRUE);
        // Let the last idle sources be torn down.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    ASSERT_EQ(answered, kCalls);
    std::lock_guard lock(mutex);
    ASSERT_EQ(released.size(), static_cast<std::size_t>(kCalls));
    for (auto id : worked)
        ASSERT_NE(id, std::this_thread::get_id()); // the work really ran elsewhere
    int off_main = 0;
    for (auto id : released)
        off_main += id != std::this_thread::get_id();
    EXPECT_EQ(off_main, 0);
}

TEST(GlibMainThread, WorkPostedOnTheMainThreadRunsOnALaterTurnOfTheLoop) {
    GlibMainThread main_thread;
    std::vector<int> ran;
    bool done = false;
    main_thread.post([&] {
        ran.push_back(1);
        main_thread.post([&] {
            ran.push_back(3);
            done = true;
        });
        ran.push_back(2); // the work posted above has not run inside this call
    });
    EXPECT_TRUE(ran.empty());
    while (!done)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// Closing on the real loop: an answer that a worker posts after the close never runs, even
// though the loop keeps turning, and is destroyed on the main thread by the second close.
TEST(GlibMainThread, AnAnswerPostedAfterTheCloseNeverRunsAndEndsOnTheMainThread) {
    std::mutex mutex;
    std::vector<std::thread::id> released;
    bool answered = false;
    {
        GlibMainThread main_thread;
        WorkerPool pool(1);
        std::promise<void> finish;
        std::shared_future<void> may_finish = finish.get_future().share();
        run_in_background<int>(
            pool, main_thread,
            [may_finish] {
                may_finish.wait();
                return 1;
            },
            [&answered, reply = std::make_shared<ThreadBoundReply>(mutex, released)](const int&) {
                answered = true;
            });
        main_thread.close();
        finish.set_value();
        pool.shutdown();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        EXPECT_FALSE(answered);
        main_thread.close();
        std::lock_guard lock(mutex);
        ASSERT_EQ(released.size(), 1u);
        EXPECT_EQ(released[0], std::this_thread::get_id());
    }
    // Its idle source, if the loop had not run it yet, finds no owner and does nothing.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace korvane
