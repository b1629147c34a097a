/*
 * Assembles and runs the cloud service. create builds every part from a ServiceConfig, bind opens
 * the listener and fixes the accepted Host names for the port it actually got, and serve hands
 * each connection's stream to httplib's request processing. State owns all the parts; the pruner
 * thread and the handlers refer into it, so it stays put behind a unique_ptr. Every request passes
 * before_routing (Host, CORS and media-type checks) before reaching the routes. Calls go create,
 * bind, serve, and the destructor calls stop.
 */
#include "cloud/server.hpp"

#include "cloud/accounts.hpp"
#include "cloud/database.hpp"
#include "cloud/http_support.hpp"
#include "cloud/inference.hpp"
#include "cloud/outbox.hpp"
#include "cloud/routes.hpp"
#include "cloud/wallet.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <httplib.h>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace korvane::cloud {

namespace {

// httplib's request processing (parsing, routing, writing the answer) on a stream the listener
// hands over; httplib's own listening and threads are not used.
class Router : public httplib::Server {
  public:
    bool serve(httplib::Stream& stream, bool& close) {
        // Hands the stream to httplib's protected process_request; `close` is passed by reference
        // so process_request can report back through it.
        return process_request(stream, false, close, nullptr);
    }
};

// An exclusive lock on DATA/korvane-cloud.lock for the life of the service. Two copies on one
// data folder would each give back the other's holds at start-up.
class FolderLock {
  public:
    FolderLock() = default;
    explicit FolderLock(int fd) : m_fd(fd) {}
    // Moving leaves the source at -1, so only one object ever closes the descriptor.
    FolderLock(FolderLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FolderLock& operator=(FolderLock&& other) noexcept {
        // Swapping hands the old descriptor to `other`, whose destructor then closes it and so
        // releases that lock.
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~FolderLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    static Result<FolderLock> take(const std::filesystem::path& folder) {
        const auto file = folder / "korvane-cloud.lock";
        // The file is created if missing, and only its descriptor matters: the lock lasts as long
        // as the descriptor stays open.
        FolderLock lock(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock.m_fd < 0)
            return fail("Couldn't open " + file.string() + ".");
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for the other
        // process to let go.
        if (::flock(lock.m_fd, LOCK_EX | LOCK_NB) != 0)
            return fail("Another korvane-cloud is using the data folder " + folder.string() + ".");
        return lock;
    }

  private:
    int m_fd = -1;
};

} // namespace

// Declaration order is construction order: each part only refers to parts above it.
struct CloudServer::State {
    ServiceConfig config;
    std::unique_ptr<ServiceLog> log_file; // the responder keeps a reference, so it never moves
    std::unique_ptr<Database> db;
    std::unique_ptr<Responder> responder;
    const ServiceLog& log = *log_file;
    Accounts accounts{*db};
    Outbox outbox{config.data_dir / "outbox", log};
    SignIn sign_in{*db, outbox, config.clock, config.sign_in};
    Wallet wallet{*db, config.clock, config.daily_grant};
    Inference inference{wallet, *responder};
    // Services copies config.clock and holds references to the parts declared above, so it has to
    // come after them.
    Services services{accounts,
                      sign_in,
                      wallet,
                      inference,
                      log,
                      config.clock,
                      config.upstream ? "upstream" : "offline"};
    Router http;
    FolderLock folder_lock;
    std::unique_ptr<Listener> listener;
    std::vector<std::string> allowed_hosts; // lower case, as sent in Host

    // prune_mutex guards `closing`; prune_wake lets the destructor end the pruner's wait early
    // instead of after a full interval.
    std::mutex prune_mutex;
    std::condition_variable prune_wake;
    bool closing = false;
    std::thread pruner;

    // Spelled out: not every C++20 front end builds an aggregate from parentheses.
    State(ServiceConfig service_config, std::unique_ptr<ServiceLog> log,
          std::unique_ptr<Database> database, std::unique_ptr<Responder> answers)
        : config(std::move(service_config)), log_file(std::move(log)), db(std::move(database)),
          responder(std::move(answers)) {}

    // Runs before any member is destroyed, so the pruner is joined while sign_in and accounts,
    // which it uses, still exist.
    ~State() {
        {
            std::lock_guard lock(prune_mutex);
            closing = true;
        }
        prune_wake.notify_all();
        if (pruner.joinable())
            pruner.join();
    }

