/*
 * Serves HTTP/1.1 over raw sockets with one epoll thread and two worker pools. The loop accepts
 * connections and reads each request's head and body into the connection's buffer. It refuses bad,
 * oversized, chunked or late requests itself with a small JSON reply, then drains the client's
 * input for a while. A complete request leaves the loop's map and goes to the general or the slow
 * pool, where ServeRequest reads it from memory through a ConnectionStream and writes the answer
 * straight to the socket. A kept-alive connection comes back through a mutex-guarded list and an
 * eventfd wake. A shared counter of open connections, waiting or busy, enforces the connection
 * limit.
 */
#include "cloud/listener.hpp"

#include "cloud/http_support.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <httplib.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace korvane::cloud {
namespace {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;

// A fixed set of threads taking jobs in order; shutdown() lets queued jobs finish first.
class WorkerPool {
  public:
    explicit WorkerPool(std::size_t threads) {
        // At least one thread is started, so a count of zero still runs jobs.
        for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
            m_threads.emplace_back([this] { work(); });
    }
    ~WorkerPool() { shutdown(); }

    void enqueue(std::function<void()> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        // The notify comes after the lock is released, so the woken thread does not block on the
        // mutex at once.
        m_wake.notify_one();
    }

    void shutdown() {
        {
            std::lock_guard lock(m_mutex);
            // Setting the flag under the lock keeps a worker from missing the wake between its
            // check and its wait.
            m_closing = true;
        }
        m_wake.notify_all();
        // Threads that were already joined are skipped, so a second shutdown() call does nothing.
        for (auto& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

  private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_closing || !m_jobs.empty(); });
                // A pool that is closing still hands out queued jobs; a thread exits only when it
                // finds the queue empty.
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // The job runs outside the lock, so other threads can take jobs at the same time.
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

struct Connection {
    int fd = -1;
    std::string remote_ip;
    int remote_port = 0;
    std::string local_ip;
    int local_port = 0;
    // Bytes received and not yet used; it can hold more than one request when the client sends
    // them back to back.
    std::string buffer;
    // When the connection started waiting for its current request: on accept, or on return from a
    // worker.
    TimePoint waiting_since;
    // Set by the first byte of a request. While it is empty, expire() treats the connection as
    // idle.
    std::optional<TimePoint> first_byte_at;
    bool continue_sent = false;
    // After an early refusal: input is read and dropped until this point (or the end of input),
    // so the refusal is not lost to a reset while the client is still sending.
    std::optional<TimePoint> draining_until;
    // Body bytes still to be thrown away; when this reaches zero the connection is closed.
    std::uint64_t drain_left = 0;

