// korvane-cloud: serves the Korvane cloud API until SIGINT or SIGTERM.

#include "cloud/audit.hpp"
#include "cloud/database.hpp"
#include "cloud/options.hpp"
#include "cloud/server.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <thread>

using namespace korvane::cloud;

namespace {

// Reads the database beside a running service or a stopped one; changes nothing.
int audit(const std::filesystem::path& data_dir) {
    const auto file = data_dir / "korvane-cloud.sqlite3";
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "korvane-cloud: no database at %s\n", file.c_str());
        return 2;
    }
    auto db = Database::open(file, 1);
    if (!db) {
        std::fprintf(stderr, "korvane-cloud: %s\n", db.error().c_str());
        return 2;
    }
    try {
        const AuditReport report = audit_wallets(**db);
        std::fputs(audit_text(report).c_str(), stdout);
        return report.exact() ? 0 : 1;
    } catch (const DatabaseError& error) {
        std::fprintf(stderr, "korvane-cloud: audit failed: %s\n", error.what());
        return 2;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto line = parse_command_line(arguments, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!line) {
        std::fprintf(stderr, "korvane-cloud: %s\n\n%s", line.error().c_str(), usage_text);
        return 2;
    }
    if (line->help) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (line->audit)
        return audit(line->config.data_dir);

    // Signals are taken by one waiting thread, not a handler: stopping the server is not
    // something a signal handler may do. Blocked here, before any thread exists, so every
    // thread inherits the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    line->config.echo = Echo::FileAndStderr;
    const bool upstream = line->config.upstream.has_value();
    auto server = CloudServer::create(std::move(line->config));
    if (!server) {
        std::fprintf(stderr, "korvane-cloud: %s\n", server.error().c_str());
        return 1;
    }
    auto port = (*server)->bind();
    if (!port) {
        std::fprintf(stderr, "korvane-cloud: %s\n", port.error().c_str());
        return 1;
    }
    const auto& config = (*server)->config();
    (*server)->log().event("korvane-cloud listening on http://" + config.bind_address + ":" +
                           std::to_string(*port) + " (data: " + config.data_dir.string() +
                           "; AI: " + (upstream ? "upstream model server" : "offline responder") +
                           ")");

    std::atomic<bool> serve_returned = false;
    std::thread signal_waiter([&] {
        int received = 0;
        sigwait(&stop_signals, &received);
        (*server)->log().event("korvane-cloud stopping");
        while (!(*server)->is_serving() && !serve_returned)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (*server)->stop();
    });
    (*server)->serve();
    serve_returned = true;
    // serve() only returns after stop(), which the waiter calls; a failed listen returns early
    // and the waiter is released by a signal to ourselves.
    // The waiter sigwait()s for SIGTERM, so this wakes the thread rather than ending it.
    // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
    pthread_kill(signal_waiter.native_handle(), SIGTERM);
    signal_waiter.join();
    return 0;
}
