#pragma once
// A main thread for unit tests: the test thread plays the main thread and runs the queue itself.

#include "host/shell/main_thread.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace korvane::test_support {

class FakeMainThread final : public QueuedMainThread {
  public:
    // Runs the queue, waiting for work to arrive, until `done()` holds. False when nothing
    // arrived for `patience` (the test then fails instead of hanging).
    bool run_until(const std::function<bool()>& done,
                   std::chrono::milliseconds patience = std::chrono::seconds(30)) {
        while (!done()) {
            {
                std::unique_lock lock(m_mutex);
                if (!m_woken.wait_for(lock, patience, [this] { return m_wakes > 0; }))
                    return false;
                m_wakes = 0;
            }
            run_pending();
        }
        return true;
    }

    // How often the queue asked to be run.
    int wakes_total() const {
        std::lock_guard lock(m_mutex);
        return m_wakes_total;
    }

  protected:
    void wake() override {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
        ++m_wakes_total;
        m_woken.notify_all();
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
    int m_wakes_total = 0;
};

} // namespace korvane::test_support