    void prune() {
        // Errors are logged and swallowed so that a failed run does not escape the pruner thread;
        // the next interval tries again.
        try {
            sign_in.prune();
            accounts.prune_sessions(config.clock());
        } catch (const std::exception& error) {
            log.event(std::string("pruning failed: ") + error.what());
        }
    }
};

namespace {

using httplib::Request;
using httplib::Response;
using Handled = httplib::Server::HandlerResponse;

std::string lower_case(std::string text) {
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// The Host values the service answers to: the loopback names and the bind address with the
// port, and the configured names with or without it.
std::vector<std::string> allowed_hosts(const ServiceConfig& config, int port) {
    const std::string suffix = ":" + std::to_string(port);
    std::vector<std::string> hosts;
    auto add = [&](const std::string& name, bool bare) {
        hosts.push_back(name + suffix);
        if (bare || port == 80)
            hosts.push_back(name);
    };
    for (const char* name : {"127.0.0.1", "localhost", "[::1]"})
        add(name, false);
    const std::string bound = lower_case(config.bind_address);
    // A wildcard or empty bind address adds no name; an IPv6 address is bracketed, the way Host
    // carries it.
    if (bound != "0.0.0.0" && bound != "::" && !bound.empty())
        add(bound.find(':') != std::string::npos ? "[" + bound + "]" : bound, false);
    for (const auto& name : config.host_names) {
        const std::string lowered = lower_case(name);
        // A colon is searched for only after the last ']', so a bracketed IPv6 name without a port
        // is not taken for one with a port. A configured name that has a port is kept exactly as
        // given.
        const bool has_port =
            lowered.find(':', lowered.rfind(']') == std::string::npos ? 0 : lowered.rfind(']')) !=
            std::string::npos;
        if (has_port)
            hosts.push_back(lowered);
        else
            add(lowered, true);
    }
    return hosts;
}

bool is_json_media_type(std::string type) {
    // Parameters after ';' are dropped and case is ignored, so "Application/JSON; charset=utf-8"
    // matches; a missing header gives empty text and fails.
    type = lower_case(type.substr(0, type.find(';')));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
        type.erase(type.begin());
    return type == "application/json";
}

Handled before_routing(const std::vector<std::string>& hosts, const Request& request,
                       Response& response) {
    // A page in the user's browser can rename its own site to this machine's address; the
    // name it then sends is its own, never one of ours.
    const std::string host = lower_case(request.get_header_value("Host"));
    // Before bind() fills the list it is empty, so every request ends here; the 421 also closes
    // the connection.
    if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) {
        response.set_header("Connection", "close");
        send_error(response, api_error(421, "unknown_host",
                                       "This service does not answer for that host name."));
        return Handled::Handled;
    }
    const std::string origin = request.get_header_value("Origin");
    const bool allowed = is_allowed_origin(origin);
    // An allowed origin is echoed back for every method, not only for the preflight, and Vary
    // marks the answer as depending on Origin.
    if (allowed) {
        response.set_header("Access-Control-Allow-Origin", origin);
        response.set_header("Vary", "Origin");
    }
    if (request.method == "OPTIONS") {
        // A preflight with no Origin, or with an allowed one, gets the 204 with the allowed
        // methods and headers, which the browser may cache for 600 seconds.
        if (!origin.empty() && !allowed) {
            send_error(response, api_error(403, "origin_not_allowed",
                                           "Requests from this origin are not allowed."));
            return Handled::Handled;
        }
        response.set_header("Access-Control-Allow-Methods", "GET, POST, PATCH, OPTIONS");
        response.set_header("Access-Control-Allow-Headers", "authorization, content-type");
        response.set_header("Access-Control-Max-Age", "600");
        response.status = 204;
        return Handled::Handled;
    }
    // The listener already refuses chunked bodies; no client of ours streams.
    if (request.has_header("Transfer-Encoding")) {
        response.set_header("Connection", "close");
        send_error(response, error_for_status(411));
        return Handled::Handled;
    }
    // Bodies are JSON, declared as such. A browser sends a page's JSON to another site only
    // after asking first, and this service says no to other sites; sign-in always has a body.
    const bool writes =
        request.method == "POST" || request.method == "PATCH" || request.method == "PUT";
    // Any write with a body, and every request under /api/v1/auth/otp/ even when empty, must be
    // declared as JSON; rfind at position 0 is a prefix test.
    if (writes && (!request.body.empty() || request.path.rfind("/api/v1/auth/otp/", 0) == 0) &&
        !is_json_media_type(request.get_header_value("Content-Type"))) {
        send_error(response, api_error(415, "unsupported_media_type",
                                       "Send the body as JSON (Content-Type: application/json)."));
        return Handled::Handled;
    }
    return Handled::Unhandled;
}

void configure_http(CloudServer::State& state) {
    httplib::Server& http = state.http;
    // The largest body any route accepts; other routes apply their own limits in their handlers.
    http.set_payload_max_length(inference_body_limit);
    http.set_keep_alive_max_count(1000);
    // duration_cast truncates, so an idle timeout of 2.5 s becomes 2 s.
    http.set_keep_alive_timeout(
        std::chrono::duration_cast<std::chrono::seconds>(state.config.limits.idle_timeout).count());
    http.set_default_headers(
        {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});

    http.set_pre_routing_handler([&state](const Request& request, Response& response) {
        return before_routing(state.allowed_hosts, request, response);
    });
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const Request&, Response& response) {
            // Handlers fill their own error bodies; this covers httplib's own (404, 413, ...).
            if (!response.body.empty())
                return Handled::Unhandled;
            send_error(response, error_for_status(response.status));
            return Handled::Handled;
        }));
    http.set_exception_handler(
        [&log = state.log](const Request& request, Response& response, std::exception_ptr error) {
            std::string what = "unknown error";
            // The exception is rethrown only to read its message; anything not derived from
            // std::exception keeps "unknown error".
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            log.event("internal error on " + loggable(request.path) + ": " + loggable(what, 300));
            send_error(response, error_for_status(500));
        });
    http.set_logger([&log = state.log](const Request& request, const Response& response) {
        log.request(request.method + " " + loggable(request.path) + " " +
                    std::to_string(response.status));
    });
    register_routes(http, state.services);
}

} // namespace

