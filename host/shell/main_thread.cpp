#include "host/shell/main_thread.hpp"

namespace korvane {

void QueuedMainThread::post(std::function<void()> work) {
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        first = m_queue.empty() && !m_closed;
        // Queued even once closed: the next close() destroys it on the main thread, which is
        // where what it holds belongs.
        m_queue.push_back(std::move(work));
    }
    if (first)
        wake();
}

std::deque<std::function<void()>> QueuedMainThread::take_queue() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_queue, {});
}

std::size_t QueuedMainThread::run_pending() {
    std::deque<std::function<void()>> batch = take_queue();
    std::size_t ran = 0;
    for (auto& work : batch) {
        if (closed())
            break; // the rest is destroyed with the batch, here on the main thread
        work();
        work = nullptr; // what it holds goes now, in order
        ++ran;
    }
    return ran;
}

void QueuedMainThread::close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    // Destroyed outside the lock: a reply's destructor may post again.
    std::deque<std::function<void()>> dropped = take_queue();
}

bool QueuedMainThread::closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

} // namespace korvane
