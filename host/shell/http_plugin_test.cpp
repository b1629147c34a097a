/*
 * Runs the HTTP plug-in end to end against a loopback HTTP/1.1 server that records connections,
 * paths and requests. The fixture registers the plug-in with that server's /api/v1 as the API
 * base. It starts fetches the way the bridge starts deferred calls and runs a fake main thread
 * until the answers arrive. The cases cover the shape of an answer, the methods, headers and
 * bodies sent, refusals that must come before any connection, redirects, lossy UTF-8, cancelling
 * before and during a request, closing, and slow fetches that must hold no bridge worker.
 */
#include "host/shell/command_route.hpp"
#include "host/shell/http_plugin.hpp"
#include "host/test_support/fake_main_thread.hpp"

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace korvane {
namespace {

// What serve parsed from one request, handed to the route for that path.
struct SeenRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
};

// A route's reply; the defaults give 200 OK with no extra headers and an empty body.
struct Answer {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Answers as a server that would take another request on the connection, then waits (5 s at
    // the most) for the client to close it.
    bool keep_alive = false;
};

using Route = std::function<Answer(const SeenRequest&)>;

// Casts through unsigned char, because std::tolower on a negative char is undefined.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A small HTTP/1.1 server on a loopback port, one connection per request. It counts accepted
// connections, so a test can tell that a refused request never reached the network.
class LoopbackServer {
  public:
    LoopbackServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The || chain short-circuits, so a failed bind skips listen and pipe2 and throws at once.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 16) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot start the test server");
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept_loop(); });
    }
    // One byte on the pipe ends the acceptor's poll. The workers are joined only after the
    // acceptor, so none is added while they are joined. A worker blocked in a held route keeps
    // this waiting, which is why TearDown releases first.
    ~LoopbackServer() {
        (void)!::write(m_wake[1], "x", 1);
        m_acceptor.join();
        for (auto& worker : m_workers)
            worker.join();
        ::close(m_listener);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    // Not locked: a route must be set before any request can reach it.
    void route(const std::string& path, Route route) { m_routes[path] = std::move(route); }
    int port() const { return m_port; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Counted when a connection is accepted, before anything is read, so any request that reached
    // the socket counts.
    int connections() {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }
    std::vector<std::string> paths() {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    // Kept-alive connections the client closed after its answer.
    int closed_by_client() {
        std::lock_guard lock(m_mutex);
        return m_closed_by_client;
    }

  private:
    void accept_loop() {
        for (;;) {
            // Waits on both the listener and the wake pipe; with timeout -1 it blocks until one is
            // ready.
            pollfd waiting[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            // On EINTR both revents stay zero, so the loop goes round and polls again.
            if (::poll(waiting, 2, -1) < 0 && errno != EINTR)
                return;
            // Any event on the wake pipe ends the loop, even with a connection pending.
            if (waiting[1].revents != 0)
                return;
            if (waiting[0].revents == 0)
                continue;
            int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            // The lock covers both the count and m_workers.
            std::lock_guard lock(m_mutex);
            ++m_connections;
            // One thread per connection, so a held route does not stop later connections from
            // being accepted (twelve are held at once in the closing test).
            m_workers.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }

    // Reads until the blank line that ends the head, parses the request line and the headers, then
    // reads Content-Length more body bytes. A client that closes early gets no answer and leaves
    // no entry in m_paths.
    void serve(int connection) {
        std::string data;
        char buffer[4096];
        std::size_t header_end;
        while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                return;
            data.append(buffer, static_cast<std::size_t>(count));
        }
        SeenRequest request;
        std::istringstream head(data.substr(0, header_end));
        std::string line;
        std::getline(head, line);
        // "POST /api/v1/echo HTTP/1.1" gives method POST and path /api/v1/echo; a query would stay
        // part of the path.
        std::istringstream(line) >> request.method >> request.path;
        while (std::getline(head, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            auto value = line.substr(colon + 1);
            // Only leading spaces are stripped from the value, and a repeated header name keeps
            // its last value.
            value.erase(0, value.find_first_not_of(' '));
            request.headers[lower(line.substr(0, colon))] = value;
        }
        // Bytes read past the head already belong to the body.
        request.body = data.substr(header_end + 4);
        // Without Content-Length, expected is 0 and no further read happens.
        std::size_t expected = request.headers.contains("content-length")
                                   ? std::stoul(request.headers["content-length"])
                                   : 0;
        while (request.body.size() < expected) {
            ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                return;
            request.body.append(buffer, static_cast<std::size_t>(count));
        }
        {
            std::lock_guard lock(m_mutex);
            // Recorded only once the whole body has arrived.
            m_paths.push_back(request.path);
        }
        auto found = m_routes.find(request.path);
        // An unknown path gets 404 with the body "no route".
        Answer answer = found != m_routes.end() ? found->second(request)
                                                : Answer{404, "Not Found", {}, "no route"};
        // Content-Length is always sent, so the client knows where the body ends even on a
        // kept-alive connection. Connection: close is added only when keep_alive is false.
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason +
                            "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                            (answer.keep_alive ? "\r\n" : "\r\nConnection: close\r\n");
        // Route headers are written as given, so echo's X-Twice and x-twice arrive as two separate
        // lines.
        for (const auto& [name, value] : answer.headers)
            reply += name + ": " + value + "\r\n";
        reply += "\r\n" + answer.body;
        // The client may have gone (a cancelled request): no SIGPIPE.
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        if (answer.keep_alive) {
            pollfd open{connection, POLLIN, 0};
            // recv returning 0 within 5 s means the client closed its end. A timeout, more data or
            // an error counts nothing.
            if (::poll(&open, 1, 5000) == 1 && ::recv(connection, buffer, sizeof buffer, 0) == 0) {
                std::lock_guard lock(m_mutex);
                ++m_closed_by_client;
            }
        }
    }

    int m_listener = -1;
    // The acceptor polls m_wake[0]; the destructor writes to m_wake[1].
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::map<std::string, Route> m_routes; // set up before any request
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
    // Guarded by m_mutex, like m_paths and m_closed_by_client.
    int m_connections = 0;
    std::vector<std::string> m_paths;
    int m_closed_by_client = 0;
};

// Returns what the server saw as a JSON body with status 201. It sends X-Twice twice under
// different case, so the client's joining of repeated headers shows as "a, b".
Answer echo(const SeenRequest& request) {
    auto header = [&](const char* name) {
        auto it = request.headers.find(name);
        return it == request.headers.end() ? std::string() : it->second;
    };
    Json seen = {{"method", request.method},
                 {"contentType", header("content-type")},
                 {"authorization", header("authorization")},
                 {"body", request.body}};
    return {201,
            "Created",
            {{"Content-Type", "application/json"},
             {"X-Reply", "yes"},
             {"X-Twice", "a"},
             {"x-twice", "b"}},
            seen.dump()};
}

// Starts a fetch as the bridge does; its answer arrives on the main thread.
void start_fetch(CommandRegistry& registry, Json args, Reply reply) {
    // A failed ASSERT_ here returns from this void function without calling reply. fetch_and_wait
    // then reports "no answer".
    const Command* command = registry.find("plugin:http|fetch");
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->runs_on, RunsOn::Deferred);
    auto decoded = registry.decode(*command, std::move(args));
    ASSERT_TRUE(decoded) << decoded.error();
    // Calls the deferred body directly, as route_command does for RunsOn::Deferred, just without
    // run_guarded.
    command->deferred_body(decoded.value(), std::move(reply));
}

// A whole fetch: started, then the main thread runs until it has its answer.
Result<Json> fetch_and_wait(CommandRegistry& registry, test_support::FakeMainThread& main_thread,
                            Json args) {
    // A refusal from prepare replies inside start_fetch itself, so answer can already be set
    // before run_until starts. Network answers come back as tasks posted to the main thread.
    std::optional<Result<Json>> answer;
    start_fetch(registry, std::move(args), [&](const Result<Json>& result) { answer = result; });
    // A timeout becomes "no answer", which no plug-in error message matches.
    if (!main_thread.run_until([&] { return answer.has_value(); }))
        return fail("no answer");
    return std::move(*answer);
}

class HttpPluginTest : public testing::Test {
  protected:
    void SetUp() override {
        m_server.route("/api/v1/echo", echo);
        // Location points at /target on the same server, so following it would add a second entry
        // to paths().
        m_server.route("/api/v1/redirect", [this](const SeenRequest&) {
            return Answer{302, "Found", {{"Location", url("/target")}}, ""};
        });
        m_server.route("/api/v1/target", [](const SeenRequest&) { return Answer{}; });
        // The body holds two bytes that are not valid UTF-8.
        m_server.route("/api/v1/bytes", [](const SeenRequest&) {
            return Answer{200, "OK", {}, std::string("ok \xff\xfe end")};
        });
        // Answers only once the test lets it, and says when a request has arrived.
        m_server.route("/api/v1/slow", [this](const SeenRequest&) {
            // Signals arrival, then blocks this server worker until release_held. m_arrived is a
            // single promise, so each test may let only one request reach /slow.
            std::unique_lock lock(m_hold_mutex);
            m_arrived.set_value();
            m_hold.wait(lock, [this] { return m_released; });
            return Answer{200, "OK", {}, "late"};
        });
        // The API base is this server's loopback origin, which is what allows plain http here.
        register_http_plugin(m_registry, m_main_thread, m_server.origin() + "/api/v1");
    }
    // Unblocks held routes before the members are destroyed, because ~LoopbackServer joins the
    // workers waiting in them.
    void TearDown() override { release_held(); }

    void release_held() {
        std::lock_guard lock(m_hold_mutex);
        m_released = true;
        m_hold.notify_all();
    }
    void start_fetch(Json args, Reply reply) {
        korvane::start_fetch(m_registry, std::move(args), std::move(reply));
    }
    Result<Json> fetch(Json args) {
        return fetch_and_wait(m_registry, m_main_thread, std::move(args));
    }
    std::string url(const std::string& path) { return m_server.origin() + "/api/v1" + path; }

    std::mutex m_hold_mutex;
    std::condition_variable m_hold;
    bool m_released = false;
    std::promise<void> m_arrived;
    LoopbackServer m_server;                    // after what its routes use, so it stops first
    test_support::FakeMainThread m_main_thread; // before the registry, which answers through it
    CommandRegistry m_registry;
};

TEST_F(HttpPluginTest, ReturnsStatusHeadersBodyAndUrl) {
    auto response = fetch({{"url", url("/echo")}});
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ((*response)["status"], 201);
    EXPECT_EQ((*response)["statusText"], "Created");
    EXPECT_EQ((*response)["headers"]["x-reply"], "yes");
    EXPECT_EQ((*response)["headers"]["content-type"], "application/json");
    // Repeated headers are joined with ", " in arrival order, and names come back lower-case.
    EXPECT_EQ((*response)["headers"]["x-twice"], "a, b");
    // No redirect is followed here, so the effective URL is the one that was requested.
    EXPECT_EQ((*response)["url"], url("/echo"));
    auto seen = Json::parse((*response)["body"].get<std::string>());
    EXPECT_EQ(seen["method"], "GET");
    // A GET sends no body.
    EXPECT_EQ(seen["body"], "");
}

TEST_F(HttpPluginTest, SendsMethodHeadersAndBody) {
    struct Case {
        Json args;
        std::string method;
        std::string content_type;
        std::string body;
    };
    const std::string json_body = R"({"question":"Xin chào?","history":[]})";
    // The cases check that a declared Content-Type is kept, and a text body without one gets
    // text/plain;charset=UTF-8. Lower-case "put" goes out as PUT, and a body with an embedded NUL
    // arrives whole. DELETE and POST without a body send no Content-Type.
    const std::vector<Case> cases = {
        {{{"method", "POST"},
          {"headers", {{"Content-Type", "application/json"}, {"Authorization", "Bearer t0k"}}},
          {"body", json_body}},
         "POST",
         "application/json",
         json_body},
        {{{"method", "put"}, {"body", "plain"}}, "PUT", "text/plain;charset=UTF-8", "plain"},
        {{{"method", "PATCH"}, {"body", std::string("a\0b", 3)}},
         "PATCH",
         "text/plain;charset=UTF-8",
         std::string("a\0b", 3)},
        {{{"method", "DELETE"}}, "DELETE", "", ""},
        {{{"method", "POST"}}, "POST", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.args.dump());
        Json args = test.args;
        args["url"] = url("/echo");
        auto response = fetch(args);
        ASSERT_TRUE(response) << response.error();
        auto seen = Json::parse((*response)["body"].get<std::string>());
        EXPECT_EQ(seen["method"], test.method);
        EXPECT_EQ(seen["body"], test.body);
        EXPECT_EQ(seen["contentType"], test.content_type);
        // Authorization is expected only in the one case that sets it.
        EXPECT_EQ(seen["authorization"], args.contains("headers") ? "Bearer t0k" : "");
    }
}

TEST_F(HttpPluginTest, RefusesOtherOriginsBeforeAnyConnection) {
    LoopbackServer other;
    const std::string port = std::to_string(m_server.port());
    // Each URL differs from the allowed origin by host name, address, port or scheme, carries user
    // information, places the allowed origin after a fragment mark, or is not an absolute http
    // URL.
    const std::vector<std::string> urls = {
        "http://localhost:" + port + "/api/v1/echo",   // same server, other host name
        "http://127.0.0.2:" + port + "/api/v1/echo",   //
        other.origin() + "/api/v1/echo",               // other port
        "https://127.0.0.1:" + port + "/api/v1/echo",  // other scheme
        "http://127.0.0.1:" + port + "@evil.example/", // user information
        "http://evil.example#@127.0.0.1:" + port + "/",
        "ftp://127.0.0.1:" + port + "/",
        "file:///etc/passwd",
        "/api/v1/echo",
        "",
    };
    for (const auto& refused : urls) {
        SCOPED_TRACE(refused);
        auto response = fetch({{"url", refused}});
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error(), "The URL " + refused + " is not allowed.");
    }
    // Neither server accepted a connection, so every refusal came before the network.
    EXPECT_EQ(m_server.connections(), 0);
    EXPECT_EQ(other.connections(), 0);
}

TEST(HttpPlugin, PlainHttpOnlyForALoopbackApiHost) {
    struct Case {
        std::string api_base;
        std::string url;
    };
    // Refused before any name lookup: the answer is the refusal, not a network error.
    for (const auto& test : std::vector<Case>{
             {"http://api.example.com/api/v1", "http://api.example.com/api/v1/account"},
             {"https://api.example.com/api/v1", "http://api.example.com/api/v1/account"},
             {"https://api.example.com/api/v1", "https://api.example.com.evil.net/api/v1"},
         }) {
        SCOPED_TRACE(test.api_base + " " + test.url);
        // Each case gets its own registry, so no state carries over between cases.
        test_support::FakeMainThread main_thread;
        CommandRegistry registry;
        register_http_plugin(registry, main_thread, test.api_base);
        auto response = fetch_and_wait(registry, main_thread, {{"url", test.url}});
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error(), "The URL " + test.url + " is not allowed.");
    }
}

TEST_F(HttpPluginTest, RefusesHeaderInjectionAndBodiesOnGet) {
    // The cases are a CR LF in a value, a space in a name, the reserved Host and Content-Length
    // headers, a non-string value, a GET with a body, CONNECT, and a method carrying a whole
    // request line.
    const std::vector<std::pair<Json, std::string>> cases = {
        {{{"headers", {{"X-A", "v\r\nX-Injected: 1"}}}}, "The header X-A is not allowed."},
        {{{"headers", {{"Bad Name", "v"}}}}, "The header Bad Name is not allowed."},
        {{{"headers", {{"Host", "evil.example"}}}}, "The header Host is not allowed."},
        {{{"headers", {{"Content-Length", "0"}}}}, "The header Content-Length is not allowed."},
        {{{"headers", {{"X-Number", 5}}}}, "The header X-Number is not allowed."},
        {{{"method", "GET"}, {"body", "x"}}, "A GET request cannot have a body."},
        {{{"method", "CONNECT"}}, "The method CONNECT is not allowed."},
        {{{"method", "GET /x HTTP/1.1\r\n"}}, "The method GET /x HTTP/1.1\r\n is not allowed."},
    };
    for (const auto& [extra, message] : cases) {
        SCOPED_TRACE(extra.dump());
        Json args = extra;
        args["url"] = url("/echo");
        auto response = fetch(args);
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error(), message);
    }
    // None of these refusals opened a connection.
    EXPECT_EQ(m_server.connections(), 0);
}

