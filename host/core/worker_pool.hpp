#pragma once
// A fixed set of worker threads for commands that must not block the event loop (key
// derivation, file writes, network requests). Jobs run in the order posted, several at once.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool(); // finishes queued jobs, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::jthread> m_threads;
};

} // namespace korvane
