// Forwarding to an OpenAI-compatible model server: a stub server on loopback stands in for it,
// answering well, failing, or taking too long.

#include "cloud/tests/cloud_fixture.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::cloud::test {
namespace {

// A model server on a free loopback port whose answer the test chooses.
class StubUpstream {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit StubUpstream(Handler handler) : m_handler(std::move(handler)) {
        m_server.Post("/v1/chat/completions",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          {
                              std::lock_guard lock(m_mutex);
                              m_last_body = request.body;
                              m_last_authorization = request.get_header_value("Authorization");
                          }
                          m_handler(request, response);
                      });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StubUpstream() {
        m_server.stop();
        m_thread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/v1/"; }
    nlohmann::json last_body() const {
        std::lock_guard lock(m_mutex);
        return nlohmann::json::parse(m_last_body, nullptr, false);
    }
    std::string last_authorization() const {
        std::lock_guard lock(m_mutex);
        return m_last_authorization;
    }

  private:
    Handler m_handler;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::string m_last_body;
    std::string m_last_authorization;
};

RunningCloud::Adjust with_upstream(std::string url) {
    return [url = std::move(url)](ServiceConfig& config) {
        config.upstream = UpstreamConfig{url, "sk-test-SECRET-KEY-4242", "node-small",
                                         std::chrono::milliseconds(700)};
    };
}

const nlohmann::json request_body = {
    {"messages",
     {{{"role", "system"}, {"content", "Be brief."}}, {{"role", "user"}, {"content", "Xin chào"}}}},
    {"language", "vi"}};

TEST(Upstream, ForwardsMessagesAndLanguageAndChargesTheReportedUsage) {
    StubUpstream stub([](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            R"({"model":"node-small-q4","choices":[{"message":{"role":"assistant",)"
            R"("content":"Chào bạn!"}}],"usage":{"total_tokens":321}})",
            "application/json");
    });
    RunningCloud cloud(with_upstream(stub.url()));
    const std::string token = cloud.sign_in("yen@example.com");
    const Reply reply = cloud.post("/inference", request_body, token);
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.body["message"]["content"], "Chào bạn!");
    EXPECT_EQ(reply.body["model"], "node-small-q4");
    EXPECT_EQ(reply.body["usage"]["total_tokens"], 321);
    EXPECT_EQ(reply.body["balance"], 100'000 - 321);
    EXPECT_EQ(cloud.balance(token), 100'000 - 321);

    const nlohmann::json sent = stub.last_body();
    EXPECT_EQ(sent["model"], "node-small");
    EXPECT_GT(sent["max_tokens"].get<int>(), 0);
    const nlohmann::json expected_messages = {
        {{"role", "system"}, {"content", "Be brief."}},
        {{"role", "system"}, {"content", "Write the answer in Vietnamese."}},
        {{"role", "user"}, {"content", "Xin chào"}}};
    EXPECT_EQ(sent["messages"], expected_messages);
    EXPECT_EQ(stub.last_authorization(), "Bearer sk-test-SECRET-KEY-4242");
    cloud.restart();
    EXPECT_EQ(all_file_bytes(cloud.data_dir()).find("SECRET-KEY"), std::string::npos);
}

TEST(Upstream, FailuresBecome502AndTimeOuts504WithNothingCharged) {
    struct Case {
        const char* name;
        StubUpstream::Handler handler;
        int status;
    };
    const Case cases[] = {
        {"server error",
         [](const httplib::Request&, httplib::Response& response) {
             response.status = 500;
             response.set_content("boom", "text/plain");
         },
         502},
        {"not JSON",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_content("<html>gateway</html>", "text/html");
         },
         502},
        {"no choices",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_content(R"({"choices":[]})", "application/json");
         },
         502},
        {"still loading",
         [](const httplib::Request&, httplib::Response& response) {
             response.status = 503;
             response.set_content(R"({"error":"loading model"})", "application/json");
         },
         504},
        {"too slow",
         [](const httplib::Request&, httplib::Response& response) {
             std::this_thread::sleep_for(std::chrono::milliseconds(1500));
             response.set_content(R"({"choices":[{"message":{"content":"late"}}]})",
                                  "application/json");
         },
         504},
    };
    for (const Case& c : cases) {
        StubUpstream stub(c.handler);
        RunningCloud cloud(with_upstream(stub.url()));
        const std::string token = cloud.sign_in("zung@example.com");
        const Reply reply = cloud.post("/inference", request_body, token);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.text;
        EXPECT_TRUE(reply.body["message"].is_string()) << c.name;
        EXPECT_EQ(cloud.balance(token), 100'000) << c.name;
    }
}

// A loopback port that nothing listens on: bound for a moment to learn a free one, then closed.
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(Upstream, UnreachableServerIs502) {
    RunningCloud cloud(with_upstream("http://127.0.0.1:" + std::to_string(closed_port()) + "/v1"));
    const std::string token = cloud.sign_in("ba@example.com");
    EXPECT_EQ(cloud.post("/inference", request_body, token).status, 502);
    EXPECT_EQ(cloud.balance(token), 100'000);
}

} // namespace
} // namespace korvane::cloud::test
