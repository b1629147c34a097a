#pragma once
// Stands for a reply of the web view in tests of the main thread: it records the thread it is
// destroyed on, which must be the main thread.

#include <mutex>
#include <thread>
#include <vector>

namespace korvane::test_support {

class ThreadBound {
  public:
    ThreadBound(std::mutex& mutex, std::vector<std::thread::id>& ended)
        : m_mutex(mutex), m_ended(ended) {}
    ThreadBound(const ThreadBound&) = delete;
    ThreadBound& operator=(const ThreadBound&) = delete;
    ~ThreadBound() {
        std::lock_guard lock(m_mutex);
        m_ended.push_back(std::this_thread::get_id());
    }

  private:
    std::mutex& m_mutex;
    std::vector<std::thread::id>& m_ended;
};

} // namespace korvane::test_support