// The service sees a request end as it ends: no idle connection is kept open for the next one,
// even when the server would keep it.
TEST_F(HttpPluginTest, ClosesEachConnectionWhenItsRequestEnds) {
    m_server.route("/api/v1/kept", [](const SeenRequest&) {
        Answer answer{200, "OK", {}, "kept"};
        answer.keep_alive = true;
        return answer;
    });
    // Two fetches in a row must open two connections, each closed by the client after its answer,
    // even though the server would keep them.
    for (int i = 0; i < 2; ++i) {
        auto response = fetch({{"url", url("/kept")}});
        ASSERT_TRUE(response) << response.error();
        EXPECT_EQ((*response)["body"], "kept");
    }
    // The server sees the close on its own thread, so the test waits up to 3 s for the count
    // before asserting.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (m_server.closed_by_client() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_server.connections(), 2);
    EXPECT_EQ(m_server.closed_by_client(), 2);
}

TEST_F(HttpPluginTest, DoesNotFollowRedirects) {
    auto response = fetch({{"url", url("/redirect")}});
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ((*response)["status"], 302);
    EXPECT_EQ((*response)["headers"]["location"], url("/target"));
    EXPECT_EQ((*response)["url"], url("/redirect"));
    // Only the first path was ever requested.
    EXPECT_EQ(m_server.paths(), std::vector<std::string>{"/api/v1/redirect"});
}

