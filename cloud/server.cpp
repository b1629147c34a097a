#include "cloud/server.hpp"

#include "cloud/accounts.hpp"
#include "cloud/database.hpp"
#include "cloud/http_support.hpp"
#include "cloud/inference.hpp"
#include "cloud/outbox.hpp"
#include "cloud/routes.hpp"
#include "cloud/wallet.hpp"

#include <exception>
#include <httplib.h>
#include <sys/socket.h>

namespace korvane::cloud {

namespace {

// httplib listens with a backlog of 5, so a burst of new connections (fifty parallel AI
// requests, a load test) overflows the accept queue and clients see dropped connections.
// Linux lets listen() be called again on a listening socket to widen its queue.
class WideBacklogServer : public httplib::Server {
  public:
    void widen_backlog(int connections) { ::listen(svr_sock_, connections); }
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
    Services services{accounts,
                      sign_in,
                      wallet,
                      inference,
                      log,
                      config.clock,
                      config.upstream ? "upstream" : "offline"};
    WideBacklogServer http;
};

namespace {

using httplib::Request;
using httplib::Response;
using Handled = httplib::Server::HandlerResponse;

Handled before_routing(const Request& request, Response& response) {
    const std::string origin = request.get_header_value("Origin");
    const bool allowed = is_allowed_origin(origin);
    if (allowed) {
        response.set_header("Access-Control-Allow-Origin", origin);
        response.set_header("Vary", "Origin");
    }
    if (request.method == "OPTIONS") {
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
    // httplib bounds Content-Length bodies but not chunked ones; no client of ours streams.
    if (request.has_header("Transfer-Encoding")) {
        response.set_header("Connection", "close");
        send_error(response, api_error(411, "length_required",
                                       "Send the body with a Content-Length, not in chunks."));
        return Handled::Handled;
    }
    return Handled::Unhandled;
}

void configure_http(CloudServer::State& state) {
    httplib::Server& http = state.http;
    const std::size_t threads = std::max<std::size_t>(state.config.threads, 4);
    // httplib owns the queue it is handed and deletes it at shutdown.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(inference_body_limit);
    http.set_keep_alive_max_count(1000);
    http.set_keep_alive_timeout(5);
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    // Small JSON answers on kept-alive connections would otherwise wait for delayed ACKs.
    http.set_tcp_nodelay(true);
    http.set_default_headers(
        {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});

    http.set_pre_routing_handler(before_routing);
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
    std::filesystem::create_directories(config.data_dir / "outbox", error);
    if (error)
        return fail("Couldn't create the data folder " + config.data_dir.string() + ": " +
                    error.message());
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
    auto state = std::make_unique<State>(std::move(config), std::move(log), std::move(db).value(),
                                         std::move(responder));
    configure_http(*state);
    return std::make_unique<CloudServer>(std::move(state));
}

CloudServer::CloudServer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

CloudServer::~CloudServer() {
    stop();
}

Result<int> CloudServer::bind() {
    const auto& config = m_state->config;
    int port = config.port;
    if (port == 0)
        port = m_state->http.bind_to_any_port(config.bind_address);
    else if (!m_state->http.bind_to_port(config.bind_address, port))
        port = -1;
    if (port > 0)
        m_state->http.widen_backlog(1024);
    if (port <= 0)
        return fail("Couldn't listen on " + config.bind_address + ":" +
                    std::to_string(config.port) + " (in use, or not an address of this machine).");
    return port;
}

void CloudServer::serve() {
    m_state->http.listen_after_bind();
}

bool CloudServer::is_serving() const {
    return m_state->http.is_running();
}

void CloudServer::stop() {
    m_state->http.stop();
}

const ServiceLog& CloudServer::log() const {
    return m_state->log;
}

const ServiceConfig& CloudServer::config() const {
    return m_state->config;
}

} // namespace korvane::cloud
