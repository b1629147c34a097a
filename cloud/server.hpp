#pragma once
// korvane-cloud as one object: the data folder, the database, the services and the HTTP server
// that serves the contract under /api/v1 plus the pages /pricing and /r/<code>.

#include "cloud/clock.hpp"
#include "cloud/listener.hpp"
#include "cloud/service_log.hpp"
#include "cloud/sign_in.hpp"
#include "cloud/upstream.hpp"
#include "host/core/result.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::cloud {

struct ServiceConfig {
    std::filesystem::path data_dir;
    std::string bind_address = "127.0.0.1";
    int port = 8787; // 0: any free port
    std::optional<UpstreamConfig> upstream;
    Clock clock = system_clock_seconds();
    // Workers for AI requests (each waits on the model for most of its time). Balance reads,
    // sign-in and the pages have limits.general_workers of their own.
    std::size_t threads = 64;
    ListenerLimits limits;
    // Names besides the loopback ones (and the bind address) that clients may reach the
    // service by, as sent in Host ("cloud.example.com", optionally with a port). Requests for
    // any other name are refused, so a web page that renames itself to 127.0.0.1 gets nothing.
    std::vector<std::string> host_names;
    // How often expired codes, ended sessions and old outbox messages are removed.
    std::chrono::seconds prune_interval{10 * 60};
    Echo echo = Echo::FileOnly;
    SignInPolicy sign_in;
    std::int64_t daily_grant = 20'000;
};

class CloudServer {
  public:
    // Creates the data folder, opens the log and the database, gives back the tokens held by
    // requests a stopped or crashed run left unanswered, and sets up the routes.
    static Result<std::unique_ptr<CloudServer>> create(ServiceConfig config);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Binds the listening socket; returns the port (the chosen one when the config says 0).
    // Fails when another program (another copy of the service) listens on the port.
    Result<int> bind();
    // Serves until stop(); blocks the calling thread.
    void serve();
    // True once serve() accepts connections.
    bool is_serving() const;
    // Safe from another thread; serve() returns once running requests are answered.
    void stop();

    const ServiceLog& log() const;
    const ServiceConfig& config() const;

    struct State;
    explicit CloudServer(std::unique_ptr<State> state);

  private:
    std::unique_ptr<State> m_state;
};

} // namespace korvane::cloud
