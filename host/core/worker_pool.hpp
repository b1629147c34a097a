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

enum class Accepted { No, Yes };

class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool(); // shutdown()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `job`. Once the pool is shutting down it takes no more: the job is destroyed here,
    // on the calling thread, without running, and the answer is Accepted::No.
    [[nodiscard]] Accepted post(std::function<void()> job);

    // For closing the program: takes no more jobs, lets the threads finish the ones already
    // queued (a save the page asked for still reaches the disk) and joins them. Whatever would
    // wait long (a network request) must be stopped by its owner first. Returns once every
    // thread has ended; later calls return at once. Not from one of the pool's own jobs.
    void shutdown();

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::jthread> m_threads;
};

} // namespace korvane