TEST_F(HttpPluginTest, BodyThatIsNotUtf8ArrivesAsValidText) {
    auto response = fetch({{"url", url("/bytes")}});
    ASSERT_TRUE(response) << response.error();
    // The invalid bytes are replaced rather than passed through, so dump() cannot throw on the
    // body.
    EXPECT_EQ((*response)["body"], "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
    EXPECT_NO_THROW((void)response->dump());
}

TEST_F(HttpPluginTest, CancelStopsARunningRequest) {
    auto arrived = m_arrived.get_future();
    std::optional<Result<Json>> outcome;
    // rid 7 enters the cancel table when prepare runs.
    start_fetch({{"url", url("/slow")}, {"rid", 7u}},
                [&](const Result<Json>& result) { outcome = result; });
    // The cancel waits until the server holds the request, so it hits a transfer under way and not
    // the early-cancel path.
    bool reached_server = arrived.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    auto cancelled_at = std::chrono::steady_clock::now();
    auto cancelled = m_registry.call("plugin:http|cancel", {{"rid", 7u}});
    // The reply only arrives while the main thread runs.
    bool answered = m_main_thread.run_until([&] { return outcome.has_value(); });
    auto took = std::chrono::steady_clock::now() - cancelled_at;
    // Released before the assertions, so a failing ASSERT does not leave the server worker
    // blocked.
    release_held();
    ASSERT_TRUE(reached_server);
    ASSERT_TRUE(cancelled) << cancelled.error();
    ASSERT_TRUE(answered);
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(), "Request cancelled.");
    // The server sees the client leave at once, before it would answer and charge.
    EXPECT_LT(took, std::chrono::milliseconds(500));

    // The id is free again once its request has ended.
    auto again = fetch({{"url", url("/echo")}, {"rid", 7u}});
    EXPECT_TRUE(again) << again.error();
}