    // The connection owns its descriptor. Code that closes it earlier sets fd to -1 so the
    // destructor does not close it twice.
    ~Connection() {
        if (fd >= 0)
            ::close(fd);
    }
};

// ASCII letters only; every other byte is returned unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // Only `a` is lowered, so `b` must already be lowercase, as every literal passed here is.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == y; });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // A trailing carriage return is also stripped, so lines ending in "\r\n" and lines ending in
    // "\n" read the same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

enum class HeadState { Incomplete, Complete, LineTooLong, TooLarge, Malformed };

struct Head {
    HeadState state = HeadState::Incomplete;
    std::size_t size = 0; // bytes up to and including the blank line
    std::string_view method;
    std::string_view target;
    std::uint64_t content_length = 0;
    bool chunked = false;
    bool expects_continue = false;
};

// Reads the request head at the start of `buffer` as far as it has arrived.
Head scan_head(std::string_view buffer, const ListenerLimits& limits) {
    Head head;
    // Nothing is parsed until the whole request line has arrived, but the line limit already
    // applies while it is partial.
    const std::size_t line_end = buffer.find('\n');
    if (line_end == std::string_view::npos) {
        if (buffer.size() > limits.max_request_line)
            head.state = HeadState::LineTooLong;
        return head;
    }
    if (line_end > limits.max_request_line) {
        head.state = HeadState::LineTooLong;
        return head;
    }
    // Example: "GET /a HTTP/1.1\r" gives method "GET" and target "/a". A line with a single space,
    // or whose last word does not start with "HTTP/1.", is malformed.
    const std::string_view line = trim(buffer.substr(0, line_end));
    const auto first_space = line.find(' ');
    const auto last_space = line.rfind(' ');
    if (first_space == std::string_view::npos || first_space == last_space ||
        line.substr(last_space + 1).rfind("HTTP/1.", 0) != 0) {
        head.state = HeadState::Malformed;
        return head;
    }
    head.method = line.substr(0, first_space);
    head.target = line.substr(first_space + 1, last_space - first_space - 1);

    std::optional<std::uint64_t> length;
    std::size_t position = line_end + 1;
    std::size_t count = 0;
    for (;;) {
        const std::size_t end = buffer.find('\n', position);
        if (end == std::string_view::npos) {
            // Header size is measured from the end of the request line, so the request line does
            // not count against the header limit.
            if (buffer.size() - line_end > limits.max_head_bytes)
                head.state = HeadState::TooLarge;
            return head;
        }
        if (end - line_end > limits.max_head_bytes) {
            head.state = HeadState::TooLarge;
            return head;
        }
        const std::string_view header = buffer.substr(position, end - position);
        position = end + 1;
        // A blank line, with or without its carriage return, ends the head.
        if (header.empty() || header == "\r")
            break;
        if (++count > limits.max_header_count) {
            head.state = HeadState::TooLarge;
            return head;
        }
        const auto colon = header.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            head.state = HeadState::Malformed;
            return head;
        }
        const std::string_view name = header.substr(0, colon);
        const std::string_view value = trim(header.substr(colon + 1));
        if (equals_ignoring_case(name, "content-length")) {
            std::uint64_t number = 0;
            // At most 18 digits: such a number is below 10^18, so it cannot overflow a 64-bit
            // unsigned value.
            if (value.empty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                head.state = HeadState::Malformed;
                return head;
            }
            for (char c : value)
                number = number * 10 + static_cast<std::uint64_t>(c - '0');
            // Repeated Content-Length headers are accepted only when they give the same number.
            if (length && *length != number) {
                head.state = HeadState::Malformed;
                return head;
            }
            length = number;
        } else if (equals_ignoring_case(name, "transfer-encoding")) {
            // Any Transfer-Encoding value marks the request as chunked, and the loop refuses that
            // with 411.
            head.chunked = true;
        } else if (equals_ignoring_case(name, "expect")) {
            head.expects_continue = equals_ignoring_case(value, "100-continue");
        }
    }
    head.state = HeadState::Complete;
    // The size includes the blank line, so the body starts exactly at this offset in the buffer.
    head.size = position;
    // Without a Content-Length the body is taken as empty.
    head.content_length = length.value_or(0);
    return head;
}

// Builds a complete raw response with the same code and message as error_for_status, for refusals
// sent before httplib sees the request. "Connection: close" tells the client not to reuse the
// socket.
std::string error_reply(int status, const char* reason) {
    const ApiError error = error_for_status(status);
    const std::string body =
        nlohmann::json{{"error", error.code}, {"message", error.message}}.dump();
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: "
           "close\r\n\r\n" +
           body;
}

void send_now(int fd, std::string_view bytes) {
    // Best effort: a refusal is small and the connection is new or idle, so it fits the
    // socket's buffer.
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. MSG_DONTWAIT makes a full socket
        // buffer end the attempt at once instead of blocking the loop thread.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::pair<std::string, int> address_text(const sockaddr_storage& address) {
    // Any family other than IPv4 and IPv6 gives empty text and port 0.
    char text[INET6_ADDRSTRLEN] = "";
    int port = 0;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return {text, port};
}

int milliseconds_until(TimePoint deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now())
            .count();
    // The clamp keeps poll from getting a negative timeout, which would wait forever, and from
    // waiting more than a minute in one call. A deadline already passed gives 0.
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// One complete request (already in memory) for httplib to read, and the socket for its answer.
class ConnectionStream : public httplib::Stream {
  public:
    ConnectionStream(Connection& connection, std::size_t request_size,
                     std::chrono::milliseconds write_deadline)
        : m_connection(connection), m_request_size(request_size), m_write_deadline(write_deadline) {
    }

