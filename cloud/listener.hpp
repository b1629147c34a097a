#pragma once
// The service's own connection handling in front of httplib's request processing. One thread
// waits on every open connection with epoll and collects each request whole (head and body);
// only a complete request reaches a worker, so idle and slow clients hold no worker. AI requests
// run on their own workers, so a burst of them never delays balance reads or sign-in.
//
// Bounds: a cap on open connections (the one waiting longest for its request makes room for a
// new one), a deadline for receiving a whole request and another for sending its answer, caps on
// the request line, the header bytes and the header count, and a cap on the body.

#include "host/core/result.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace httplib {
class Stream;
}

namespace korvane::cloud {

struct ListenerLimits {
    std::size_t max_connections = 200;
    // From the first byte of a request to its last, and from the first byte of an answer to
    // its last.
    std::chrono::milliseconds request_deadline{60'000};
    // A kept-alive (or new) connection with no request on the way is closed after this.
    std::chrono::milliseconds idle_timeout{5'000};
    std::size_t max_request_line = 8 * 1024;
    std::size_t max_head_bytes = 16 * 1024;
    std::size_t max_header_count = 64;
    std::size_t max_body_bytes = 1024 * 1024;
    // Connections that slow requests (waiting or running) can never take, so balance reads
    // and sign-in always get in; a slow request past that is answered 503.
    std::size_t kept_for_quick = 32;
    std::size_t general_workers = 16;
    std::size_t slow_workers = 64;
};

// Answers one complete request on `stream`; false or `close` set: the connection ends.
using ServeRequest = std::function<bool(httplib::Stream& stream, bool& close)>;
// True for requests that go to the slow workers (method and target as sent).
using IsSlowRequest = std::function<bool(std::string_view method, std::string_view target)>;

class Listener {
  public:
    // Binds and listens. A port already taken (by another copy of the service, say) fails with
    // the service's own message instead of sharing the port.
    static Result<std::unique_ptr<Listener>> open(const std::string& address, int port,
                                                  ListenerLimits limits);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const;
    // Serves until stop(); returns once running requests are answered.
    void run(ServeRequest serve, IsSlowRequest is_slow);
    bool is_running() const;
    // Safe from any thread, before or during run().
    void stop();

    struct State;
    explicit Listener(std::unique_ptr<State> state);

  private:
    std::unique_ptr<State> m_state;
};

// On a worker thread while it answers a request: a test, usable from any thread until the
// answer is written, that is true once that request's client has closed its connection (it
// will never read the answer). Elsewhere a test that is always false.
std::function<bool()> current_client_probe();

} // namespace korvane::cloud