// Closing the program with a request waiting on a server that does not answer: the request ends
// at once instead of holding the network thread (and the process) until its two-minute limit.
TEST_F(HttpPluginTest, ClosingEndsAWaitingRequestAndAnyLaterOne) {
    auto arrived = m_arrived.get_future();
    std::optional<Result<Json>> outcome;
    start_fetch({{"url", url("/slow")}}, [&](const Result<Json>& result) { outcome = result; });
    bool reached_server = arrived.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    auto stopped_at = std::chrono::steady_clock::now();
    // The registry's closing step calls HttpEngine::close, which joins the network thread. The 50
    // ms bound checks that closing does not wait for the server.
    m_registry.close();
    auto took = std::chrono::steady_clock::now() - stopped_at;
    bool answered = m_main_thread.run_until([&] { return outcome.has_value(); });
    std::optional<Result<Json>> later;
    // After closing, HttpEngine::start refuses this fetch with "Request cancelled." before any
    // connection.
    start_fetch({{"url", url("/echo")}}, [&](const Result<Json>& result) { later = result; });
    bool later_answered = m_main_thread.run_until([&] { return later.has_value(); });
    int connections = m_server.connections();
    release_held();
    ASSERT_TRUE(reached_server);
    ASSERT_TRUE(answered);
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(), "Request cancelled.");
    EXPECT_LT(took, std::chrono::milliseconds(50));
    ASSERT_TRUE(later_answered);
    ASSERT_FALSE(*later);
    EXPECT_EQ(later->error(), "Request cancelled.");
    // Only the held /slow request ever connected.
    EXPECT_EQ(connections, 1); // the later one never connected

    // Another registry's plug-in is not closed with this one.
    test_support::FakeMainThread other_main;
    CommandRegistry other;
    // A new plug-in instance has its own engine, so closing m_registry leaves it running.
    register_http_plugin(other, other_main, m_server.origin() + "/api/v1");
    auto open = fetch_and_wait(other, other_main, {{"url", url("/echo")}});
    EXPECT_TRUE(open) << open.error();
}