    // Readable only until this request's bytes are used up; any later bytes stay in the buffer for
    // the next request.
    bool is_readable() const override { return m_read < m_request_size; }
    bool is_writable() const override {
        // Waits for room to write, but no later than the answer deadline.
        pollfd poll_fd{m_connection.fd, POLLOUT, 0};
        return ::poll(&poll_fd, 1, milliseconds_until(answer_deadline())) == 1 &&
               (poll_fd.revents & POLLOUT);
    }
    ssize_t read(char* ptr, std::size_t size) override {
        // Reading past the request reads nothing: a body without a length is an empty one.
        const std::size_t count = std::min(size, m_request_size - m_read);
        std::memcpy(ptr, m_connection.buffer.data() + m_read, count);
        m_read += count;
        return static_cast<ssize_t>(count);
    }
    // Returns the number of bytes actually sent, which can be fewer than asked. It retries only
    // while the socket is full or a call was interrupted.
    ssize_t write(const char* ptr, std::size_t size) override {
        const TimePoint deadline = answer_deadline();
        for (;;) {
            const ssize_t sent = ::send(m_connection.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent >= 0)
                return sent;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return -1;
            pollfd poll_fd{m_connection.fd, POLLOUT, 0};
            const int waited = ::poll(&poll_fd, 1, milliseconds_until(deadline));
            // A poll that times out before the deadline, because of the one-minute clamp, goes
            // round the loop again instead of failing.
            if (waited == 0 && SteadyClock::now() >= deadline)
                return -1;
            if (waited < 0 && errno != EINTR)
                return -1;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = m_connection.remote_ip;
        port = m_connection.remote_port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = m_connection.local_ip;
        port = m_connection.local_port;
    }
    socket_t socket() const override { return m_connection.fd; }

    bool client_gone() const {
        // A zero-timeout check. A hangup or error event means the client is gone, and so does a
        // readable socket whose peek returns 0 bytes. Pending data, such as a next request, means
        // the client is still there.
        pollfd poll_fd{m_connection.fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&poll_fd, 1, 0) != 1)
            return false;
        if (poll_fd.revents & (POLLRDHUP | POLLHUP | POLLERR))
            return true;
        char byte = 0;
        return ::recv(m_connection.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

  private:
    // The clock starts at the first write or writability check, not when the request arrived, so
    // time spent computing the answer does not count against it. After that it stays fixed for the
    // whole answer.
    TimePoint answer_deadline() const {
        if (!m_answer_started)
            m_answer_started = SteadyClock::now();
        return *m_answer_started + m_write_deadline;
    }

    Connection& m_connection;
    std::size_t m_request_size;
    std::size_t m_read = 0;
    std::chrono::milliseconds m_write_deadline;
    // Mutable so that the const is_writable can start the clock.
    mutable std::optional<TimePoint> m_answer_started;
};

// Set only on the worker thread while its request is being served, so a handler on that thread can
// reach its own connection.
thread_local const ConnectionStream* current_stream = nullptr;

} // namespace

std::function<bool()> current_client_probe() {
    // Outside a request being served, the probe always says false; inside one, it checks the
    // socket each time it is called.
    const ConnectionStream* stream = current_stream;
    if (stream == nullptr)
        return [] { return false; };
    return [stream] { return stream->client_gone(); };
}

struct Listener::State {
    ListenerLimits limits;
    int listen_fd = -1;
    // An eventfd written by stop() and by workers that return connections, so epoll_wait wakes
    // before its timeout.
    int wake_fd = -1;
    // The port actually bound; it differs from the one asked for when that was 0.
    int port = 0;
    std::atomic<bool> stopping = false;
    std::atomic<bool> running = false;
    std::atomic<std::size_t> open = 0; // waiting and busy connections

