/*
 * Runs posted jobs on a fixed set of threads, each looping in run() and taking jobs oldest first
 * from a deque guarded by m_mutex. post appends a job and wakes one thread. shutdown sets
 * m_stopping, wakes all threads and clears the jthreads, whose destructors join them.
 */
#include "host/core/worker_pool.hpp"

namespace korvane {

WorkerPool::WorkerPool(unsigned threads) {
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    shutdown();
}

Accepted WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_jobs.push_back(std::move(job));
            m_wake.notify_one();
            return Accepted::Yes;
        }
    }
    return Accepted::No; // `job` ends here, outside the lock
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_threads.clear(); // joins
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Reached only when stopping with nothing queued, so queued jobs drain first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace korvane
