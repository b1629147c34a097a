#pragma once
// korvane-cloud as one object: the data folder, the database, the services and the HTTP server
// that serves the contract under /api/v1 plus the pages /pricing and /r/<code>.

#include "cloud/clock.hpp"
#include "cloud/service_log.hpp"
#include "cloud/sign_in.hpp"
#include "cloud/upstream.hpp"
#include "host/core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace korvane::cloud {

struct ServiceConfig {
    std::filesystem::path data_dir;
    std::string bind_address = "127.0.0.1";
    int port = 8787; // 0: any free port
    std::optional<UpstreamConfig> upstream;
    Clock clock = system_clock_seconds();
    // httplib gives each open connection a worker for its whole keep-alive life, so the pool
    // is sized for connections, not cores.
    std::size_t threads = 64;
    Echo echo = Echo::FileOnly;
    SignInPolicy sign_in;
    std::int64_t daily_grant = 20'000;
};

class CloudServer {
  public:
    // Creates the data folder, opens the log and the database, and sets up the routes.
    static Result<std::unique_ptr<CloudServer>> create(ServiceConfig config);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Binds the listening socket; returns the port (the chosen one when the config says 0).
    Result<int> bind();
    // Serves until stop(); blocks the calling thread.
    void serve();
    // True once serve() accepts connections. stop() before that point has no effect, so a
    // caller that stops from another thread waits for this first.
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
