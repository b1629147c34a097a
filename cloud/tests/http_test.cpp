// The HTTP surface: body limits, malformed input, CORS for the UI's dev origins, unknown paths
// and the two web pages. After every abuse the service must still answer.

#include "cloud/tests/cloud_fixture.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::cloud::test {
namespace {

// Writes raw bytes to the service and returns whatever it answers before closing (or 2 s).
std::string raw_exchange(int port, const std::string& bytes) {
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

void expect_still_serving(const RunningCloud& cloud) {
    EXPECT_EQ(cloud.get("/health").status, 200);
}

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
        body.append(c.size - body.size(), ' ');
        const Reply reply = cloud.post_raw(c.path, body, token);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.size;
        if (c.status == 413) {
            EXPECT_EQ(reply.body["error"], "payload_too_large") << reply.text;
        }
    }
    EXPECT_EQ(cloud.patch("/account/me", {{"displayName", std::string(20'000, 'x')}}, token).status,
              413);
    expect_still_serving(cloud);
}

TEST(Http, ChunkedBodiesAreRefused) {
    RunningCloud cloud;
    auto http = cloud.client();
    std::size_t sent = 0;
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

TEST(Http, GarbageOnTheWireDoesNotStopTheService) {
    RunningCloud cloud;
    const std::string requests[] = {
        "",
        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", // a TLS hello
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

TEST(Http, CorsOnlyForTheUiDevOrigins) {
    RunningCloud cloud;
    auto http = cloud.client();
    struct Case {
        const char* origin;
        bool allowed;
    };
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
    EXPECT_NE(pricing->body.find("S$12"), std::string::npos);

    const auto invite = http.Get("/r/KVN-AB23CD");
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->status, 200);
    EXPECT_NE(invite->body.find("KVN-AB23CD"), std::string::npos);

    for (const char* bad : {"/r/KVN-AB23C", "/r/KVN-AB23CI", "/r/%3Cscript%3E", "/r/kvn-ab23cd"}) {
        const auto page = http.Get(bad);
        ASSERT_TRUE(page) << bad;
        EXPECT_EQ(page->status, 404) << bad;
        EXPECT_EQ(page->body.find("<script>"), std::string::npos) << bad;
    }
}

} // namespace
} // namespace korvane::cloud::test