    std::mutex returned_mutex;
    // Connections that workers hand back. Only the loop thread moves them into its map.
    std::vector<std::shared_ptr<Connection>> returned;

    ~State() {
        if (listen_fd >= 0)
            ::close(listen_fd);
        if (wake_fd >= 0)
            ::close(wake_fd);
    }

    // Writing 1 adds to the eventfd counter, so several wakes before a read show up as one
    // readable event.
    void wake() const {
        const std::uint64_t one = 1;
        (void)!::write(wake_fd, &one, sizeof one);
    }
};

Result<std::unique_ptr<Listener>> Listener::open(const std::string& address, int port,
                                                 ListenerLimits limits) {
    const std::string where = address + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV stops getaddrinfo from looking up a service name for the port.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 ||
        found == nullptr)
        return fail("Couldn't listen on " + where + ": not an address of this machine.");
    auto state = std::make_unique<State>();
    state->limits = limits;
    int error = 0;
    // Candidates are tried in the order returned. The first one that both binds and listens is
    // kept, and `error` holds the errno of the last failure.
    for (addrinfo* candidate = found; candidate != nullptr; candidate = candidate->ai_next) {
        const int fd =
            ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                     candidate->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        // Address reuse only lets a restart bind while old connections linger; unlike port
        // reuse it never lets a second listener share the port.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) {
            state->listen_fd = fd;
            break;
        }
        error = errno;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    if (state->listen_fd < 0) {
        // A port in use gets its own message; other errors are reported with their strerror text.
        if (error == EADDRINUSE)
            return fail("Couldn't listen on " + where +
                        ": the port is in use (is korvane-cloud already running there?).");
        return fail("Couldn't listen on " + where + ": " + std::strerror(error) + ".");
    }
    // Reads back the bound address, so a request for port 0 reports the port the system picked.
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(state->listen_fd, reinterpret_cast<sockaddr*>(&bound), &size);
    state->port = address_text(bound).second;
    // Nonblocking, so the read in take_returned never stalls when no wake is pending.
    state->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wake_fd < 0)
        return fail("Couldn't listen on " + where + ": " + std::strerror(errno) + ".");
    return std::make_unique<Listener>(std::move(state));
}

Listener::Listener(std::unique_ptr<State> state) : m_state(std::move(state)) {}

Listener::~Listener() {
    stop();
}

int Listener::port() const {
    return m_state->port;
}

bool Listener::is_running() const {
    return m_state->running;
}

void Listener::stop() {
    // The flag is set before the wake, and the loop checks it after each batch of events.
    m_state->stopping = true;
    m_state->wake();
}

namespace {

// The loop: owns every connection that waits for (the rest of) a request.
class Loop {
  public:
    // m_limits refers into the shared state. The pools are declared last, so their threads start
    // only after every other member is ready.
    Loop(Listener::State& state, ServeRequest serve, IsSlowRequest is_slow)
        : m_state(state), m_limits(state.limits), m_serve(std::move(serve)),
          m_is_slow(std::move(is_slow)), m_general(m_limits.general_workers),
          m_slow(m_limits.slow_workers) {
        // At first only the listening socket and the wake eventfd are watched; connections are
        // added as they are accepted or returned.
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        watch(m_state.listen_fd);
        watch(m_state.wake_fd);
    }

    ~Loop() {
        // Running requests are answered; their connections then close instead of coming back.
        m_general.shutdown();
        m_slow.shutdown();
        // The loop only ends once stopping is set, so connections returned during shutdown are
        // counted down and dropped here.
        take_returned();
        // Clearing the map releases the waiting connections, and their destructors close the
        // sockets.
        m_waiting.clear();
        ::close(m_epoll);
    }

