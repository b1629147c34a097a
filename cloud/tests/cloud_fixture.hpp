/*
 * Runs korvane-cloud inside the test process and talks to it over real HTTP on loopback.
 * RunningCloud owns a temporary data folder, a hand-driven clock and the server thread. start
 * binds a free port and waits until the server is serving; stop stops, joins and frees the server,
 * so restart reuses the same folder. Requests go through short-lived httplib clients and come back
 * as Reply values, and sign-in codes are read straight from the outbox files. StubUpstream plays
 * the model server and records what the service sent it.
 */
#pragma once
// Test support: korvane-cloud running in this process on a free loopback port, with its own
// temporary data folder and a clock the test moves by hand; real HTTP through httplib::Client.

#include "cloud/server.hpp"
#include "host/test_support/temp_dir.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::cloud::test {

// Stands still until a test moves it; starts at 2026-01-01T00:00:00Z.
class ManualClock {
  public:
    Clock clock() {
        // The returned function captures this, so the clock must outlive any server given it;
        // RunningCloud frees the server in stop before its own members go.
        return [this] { return m_now.load(); };
    }
    void advance(std::int64_t seconds) { m_now += seconds; }
    std::int64_t now() const { return m_now.load(); }

  private:
    std::atomic<std::int64_t> m_now{1'767'225'600};
};

struct Reply {
    int status = 0; // 0: no answer at all (connection failed)
    nlohmann::json body;
    std::string text;
    httplib::Headers headers;
};

inline Reply to_reply(const httplib::Result& result) {
    Reply reply;
    if (!result) {
        // Status stays 0, so a test can tell a failed connection from any HTTP answer.
        reply.text = "no answer: " + httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.text = result->body;
    reply.headers = result->headers;
    // Parsing without exceptions turns a non-JSON body into a discarded value instead of throwing,
    // and the raw body stays in text.
    reply.body = nlohmann::json::parse(result->body, nullptr, false);
    return reply;
}

inline httplib::Headers bearer(const std::string& token) {
    if (token.empty())
        return {};
    return {{"Authorization", "Bearer " + token}};
}

class RunningCloud {
  public:
    using Adjust = std::function<void(ServiceConfig&)>;

    explicit RunningCloud(Adjust adjust = {}) : m_adjust(std::move(adjust)) { start(); }
    ~RunningCloud() { stop(); }

    // Stops and starts again on the same data folder (a service restart).
    void restart() {
        stop();
        start();
    }

    httplib::Client client() const {
        // A fresh client for each request, so tests running on many threads share no connection
        // state.
        httplib::Client client("127.0.0.1", m_port);
        client.set_read_timeout(30);
        return client;
    }

    Reply get(const std::string& path, const std::string& token = "") const {
        auto http = client();
        return to_reply(http.Get(("/api/v1" + path).c_str(), bearer(token)));
    }
    Reply post(const std::string& path, const nlohmann::json& body,
               const std::string& token = "") const {
        // A null body is sent as an empty body rather than as the text "null".
        return post_raw(path, body.is_null() ? "" : body.dump(), token);
    }
    Reply post_raw(const std::string& path, const std::string& body,
                   const std::string& token = "") const {
        auto http = client();
        return to_reply(
            http.Post(("/api/v1" + path).c_str(), bearer(token), body, "application/json"));
    }
    Reply patch(const std::string& path, const nlohmann::json& body,
                const std::string& token = "") const {
        auto http = client();
        return to_reply(
            http.Patch(("/api/v1" + path).c_str(), bearer(token), body.dump(), "application/json"));
    }

    // The code of the newest message to `email` in the outbox ("" when there is none).
    std::string last_code(const std::string& email) const {
        std::vector<std::filesystem::path> messages;
        for (const auto& entry : std::filesystem::directory_iterator(data_dir() / "outbox")) {
            const std::string name = entry.path().filename().string();
            if (name.find("-" + email + "-") != std::string::npos && name.front() != '.')
                messages.push_back(entry.path());
        }
        if (messages.empty())
            return "";
        // After sorting by name, the greatest name is taken as the newest message.
        std::sort(messages.begin(), messages.end());
        const std::string text = test_support::read_file(messages.back());
        std::smatch match;
        // Returns "" when the message lacks the sentence with six digits.
        if (!std::regex_search(text, match, std::regex("sign-in code is ([0-9]{6})\\.")))
            return "";
        return match[1].str();
    }

    // Requests a code, reads it from the outbox and exchanges it for a session token.
    std::string sign_in(const std::string& email) const {
        const Reply requested = post("/auth/otp/request", {{"email", email}});
        // EXPECT rather than ASSERT lets the test go on, with the reason logged here; on failure
        // the function returns an empty token.
        EXPECT_EQ(requested.status, 200) << requested.text;
        const Reply verified =
            post("/auth/otp/verify", {{"email", email}, {"code", last_code(email)}});
        EXPECT_EQ(verified.status, 200) << verified.text;
        if (verified.status != 200 || !verified.body.contains("access_token"))
            return "";
        return verified.body["access_token"].get<std::string>();
    }

    std::int64_t balance(const std::string& token) const {
        const Reply reply = get("/tokens/balance", token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        // Returns -1 for any status other than 200.
        return reply.status == 200 ? reply.body["balance"].get<std::int64_t>() : -1;
    }

    const std::filesystem::path& data_dir() const { return m_data.path(); }
    ManualClock& clock() { return m_clock; }
    int port() const { return m_port; }

  private:
    void start() {
        ServiceConfig config;
        config.data_dir = m_data.path();
        // Port 0 lets the server choose a free port, which bind reports.
        config.port = 0;
        config.clock = m_clock.clock();
        config.threads = 64;
        // The test's adjustment runs after the defaults above, so it can replace any of them,
        // including the clock.
        if (m_adjust)
            m_adjust(config);
        auto created = CloudServer::create(std::move(config));
        // ASSERT_TRUE in a void function only returns from start, leaving m_server empty, so a
        // later stop does nothing.
        ASSERT_TRUE(created) << created.error();
        m_server = std::move(created).value();
        auto port = m_server->bind();
        ASSERT_TRUE(port) << port.error();
        m_port = *port;
        // bind runs before the thread starts, so the port is known before serve runs.
        m_thread = std::thread([server = m_server.get()] { server->serve(); });
        // Waiting for is_serving keeps a test's first request from racing the server's start.
        while (!m_server->is_serving())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void stop() {
        // Does nothing when no server exists, for example after a start that failed an assertion.
        if (!m_server)
            return;
        // serve blocks until stop is called, so stopping must come before the join or the join
        // would hang.
        m_server->stop();
        if (m_thread.joinable())
            m_thread.join();
        m_server.reset();
    }

    test_support::TempDir m_data{"korvane-cloud-test"};
    ManualClock m_clock;
    Adjust m_adjust;
    std::unique_ptr<CloudServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

// A model server on a free loopback port whose answer the test chooses.
class StubUpstream {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit StubUpstream(Handler handler) : m_handler(std::move(handler)) {
        // Enough workers that every request the service forwards is handled at once.
        m_server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        m_server.Post("/v1/chat/completions",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          // Counted before the handler runs, so a test can see a request arrive
                          // while the handler is still holding it.
                          ++m_arrived;
                          {
                              std::lock_guard lock(m_mutex);
                              // Only the latest request's body and Authorization header are kept;
                              // each request overwrites them under the mutex.
                              m_last_body = request.body;
                              m_last_authorization = request.get_header_value("Authorization");
                          }
                          m_handler(request, response);
                      });
        // Binding on the constructing thread gives the port before listening starts on the worker
        // thread.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StubUpstream() {
        // stop makes listen_after_bind return, which lets the join finish.
        m_server.stop();
        m_thread.join();
    }

    // The base URL ends in /v1/, under which the route above is registered.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/v1/"; }
    nlohmann::json last_body() const {
        std::lock_guard lock(m_mutex);
        // A body that is not JSON gives a discarded value rather than an exception.
        return nlohmann::json::parse(m_last_body, nullptr, false);
    }
    int arrived() const { return m_arrived.load(); }
    std::string last_authorization() const {
        std::lock_guard lock(m_mutex);
        return m_last_authorization;
    }

  private:
    Handler m_handler;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_arrived = 0;
    mutable std::mutex m_mutex;
    std::string m_last_body;
    std::string m_last_authorization;
};

// Every byte of every file under `folder` (database, its WAL, the log, the outbox).
inline std::string all_file_bytes(const std::filesystem::path& folder) {
    std::string bytes;
    // Regular files are concatenated in iteration order with no separators, so only whether a byte
    // sequence is present anywhere is meaningful.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += test_support::read_file(entry.path());
    return bytes;
}

} // namespace korvane::cloud::test
