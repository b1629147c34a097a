#include "host/shell/linux/main_loop.hpp"

#include <atomic>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// Stands for a reply of the web view: it must be released on the main loop's thread.
class ThreadBoundReply {
  public:
    ThreadBoundReply(std::mutex& mutex, std::vector<std::thread::id>& released)
        : m_mutex(mutex), m_released(released) {}
    ~ThreadBoundReply() {
        std::lock_guard lock(m_mutex);
        m_released.push_back(std::this_thread::get_id());
    }

  private:
    std::mutex& m_mutex;
    std::vector<std::thread::id>& m_released;
};

TEST(RunInBackground, TheAnswerAndWhatItHoldsEndOnTheMainLoop) {
    constexpr int kCalls = 2000;
    std::mutex mutex;
    std::vector<std::thread::id> released;
    std::vector<std::thread::id> worked;
    int answered = 0;
    {
        WorkerPool pool(2);
        for (int i = 0; i < kCalls; ++i) {
            auto reply = std::make_shared<ThreadBoundReply>(mutex, released);
            run_in_background<std::string>(
                pool,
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

} // namespace
} // namespace korvane