// The program's closing order with 12 fetches waiting on a server: the window goes (the main
// thread stops answering) and the plug-in stops its requests. That is quick, nothing connects any
// more, and no reply runs.
TEST_F(HttpPluginTest, ClosingWithManyFetchesUnderWayEndsThemAllAndAnswersNothing) {
    constexpr int kWaiting = 12;
    std::atomic<int> arrived{0};
    std::promise<void> all_arrived;
    m_server.route("/api/v1/slow2", [&](const SeenRequest&) {
        if (++arrived == kWaiting)
            all_arrived.set_value();
        std::unique_lock lock(m_hold_mutex);
        m_hold.wait(lock, [this] { return m_released; });
        return Answer{200, "OK", {}, "late"};
    });
    int answered = 0;
    // Counts every reply that runs; none is expected.
    auto count = [&answered](const Result<Json>&) { ++answered; };
    for (int i = 0; i < kWaiting; ++i)
        start_fetch({{"url", url("/slow2")}}, count);
    bool reached_server =
        all_arrived.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;

    auto closing_began = std::chrono::steady_clock::now();
    // The main thread closes before the registry, the order the program uses. The test expects no
    // reply to run after that.
    m_main_thread.close();
    m_registry.close();
    auto took = std::chrono::steady_clock::now() - closing_began;
    int connections = m_server.connections();
    m_main_thread.close();
    release_held();

    ASSERT_TRUE(reached_server);
    // Twelve transfers end within one 50 ms join, because the closed check ends every running
    // transfer in a single loop pass.
    EXPECT_LT(took, std::chrono::milliseconds(50));
    EXPECT_EQ(connections, kWaiting);
    // A short wait shows whether any late connection still appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_server.connections(), connections);
    // No task is left to run on the closed main thread.
    EXPECT_EQ(m_main_thread.run_pending(), 0u);
    EXPECT_EQ(answered, 0);
}