    void run() {
        std::vector<epoll_event> events(256);
        while (!m_state.stopping) {
            // The 100 ms timeout lets the stop flag and the deadlines be checked even when no
            // socket is active.
            const int count =
                ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), 100);
            for (int i = 0; i < count; ++i) {
                const int fd = events[static_cast<std::size_t>(i)].data.fd;
                if (fd == m_state.listen_fd)
                    accept_all();
                else if (fd == m_state.wake_fd)
                    take_returned();
                else
                    readable(fd);
            }
            // Deadlines are whole seconds; looking ten times a second is plenty.
            const auto now = SteadyClock::now();
            // m_last_expiry starts at the clock's epoch, so the first pass runs expire() at once.
            if (now - m_last_expiry >= std::chrono::milliseconds(100)) {
                m_last_expiry = now;
                expire();
            }
        }
    }

  private:
    void watch(int fd) {
        epoll_event event{};
        // Level-triggered: a socket with unread data keeps being reported. EPOLLRDHUP reports a
        // half-closed peer, so recv gets to see the end of input.
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }

    void forget(int fd) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        // Erasing drops the map's reference, which for a waiting connection is the last one, so
        // its socket closes here.
        m_waiting.erase(fd);
        // `open` counts every live connection, whether waiting here or on a worker.
        --m_state.open;
    }

    void accept_all() {
        // Accepts until accept fails, because one readiness event can stand for many queued
        // connections.
        for (;;) {
            sockaddr_storage remote{};
            socklen_t size = sizeof remote;
            const int fd = ::accept4(m_state.listen_fd, reinterpret_cast<sockaddr*>(&remote), &size,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            // At the limit, one waiting connection is closed to make room. If none is waiting
            // because all are busy on workers, the newcomer gets a 503 and is closed without being
            // counted.
            if (m_state.open >= m_limits.max_connections && !make_room()) {
                send_now(fd, error_reply(503, "Service Unavailable"));
                ::close(fd);
                continue;
            }
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            std::tie(connection->remote_ip, connection->remote_port) = address_text(remote);
            sockaddr_storage local{};
            socklen_t local_size = sizeof local;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size);
            std::tie(connection->local_ip, connection->local_port) = address_text(local);
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            connection->waiting_since = SteadyClock::now();
            ++m_state.open;
            watch(fd);
            m_waiting.emplace(fd, std::move(connection));
        }
    }

    // Closes the waiting connection least likely to matter: one being drained, then one with no
    // request on the way, then the slowest sender; the longest waiting of its kind.
    bool make_room() {
        Connection* victim = nullptr;
        // Example: given a draining connection and an idle one, the draining one is closed even if
        // it arrived later.
        auto rank = [](const Connection& c) {
            return c.draining_until ? 0 : c.buffer.empty() ? 1 : 2;
        };
        for (auto& [fd, connection] : m_waiting) {
            if (!victim || rank(*connection) < rank(*victim) ||
                (rank(*connection) == rank(*victim) &&
                 connection->waiting_since < victim->waiting_since))
                victim = connection.get();
        }
        if (!victim)
            return false;
        // forget() closes the victim and lowers `open`, so the new connection takes its place.
        forget(victim->fd);
        return true;
    }

    void refuse(Connection& connection, int status, const char* reason,
                std::uint64_t body_to_drop = 0) {
        // After the reply only the write side is shut, so the client sees the end of the reply
        // while the socket can still read.
        send_now(connection.fd, error_reply(status, reason));
        ::shutdown(connection.fd, SHUT_WR);
        const auto now = SteadyClock::now();
        // With a body to drop, draining lasts until the request's own deadline, counted from its
        // first byte; otherwise it lasts two seconds from now.
        connection.draining_until =
            body_to_drop > 0 ? connection.first_byte_at.value_or(now) + m_limits.request_deadline
                             : now + std::chrono::seconds(2);
        // When no body size is known, drain_left is effectively endless, so only the time limit or
        // the client's end of input stops the draining.
        connection.drain_left = body_to_drop > 0 ? body_to_drop : UINT64_MAX;
        // The buffered request is thrown away. The connection stays in the map to be drained and
        // later expired.
        connection.buffer.clear();
    }

    void readable(int fd) {
        const auto found = m_waiting.find(fd);
        if (found == m_waiting.end())
            return;
        Connection& connection = *found->second;
        // Reads 16 KiB at a time until the socket would block.
        char chunk[16 * 1024];
        for (;;) {
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            // End of input or a real error closes the connection. EINTR, or an empty nonblocking
            // socket, just ends this round.
            if (got == 0 ||
                (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                forget(fd);
                return;
            }
            if (got < 0)
                return;
            if (connection.draining_until) {
                const auto dropped = static_cast<std::uint64_t>(got);
                // The subtraction stops at zero, and once the announced body has been fully
                // dropped the connection closes.
                connection.drain_left -= std::min(connection.drain_left, dropped);
                if (connection.drain_left == 0) {
                    forget(fd);
                    return;
                }
                continue;
            }
            if (!connection.first_byte_at)
                connection.first_byte_at = SteadyClock::now();
            connection.buffer.append(chunk, static_cast<std::size_t>(got));
            // examine also returns false after a refusal, so the rest of this read goes through
            // the draining branch above.
            if (examine(connection))
                return; // handed to a worker or closed
        }
    }

    // Hands a complete request to a worker, refuses a bad one, or waits for more. True when the
    // connection left the loop's reading (a worker has it, or it was closed).
    bool examine(Connection& connection) {
        const Head head = scan_head(connection.buffer, m_limits);
        switch (head.state) {
        case HeadState::Incomplete:
            return false;
        case HeadState::LineTooLong:
            refuse(connection, 414, "URI Too Long");
            return false;
        case HeadState::TooLarge:
            refuse(connection, 431, "Request Header Fields Too Large");
            return false;
        case HeadState::Malformed:
            refuse(connection, 400, "Bad Request");
            return false;
        case HeadState::Complete:
            break;
        }
        // Chunked bodies are refused with 411 before any length check.
        if (head.chunked) {
            refuse(connection, 411, "Length Required");
            return false;
        }
        if (head.content_length > m_limits.max_body_bytes) {
            // Example: a 5,000,000-byte body over the limit, with 1,000 bytes already read, drops
            // the remaining 4,999,000. The floor of 1 keeps drain_left from starting at zero.
            const std::uint64_t arrived = connection.buffer.size() - head.size;
            refuse(connection, 413, "Payload Too Large",
                   std::max<std::uint64_t>(head.content_length - arrived, 1));
            return false;
        }
        const std::size_t request_size = head.size + static_cast<std::size_t>(head.content_length);
        // A partial body waits for more bytes. The 100 Continue reply goes out once per request,
        // and only when the client asked for it.
        if (connection.buffer.size() < request_size) {
            if (head.expects_continue && !connection.continue_sent) {
                send_now(connection.fd, "HTTP/1.1 100 Continue\r\n\r\n");
                connection.continue_sent = true;
            }
            return false;
        }
        // Without an is_slow predicate, every request goes to the general pool.
        const bool slow = m_is_slow && m_is_slow(head.method, head.target);
        // Slow requests may not take every connection: the last few stay for the quick ones.
        if (slow && m_busy_slow >= m_limits.max_connections - std::min(m_limits.max_connections,
                                                                       m_limits.kept_for_quick)) {
            // Example: with 100 connections and 8 kept for quick requests, a slow request is
            // refused once 92 slow ones are running. If kept_for_quick is above max_connections,
            // every slow request is refused.
            refuse(connection, 503, "Service Unavailable");
            return false;
        }
        // The counter rises on the loop thread and falls on a worker, which is why it is atomic.
        if (slow)
            ++m_busy_slow;
        const int fd = connection.fd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        std::shared_ptr<Connection> taken = m_waiting.at(fd);
        m_waiting.erase(fd);
        (slow ? m_slow : m_general).enqueue([this, taken, request_size, slow] {
            answer(taken, request_size);
            if (slow)
                --m_busy_slow;
        });
        return true;
    }

    // On a worker.
    void answer(const std::shared_ptr<Connection>& connection, std::size_t request_size) {
        bool close = false;
        bool served = false;
        {
            ConnectionStream stream(*connection, request_size, m_limits.request_deadline);
            // Set only for the call, so current_client_probe() called by the handler on this
            // thread sees this stream.
            current_stream = &stream;
            try {
                served = m_serve(stream, close);
            } catch (...) {
                served = false;
            }
            current_stream = nullptr;
        }
        // A failed answer, a request to close or a stopping listener ends the connection here. fd
        // is set to -1 because the descriptor is already closed.
        if (!served || close || m_state.stopping) {
            ::close(connection->fd);
            connection->fd = -1;
            --m_state.open;
            return;
        }
        // Only the answered request is removed. Bytes of a following request stay, and its
        // deadline starts at once.
        connection->buffer.erase(0, request_size);
        connection->continue_sent = false;
        connection->waiting_since = SteadyClock::now();
        connection->first_byte_at.reset();
        if (!connection->buffer.empty())
            connection->first_byte_at = connection->waiting_since;
        {
            // Workers never touch the loop's map; the connection goes back through the shared list
            // and the eventfd.
            std::lock_guard lock(m_state.returned_mutex);
            m_state.returned.push_back(connection);
        }
        m_state.wake();
    }

    void take_returned() {
        // The read resets the eventfd counter; a failed read when no wake was pending is ignored.
        std::uint64_t ignored = 0;
        (void)!::read(m_state.wake_fd, &ignored, sizeof ignored);
        std::vector<std::shared_ptr<Connection>> back;
        {
            std::lock_guard lock(m_state.returned_mutex);
            back.swap(m_state.returned);
        }
        for (auto& connection : back) {
            // While stopping, a returned connection is not watched again, and dropping its last
            // reference closes it.
            if (m_state.stopping) {
                --m_state.open;
                continue; // closed by its destructor
            }
            const int fd = connection->fd;
            Connection& kept = *connection;
            // Back in the map and watched again, the connection is read and timed like a new one.
            m_waiting.emplace(fd, connection);
            watch(fd);
            // A request sent right behind the last one may already be here whole.
            if (!kept.buffer.empty())
                examine(kept);
        }
    }

    void expire() {
        const auto now = SteadyClock::now();
        // Descriptors are collected first because forget() erases from the map being walked.
        std::vector<int> closing;
        std::vector<Connection*> late;
        for (auto& [fd, connection] : m_waiting) {
            // Three rules: a draining connection closes at its drain deadline, an idle one closes
            // after idle_timeout, and a request still incomplete after request_deadline gets a 408
            // and starts draining.
            if (connection->draining_until) {
                if (now >= *connection->draining_until)
                    closing.push_back(fd);
            } else if (!connection->first_byte_at) {
                if (now - connection->waiting_since >= m_limits.idle_timeout)
                    closing.push_back(fd);
            } else if (now - *connection->first_byte_at >= m_limits.request_deadline) {
                late.push_back(connection.get());
            }
        }
        for (int fd : closing)
            forget(fd);
        // refuse() keeps the connection in the map; the 408s are sent after the walk, together
        // with the closes above.
        for (Connection* connection : late)
            refuse(*connection, 408, "Request Timeout");
    }

    Listener::State& m_state;
    // A reference into the listener's state, which outlives the loop.
    const ListenerLimits& m_limits;
    ServeRequest m_serve;
    IsSlowRequest m_is_slow;
    int m_epoll = -1;
    // The connections the loop is reading, keyed by descriptor. A connection is either here or on
    // a worker, never both.
    std::unordered_map<int, std::shared_ptr<Connection>> m_waiting;
    std::atomic<std::size_t> m_busy_slow = 0;
    TimePoint m_last_expiry;
    WorkerPool m_general;
    WorkerPool m_slow;
};

} // namespace

void Listener::run(ServeRequest serve, IsSlowRequest is_slow) {
    {
        Loop loop(*m_state, std::move(serve), std::move(is_slow));
        // `running` is set only after the loop is built, and cleared only after the loop's
        // destructor has answered the running requests.
        m_state->running = true;
        loop.run();
        // No new connections from here on; the loop's end answers the running requests.
        ::close(m_state->listen_fd);
        m_state->listen_fd = -1;
    }
    m_state->running = false;
}

} // namespace korvane::cloud
