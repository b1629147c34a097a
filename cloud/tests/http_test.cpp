// The HTTP surface: body limits, malformed input, CORS for the UI's dev origins, unknown paths
// and the two web pages. After every abuse the service must still answer.

#include "cloud/tests/cloud_fixture.hpp"
#include "cloud/tests/service_process.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::cloud::test {
namespace {

// Writes raw bytes to the service and returns whatever it answers before closing (or 2 s).
std::string raw_exchange(int port, const std::string& bytes) {
    // The 2 s receive timeout makes a silent service end the read loop, because `recv` then
    // returns -1. Shutting down the write side tells the service that the request is complete.
    // `MSG_NOSIGNAL` turns a peer that already closed into a failed send instead of a SIGPIPE that
    // would end the test process.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Opens a plain loopback TCP connection and returns -1 after closing the socket if the connect
// fails. Callers count those -1s.
int connect_to(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the service has closed its end of `fd` (or reset it).
bool closed_by_service(int fd) {
    // A zero timeout makes this a check that never waits. `POLLRDHUP` reports a half-close by the
    // peer. Otherwise a readable socket is peeked: 0 means end of stream and -1 an error, while
    // pending data such as an error reply counts as still open.
    pollfd poll_fd{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&poll_fd, 1, 0) != 1)
        return false;
    char byte = 0;
    return (poll_fd.revents & (POLLRDHUP | POLLHUP | POLLERR)) ||
           ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

// Checks that the service still answers its health path after the abuse that came before.
void expect_still_serving(const RunningCloud& cloud) {
    EXPECT_EQ(cloud.get("/health").status, 200);
}

// Each case pads a valid JSON body with spaces, so a 413 can only come from the length. The cases
// sit one byte past each limit (16,385 bytes, and 1,048,577 for inference) and also well past
// them. The 100-bytes-under case shows that an inference body below 1 MiB is still served.
TEST(Http, OversizedBodiesGet413) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("an@example.com");
    struct Case {
        const char* path;
        std::size_t size;
        int status;
    };
    // 16 KiB for the small endpoints, 1 MiB for AI requests.
    const Case cases[] = {
        {"/auth/otp/request", 16 * 1024 + 1, 413},   {"/auth/otp/verify", 64 * 1024, 413},
        {"/tokens/claim-daily", 16 * 1024 + 1, 413}, {"/inference", 1024 * 1024 + 1, 413},
        {"/inference", 8 * 1024 * 1024, 413},        {"/inference", 1024 * 1024 - 100, 200},
    };
    for (const Case& c : cases) {
        // A valid request padded with white space up to the size.
        std::string body =
            R"({"email":"an@example.com","messages":[{"role":"user","content":"hi"}]})";
        // The unpadded body is under 100 bytes, well below the smallest case size, so the
        // subtraction cannot wrap.
        body.append(c.size - body.size(), ' ');
        const Reply reply = cloud.post_raw(c.path, body, token);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.size;
        if (c.status == 413) {
            EXPECT_EQ(reply.body["error"], "payload_too_large") << reply.text;
        }
    }
    // A 20,000-character display name pushes the PATCH body past the 16 KiB limit for small
    // endpoints.
    EXPECT_EQ(cloud.patch("/account/me", {{"displayName", std::string(20'000, 'x')}}, token).status,
              413);
    expect_still_serving(cloud);
}

TEST(Http, ChunkedBodiesAreRefused) {
    RunningCloud cloud;
    auto http = cloud.client();
    std::size_t sent = 0;
    // A content provider with no length makes the client send chunked transfer encoding. It writes
    // 64 KiB chunks until 4 MiB (64 chunks) have gone, and the service should refuse with 411
    // Length Required.
    const auto result = http.Post(
        "/api/v1/auth/otp/request",
        [&](std::size_t, httplib::DataSink& sink) {
            const std::string chunk(64 * 1024, ' ');
            sink.write(chunk.data(), chunk.size());
            if ((sent += chunk.size()) >= 4 * 1024 * 1024)
                sink.done();
            return true;
        },
        "application/json");
    // Refused before the body is read; the client may or may not get to read the answer.
    if (result) {
        EXPECT_EQ(result->status, 411);
    }
    expect_still_serving(cloud);
}

// Only the service's survival is checked, and the raw answers are ignored. The cases cover an
// empty connection, binary bytes, a request line with no path, a negative length, and a length
// above the 64-bit range. They also include a body of 9 bytes against 100 declared, which ends
// only at the client's half-close, plus a 20,000-byte path, a 100,000-byte bearer token and
// percent-encoded control bytes.
TEST(Http, GarbageOnTheWireDoesNotStopTheService) {
    RunningCloud cloud;
    const std::string requests[] = {
        "",
        // The start of a TLS hello, NUL bytes and all.
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11),
        "GET\r\n\r\n",
        "POST /api/v1/inference HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
        "POST /api/v1/inference HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "POST /api/v1/auth/otp/request HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"email\":",
        "GET /" + std::string(20'000, 'a') + " HTTP/1.1\r\n\r\n",
        "GET /api/v1/account/me HTTP/1.1\r\nAuthorization: Bearer " + std::string(100'000, 'x') +
            "\r\n\r\n",
        "GET /r/%00%0a%ff HTTP/1.1\r\n\r\n",
    };
    for (const std::string& request : requests)
        raw_exchange(cloud.port(), request);
    expect_still_serving(cloud);
}

TEST(Http, ASecondCopyOnTheSamePortIsRefused) {
    RunningCloud first;
    ServiceConfig config;
    test_support::TempDir data("korvane-cloud-second");
    config.data_dir = data.path();
    config.port = first.port();
    // The second server gets its own data folder, so only the port can clash. The clash surfaces
    // from `bind()`, not from `create()`.
    auto second = CloudServer::create(std::move(config));
    ASSERT_TRUE(second) << second.error();
    const auto bound = (*second)->bind();
    ASSERT_FALSE(bound);
    EXPECT_NE(bound.error().find("the port is in use"), std::string::npos) << bound.error();

    // The program says so and stops, and the first copy keeps every request.
    const Finished program = run_service_command(
        {"--port", std::to_string(first.port()), "--data", (data.path() / "program").string()});
    EXPECT_EQ(program.exit_code, 1);
    EXPECT_NE(program.output.find("the port is in use"), std::string::npos) << program.output;
    const std::string token = first.sign_in("only@example.com");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first.get("/account/me", token).status, 200);

    // Nor may a second copy share the first one's data folder (on any port).
    ServiceConfig same_folder;
    same_folder.data_dir = first.data_dir();
    // With port 0 the two copies cannot clash on a port, so refusing at `create()` can only come
    // from the data folder being in use.
    same_folder.port = 0;
    const auto refused = CloudServer::create(std::move(same_folder));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("Another korvane-cloud is using the data folder"),
              std::string::npos)
        << refused.error();
}

TEST(Http, IdleAndDrippingConnectionsDoNotDelayOthers) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("patient@example.com");
    // 370 connections in total, well above the 200 the service is expected to keep open.
    constexpr int idle_count = 300;
    constexpr int dripping_count = 70;
    std::vector<int> idle;
    std::vector<int> dripping;
    for (int i = 0; i < idle_count; ++i)
        idle.push_back(connect_to(cloud.port()));
    // The head never ends with a blank line, so even when fully sent it never completes a request.
    // Each dripping connection starts with its first byte.
    const std::string head = "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    for (int i = 0; i < dripping_count; ++i) {
        dripping.push_back(connect_to(cloud.port()));
        (void)::send(dripping.back(), head.data(), 1, MSG_NOSIGNAL);
    }
    ASSERT_EQ(std::count(idle.begin(), idle.end(), -1), 0);
    ASSERT_EQ(std::count(dripping.begin(), dripping.end(), -1), 0);

    // One byte per dripping connection every 250 ms while the others ask, for at most 3 s.
    std::atomic<bool> done = false;
    // Sends the next byte of the head to every dripping socket every 250 ms until the head runs
    // out or the checks end. `MSG_DONTWAIT` stops a full or closed socket from blocking the
    // thread.
    std::thread drip([&] {
        for (std::size_t sent = 1; sent < head.size() && !done; ++sent) {
            for (int fd : dripping)
                (void)::send(fd, head.data() + sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    // A fresh client per request needs a new connection each time. The 1 s connect and read
    // timeouts make the test fail if held connections keep new ones from being accepted or
    // answered.
    for (int round = 0; round < 3; ++round) {
        for (const char* path : {"/health", "/tokens/balance"}) {
            auto http = cloud.client();
            http.set_connection_timeout(1);
            http.set_read_timeout(1);
            const auto result = http.Get((std::string("/api/v1") + path).c_str(), bearer(token));
            ASSERT_TRUE(result) << path << " round " << round << ": "
                                << httplib::to_string(result.error());
            EXPECT_EQ(result->status, 200) << path;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    done = true;
    drip.join();

    // The service kept at most its 200 connections open; the rest made room for new ones.
    int still_open = 0;
    for (int fd : idle)
        still_open += !closed_by_service(fd);
    for (int fd : dripping)
        still_open += !closed_by_service(fd);
    // At most 200 may stay open, matching the cap. More than 100 still open shows the service did
    // not simply drop every slow connection.
    EXPECT_LE(still_open, 200);
    EXPECT_GT(still_open, 100);
    for (int fd : idle)
        ::close(fd);
    for (int fd : dripping)
        ::close(fd);
}

// The head limit shows in the cases: the Host line plus 63 X-Line lines (64 in all) is served,
// while Host plus 65 lines is refused. Eight 2,100-byte values give about 17 KiB. The third case
// is a single header line of 1,048,576 bytes with no end.
TEST(Http, OversizedHeadsAreRefusedWithAJsonError) {
    RunningCloud cloud;
    std::string many_lines;
    for (int i = 0; i < 65; ++i)
        many_lines += "X-Line-" + std::to_string(i) + ": a\r\n";
    std::string long_lines;
    for (int i = 0; i < 8; ++i)
        long_lines += "X-Long-" + std::to_string(i) + ": " + std::string(2100, 'b') + "\r\n";
    const std::string host = "Host: 127.0.0.1:" + std::to_string(cloud.port()) + "\r\n";
    struct Case {
        const char* name;
        std::string request;
        const char* status_line;
        const char* error;
    };
    const Case cases[] = {
        {"65 header lines", "GET /api/v1/health HTTP/1.1\r\n" + host + many_lines + "\r\n",
         "HTTP/1.1 431", "headers_too_large"},
        {"17 KiB of headers", "GET /api/v1/health HTTP/1.1\r\n" + host + long_lines + "\r\n",
         "HTTP/1.1 431", "headers_too_large"},
        {"61 MB of header lines", "GET /api/v1/health HTTP/1.1\r\n" + std::string(1 << 20, 'x'),
         "HTTP/1.1 431", "headers_too_large"},
        {"a 20,000-byte address",
         "GET /" + std::string(20'000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 414",
         "uri_too_long"},
        {"64 short header lines",
         "GET /api/v1/health HTTP/1.1\r\n" + host +
             many_lines.substr(0, many_lines.rfind("X-Line-63")) + "\r\n",
         "HTTP/1.1 200", "ok"},
    };
    for (const Case& c : cases) {
        const std::string answer = raw_exchange(cloud.port(), c.request);
        // `rfind(s, 0) == 0` is a starts-with check on the status line. The other two expectations
        // require a JSON body naming the error.
        EXPECT_EQ(answer.rfind(c.status_line, 0), 0u) << c.name << ": " << answer.substr(0, 200);
        EXPECT_NE(answer.find("application/json"), std::string::npos) << c.name;
        EXPECT_NE(answer.find(c.error), std::string::npos) << c.name;
    }
    expect_still_serving(cloud);
}

TEST(Http, ARequestMustArriveWholeWithinTheDeadline) {
    // Lowers the deadline for the whole request to 800 ms, so a head dripped at one byte per 100
    // ms is cut off after about eight bytes.
    RunningCloud cloud([](ServiceConfig& config) {
        config.limits.request_deadline = std::chrono::milliseconds(800);
    });
    const int fd = connect_to(cloud.port());
    ASSERT_GE(fd, 0);
    const std::string head = "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::string answer;
    // A byte every 100 ms would take 4 s; the service answers 408 after 0.8 s. Bounded: 40 bytes.
    for (std::size_t i = 0; i < head.size() && answer.empty(); ++i) {
        (void)::send(fd, head.data() + i, 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char buffer[1024];
        // `MSG_DONTWAIT` returns -1 at once when nothing has arrived, so the loop keeps dripping
        // until the 408 shows up.
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
            answer.assign(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
    EXPECT_NE(answer.find("request_timeout"), std::string::npos) << answer;
    expect_still_serving(cloud);
}

TEST(Http, OnlyJsonBodiesAndTheServicesOwnHostNames) {
    RunningCloud cloud([](ServiceConfig& config) { config.host_names = {"cloud.example.com"}; });
    const std::string port = std::to_string(cloud.port());
    struct Case {
        const char* name;
        std::string host;
        const char* content_type;
        int status;
    };
    const Case cases[] = {
        {"the app", "127.0.0.1:" + port, "application/json", 200},
        {"JSON with a charset", "127.0.0.1:" + port, "application/json; charset=utf-8", 200},
        {"localhost", "localhost:" + port, "application/json", 200},
        {"a configured name", "cloud.example.com", "application/json", 200},
        {"a configured name with a port", "Cloud.Example.com:" + port, "application/json", 200},
        {"a web page's form", "127.0.0.1:" + port, "text/plain;charset=UTF-8", 415},
        {"no type", "127.0.0.1:" + port, "", 415},
        {"a form", "127.0.0.1:" + port, "application/x-www-form-urlencoded", 415},
        {"a renamed page", "evil.example:" + port, "application/json", 421},
        {"the right name on another port", "127.0.0.1:1", "application/json", 421},
        {"a look-alike", "127.0.0.1.evil.example:" + port, "application/json", 421},
    };
    for (const Case& c : cases) {
        for (const char* path : {"/api/v1/auth/otp/request", "/api/v1/auth/otp/verify"}) {
            const std::string body =
                std::string(R"({"email":"web@example.com")") +
                (std::string(path).find("verify") != std::string::npos ? R"(,"code":"123456"})"
                                                                       : "}");
            std::string request = std::string("POST ") + path + " HTTP/1.1\r\nHost: " + c.host +
                                  "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
            if (*c.content_type)
                request += std::string("Content-Type: ") + c.content_type + "\r\n";
            request += "Connection: close\r\n\r\n" + body;
            const std::string answer = raw_exchange(cloud.port(), request);
            // An accepted verify request still fails with 401, because its code was never taken
            // from an outbox.
            const int expected =
                c.status == 200 && std::string(path).find("verify") != std::string::npos ? 401
                                                                                         : c.status;
            EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(expected), 0), 0u)
                << c.name << " " << path << ": " << answer.substr(0, 120);
        }
    }
    // Refused requests sent nothing: the one address got codes only from accepted requests.
    std::size_t messages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cloud.data_dir() / "outbox"))
        messages += entry.path().filename().string().find("web@example.com") != std::string::npos;
    EXPECT_EQ(messages, 5u);
    // A request without Host at all (HTTP/1.0) is refused too.
    EXPECT_EQ(
        raw_exchange(cloud.port(), "GET /api/v1/health HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 421", 0),
        0u);
}

TEST(Http, CorsOnlyForTheUiDevOrigins) {
    RunningCloud cloud;
    auto http = cloud.client();
    struct Case {
        const char* origin;
        bool allowed;
    };
    // Only the two origins on port 5173 are allowed. A different port, another site and the
    // literal "null" origin get a 403 preflight and no Allow-Origin header. An allowed origin is
    // echoed back even on the 401 for an unauthenticated GET.
    for (const Case& c : {Case{"http://localhost:5173", true}, Case{"http://127.0.0.1:5173", true},
                          Case{"http://localhost:5174", false}, Case{"https://evil.example", false},
                          Case{"null", false}}) {
        const auto preflight = http.Options("/api/v1/inference",
                                            {{"Origin", c.origin},
                                             {"Access-Control-Request-Method", "POST"},
                                             {"Access-Control-Request-Headers", "authorization"}});
        ASSERT_TRUE(preflight);
        EXPECT_EQ(preflight->status, c.allowed ? 204 : 403) << c.origin;
        const auto balance = http.Get("/api/v1/tokens/balance", {{"Origin", c.origin}});
        ASSERT_TRUE(balance);
        EXPECT_EQ(balance->status, 401);
        for (const auto* response : {&preflight.value(), &balance.value()})
            EXPECT_EQ(response->get_header_value("Access-Control-Allow-Origin"),
                      c.allowed ? c.origin : "")
                << c.origin;
        if (c.allowed) {
            EXPECT_NE(
                preflight->get_header_value("Access-Control-Allow-Headers").find("authorization"),
                std::string::npos);
        }
    }
}

TEST(Http, UnknownPathsGetAJson404) {
    RunningCloud cloud;
    // The last path shows that routes match whole paths, not prefixes.
    for (const char* path : {"/nope", "/account", "/tokens/balance/extra"}) {
        const Reply reply = cloud.get(path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.body["error"], "not_found") << reply.text;
    }
}

TEST(Pages, PricingAndInviteLinks) {
    RunningCloud cloud;
    auto http = cloud.client();
    const auto pricing = http.Get("/pricing");
    ASSERT_TRUE(pricing);
    EXPECT_EQ(pricing->status, 200);
    EXPECT_EQ(pricing->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // Checks that the pricing page includes the literal price text "S$12".
    EXPECT_NE(pricing->body.find("S$12"), std::string::npos);

    const auto invite = http.Get("/r/KVN-AB23CD");
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->status, 200);
    EXPECT_NE(invite->body.find("KVN-AB23CD"), std::string::npos);

    // Each bad link is one character short, has an unaccepted last letter, is encoded markup, or
    // is lowercase. All get 404, and none may echo a script tag back into the page.
    for (const char* bad : {"/r/KVN-AB23C", "/r/KVN-AB23CI", "/r/%3Cscript%3E", "/r/kvn-ab23cd"}) {
        const auto page = http.Get(bad);
        ASSERT_TRUE(page) << bad;
        EXPECT_EQ(page->status, 404) << bad;
        EXPECT_EQ(page->body.find("<script>"), std::string::npos) << bad;
    }
}

} // namespace
} // namespace korvane::cloud::test