// Two AI answers that take their time hold neither of the bridge's two workers: a worker command
// asked for meanwhile answers at once, and the two answers still arrive when the server gives
// them.
TEST_F(HttpPluginTest, SlowFetchesLeaveTheBridgeWorkersFree) {
    // Two workers, so two fetches would fill the pool if they held workers.
    WorkerPool workers(2);
    std::atomic<int> arrived{0};
    std::promise<void> both_arrived;
    m_server.route("/api/v1/slow2", [&](const SeenRequest&) {
        if (++arrived == 2)
            both_arrived.set_value();
        std::unique_lock lock(m_hold_mutex);
        m_hold.wait(lock, [this] { return m_released; });
        return Answer{200, "OK", {}, "late"};
    });
    // A Background command that needs a free worker to answer.
    m_registry.add("probe", RunsOn::Background, {},
                   [](const Args&) -> Result<Json> { return Json("ready"); });
    // Routes a call through route_command, the same path a page call takes.
    auto route = [&](const std::string& name, Json args, std::optional<Result<std::string>>& into) {
        const Command* command = m_registry.find(name);
        ASSERT_NE(command, nullptr);
        auto decoded = m_registry.decode(*command, std::move(args));
        ASSERT_TRUE(decoded) << decoded.error();
        route_command(m_registry, *command, std::move(decoded.value()), workers, m_main_thread,
                      [&into](const Result<std::string>& answer) { into = answer; });
    };
    std::optional<Result<std::string>> slow[2];
    route("plugin:http|fetch", {{"url", url("/slow2")}}, slow[0]);
    route("plugin:http|fetch", {{"url", url("/slow2")}}, slow[1]);
    bool reached_server =
        both_arrived.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;

    std::optional<Result<std::string>> probe;
    auto asked = std::chrono::steady_clock::now();
    route("probe", Json(), probe);
    // The probe answers within 5 s only if a worker is free while both fetches wait at the server.
    bool probe_answered =
        m_main_thread.run_until([&] { return probe.has_value(); }, std::chrono::seconds(5));
    auto took = std::chrono::steady_clock::now() - asked;
    // Checked before the release, so it shows the fetches were still open while the probe ran.
    bool slow_still_waiting = !slow[0] && !slow[1];
    release_held();
    bool slow_answered =
        m_main_thread.run_until([&] { return slow[0].has_value() && slow[1].has_value(); });
    workers.shutdown();

    ASSERT_TRUE(reached_server);
    ASSERT_TRUE(probe_answered);
    ASSERT_TRUE(*probe) << probe->error();
    // The answer is JSON text, so the string comes back quoted.
    EXPECT_EQ(probe->value(), "\"ready\"");
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_TRUE(slow_still_waiting);
    ASSERT_TRUE(slow_answered);
    for (const auto& answer : slow) {
        ASSERT_TRUE(*answer) << answer->error();
        EXPECT_EQ(Json::parse(answer->value())["body"], "late");
    }
}

