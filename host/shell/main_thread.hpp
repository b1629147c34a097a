#pragma once
// Work handed to the main thread: the one that runs the event loop and owns the window, the web
// view and the page's pending replies. Workers finish their jobs by posting the answer here.

#include "host/core/worker_pool.hpp"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace korvane {

class MainThread {
  public:
    virtual ~MainThread() = default;

    // Queues `work` to run once on the main thread, on a later turn of its loop. It never runs
    // on the calling thread, not even when that is the main thread itself: the caller may be in
    // the middle of changing what the work reads. Safe to call from any thread. Work that is
    // still queued when the main thread closes is destroyed there without running.
    virtual void post(std::function<void()> work) = 0;
};

// The queue behind a main thread, with its closing: the backend wakes its loop, the loop calls
// run_pending. Once closed, nothing more runs; what is queued, and what arrives later, is
// destroyed on the main thread without running, so no answer reaches a window that is gone.
class QueuedMainThread : public MainThread {
  public:
    void post(std::function<void()> work) final;

    // Main thread only. Runs what was queued when the call began, in order; work posted
    // meanwhile waits for the next call. Stops early when a piece of work closes the queue.
    // Answers how many ran.
    std::size_t run_pending();

    // Main thread only. From now on nothing runs: destroys what is queued. Call it again once the
    // workers have been joined, to destroy what they posted in between.
    void close();
    bool closed() const;

  protected:
    // Called from post, on any thread and without the lock held, when work arrives in an empty,
    // open queue: the main thread must call run_pending on a later turn of its loop.
    virtual void wake() = 0;

  private:
    std::deque<std::function<void()>> take_queue();

    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    bool m_closed = false;
};

// Runs `work` on one of `pool`'s threads, then `done` with its result on `main_thread`. `done`
// travels with the result, so it and everything it holds (replies of the web view, which belong
// to the main thread) are destroyed on the main thread too, never on a worker; when the main
// thread has closed they are destroyed there without `done` running. If the pool is shutting
// down, nothing runs and `done` is destroyed on the calling thread.
template <typename T>
void run_in_background(WorkerPool& pool, MainThread& main_thread, std::function<T()> work,
                       std::function<void(const T&)> done) {
    (void)pool.post([&main_thread, work = std::move(work), done = std::move(done)]() mutable {
        T result = work();
        main_thread.post([done = std::move(done), result = std::move(result)]() { done(result); });
    });
}

} // namespace korvane