Result<std::unique_ptr<CloudServer>> CloudServer::create(ServiceConfig config) {
    std::error_code error;
    std::filesystem::create_directories(config.data_dir, error);
    if (error)
        return fail("Couldn't create the data folder " + config.data_dir.string() + ": " +
                    error.message());
    // The lock is taken before anything else in the folder is opened, so a second copy stops
    // before it touches the outbox, the log or the database.
    auto folder_lock = FolderLock::take(config.data_dir);
    if (!folder_lock)
        return fail(folder_lock.error());
    if (auto outbox = ensure_private_folder(config.data_dir / "outbox"); !outbox)
        return fail(outbox.error());
    auto opened_log = ServiceLog::open(config.data_dir / "korvane-cloud.log", config.echo);
    if (!opened_log)
        return fail(opened_log.error());
    auto log = std::make_unique<ServiceLog>(std::move(opened_log).value());
    auto db = Database::open(config.data_dir / "korvane-cloud.sqlite3",
                             std::min<std::size_t>(std::max<std::size_t>(config.threads, 1), 16));
    if (!db)
        return fail(db.error());
    std::unique_ptr<Responder> responder;
    if (config.upstream) {
        auto upstream = UpstreamResponder::create(*config.upstream, *log);
        if (!upstream)
            return fail(upstream.error());
        responder = std::move(upstream).value();
    } else {
        responder = std::make_unique<OfflineResponder>();
    }
    // At least 4 even when fewer threads are configured, so 2 threads give 4.
    config.limits.slow_workers = std::max<std::size_t>(config.threads, 4);
    config.limits.max_body_bytes = inference_body_limit;
    auto state = std::make_unique<State>(std::move(config), std::move(log), std::move(db).value(),
                                         std::move(responder));
    // The lock moves into State and is released only when the service goes away; on a failure
    // below, destroying `state` releases it.
    state->folder_lock = std::move(folder_lock).value();
    try {
        // Holds left by a previous run are given back before any request is served; a database
        // error here stops start-up.
        const ReleasedHolds released = state->wallet.release_leftover_holds();
        if (released.holds > 0)
            state->log.event("gave back " + std::to_string(released.tokens) + " tokens held by " +
                             std::to_string(released.holds) +
                             " AI requests the last run left unanswered");
    } catch (const DatabaseError& failure) {
        return fail(std::string("Couldn't settle the last run's AI requests: ") + failure.what());
    }
    // One prune runs synchronously before the thread starts, so old entries are cleared without
    // waiting a full interval.
    state->prune();
    // The thread captures a reference to State. This holds because State stays in its unique_ptr
    // and its destructor joins the thread.
    State& running = *state;
    state->pruner = std::thread([&running] {
        std::unique_lock lock(running.prune_mutex);
        // wait_for returns false on timeout, which runs a prune, and true once closing is set,
        // which ends the loop.
        while (!running.prune_wake.wait_for(lock, running.config.prune_interval,
                                            [&] { return running.closing; })) {
            // The mutex is released during pruning, so the destructor can set closing without
            // waiting behind a running prune.
            lock.unlock();
            running.prune();
            lock.lock();
        }
    });
    configure_http(*state);
    return std::make_unique<CloudServer>(std::move(state));
}

CloudServer::CloudServer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

CloudServer::~CloudServer() {
    stop();
}

Result<int> CloudServer::bind() {
    const auto& config = m_state->config;
    // The Host list is built from the port the listener reports, not from config.port.
    auto listener = Listener::open(config.bind_address, config.port, config.limits);
    if (!listener)
        return fail(listener.error());
    m_state->listener = std::move(listener).value();
    const int port = m_state->listener->port();
    m_state->allowed_hosts = allowed_hosts(config, port);
    return port;
}

void CloudServer::serve() {
    // Without an earlier successful bind() this returns at once.
    if (!m_state->listener)
        return;
    m_state->listener->run(
        [&http = m_state->http](httplib::Stream& stream, bool& close) {
            return http.serve(stream, close);
        },
        [](std::string_view method, std::string_view target) {
            // The second callback marks POST requests whose target starts with /api/v1/inference.
            return method == "POST" && target.rfind("/api/v1/inference", 0) == 0;
        });
}

bool CloudServer::is_serving() const {
    return m_state->listener && m_state->listener->is_running();
}

void CloudServer::stop() {
    if (m_state->listener)
        m_state->listener->stop();
}

const ServiceLog& CloudServer::log() const {
    return m_state->log;
}

const ServiceConfig& CloudServer::config() const {
    return m_state->config;
}

} // namespace korvane::cloud