TEST_F(HttpPluginTest, CancelThatArrivesBeforeTheRequestStartsStillStopsIt) {
    // With no running request, rid 8 is kept as an early cancellation. The fetch's flag then
    // starts set, and the engine answers without connecting.
    ASSERT_TRUE(m_registry.call("plugin:http|cancel", {{"rid", 8u}}));
    auto response = fetch({{"url", url("/echo")}, {"rid", 8u}});
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error(), "Request cancelled.");
    EXPECT_EQ(m_server.connections(), 0);
}

TEST(HttpPlugin, UnreachableServerIsANetworkError) {
    // A loopback port that was free a moment ago and has no listener now.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding port 0 takes a free port; once the socket is closed, nothing listens there and a
    // connect is refused.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    const std::string origin = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    test_support::FakeMainThread main_thread;
    CommandRegistry registry;
    register_http_plugin(registry, main_thread, origin + "/api/v1");
    auto response = fetch_and_wait(registry, main_thread, {{"url", origin + "/api/v1/balance"}});
    ASSERT_FALSE(response);
    // Only the prefix is fixed; the rest is libcurl's own error text.
    EXPECT_EQ(response.error().rfind("Network error: ", 0), 0u) << response.error();
    // Some text must follow the prefix.
    EXPECT_GT(response.error().size(), std::string("Network error: ").size());
}

} // namespace
} // namespace korvane
