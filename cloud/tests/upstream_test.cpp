// Forwarding to an OpenAI-compatible model server: a stub server on loopback stands in for it,
// answering well, failing, or taking too long.

#include "cloud/tests/cloud_fixture.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::cloud::test {
namespace {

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

std::string answer_with_usage(const std::string& usage) {
    return R"({"choices":[{"message":{"content":"Chào bạn!"}}])" +
           (usage.empty() ? std::string() : R"(,"usage":{"total_tokens":)" + usage + "}") + "}";
}

TEST(Upstream, ChargesAtMostWhatTheRequestHeld) {
    // The request holds its prompt (5 tokens by the client's estimate) plus 1,024 answer tokens.
    const std::int64_t held = 5 + 1024;
    struct Case {
        const char* usage;
        std::int64_t charged;
    };
    for (const Case& c : {Case{"321", 321}, Case{"1029", held}, Case{"1030", held},
                          Case{"1000000000", held}, Case{"0", 5 + 3}, Case{"", 5 + 3}}) {
        StubUpstream stub([&](const httplib::Request&, httplib::Response& response) {
            response.set_content(answer_with_usage(c.usage), "application/json");
        });
        RunningCloud cloud(with_upstream(stub.url()));
        const std::string token = cloud.sign_in("tam@example.com");
        const Reply reply = cloud.post("/inference", request_body, token);
        ASSERT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(reply.body["usage"]["total_tokens"], c.charged) << "usage " << c.usage;
        EXPECT_EQ(cloud.balance(token), 100'000 - c.charged) << "usage " << c.usage;
    }
}

TEST(Upstream, OneDeadlineForTheWholeCallEvenWhenTheAnswerDrips) {
    // Headers at once, then a byte every 100 ms for 5 s: every single read is quick.
    StubUpstream stub([](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/json", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 50) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write(" ", 1);
            });
    });
    RunningCloud cloud(with_upstream(stub.url())); // 700 ms for the whole call
    const std::string token = cloud.sign_in("uy@example.com");
    const auto started = std::chrono::steady_clock::now();
    const Reply reply = cloud.post("/inference", request_body, token);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(reply.status, 504) << reply.text;
    EXPECT_EQ(reply.body["error"], "node_timeout");
    EXPECT_LT(took, std::chrono::seconds(3)) << "the drip was followed to its end";
    EXPECT_EQ(cloud.balance(token), 100'000);
}

TEST(Upstream, AnswersLargerThanTheCapAreRefused) {
    const std::string huge = std::string(R"({"choices":[{"message":{"content":")") +
                             std::string(2 * 1024 * 1024, 'x') + R"("}}]})";
    const std::pair<const char*, StubUpstream::Handler> cases[] = {
        {"with a length",
         [&](const httplib::Request&, httplib::Response& response) {
             response.set_content(huge, "application/json");
         }},
        {"in chunks",
         [&](const httplib::Request&, httplib::Response& response) {
             response.set_chunked_content_provider(
                 "application/json", [&](std::size_t offset, httplib::DataSink& sink) {
                     if (offset >= huge.size()) {
                         sink.done();
                         return true;
                     }
                     return sink.write(huge.data() + offset,
                                       std::min<std::size_t>(64 * 1024, huge.size() - offset));
                 });
         }},
    };
    for (const auto& [name, handler] : cases) {
        StubUpstream stub(handler);
        RunningCloud cloud([&](ServiceConfig& config) {
            with_upstream(stub.url())(config);
            config.upstream->timeout = std::chrono::seconds(10);
        });
        const std::string token = cloud.sign_in("vi@example.com");
        const Reply reply = cloud.post("/inference", request_body, token);
        EXPECT_EQ(reply.status, 502) << name << ": " << reply.text;
        EXPECT_EQ(cloud.balance(token), 100'000) << name;
    }
}

TEST(Upstream, AClientThatLeftIsNotCharged) {
    StubUpstream stub([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content(answer_with_usage("500"), "application/json");
    });
    RunningCloud cloud([&](ServiceConfig& config) {
        with_upstream(stub.url())(config);
        config.upstream->timeout = std::chrono::seconds(10);
    });
    const std::string token = cloud.sign_in("xa@example.com");
    {
        auto impatient = cloud.client();
        impatient.set_read_timeout(0, 300'000);
        EXPECT_FALSE(impatient.Post("/api/v1/inference", bearer(token), request_body.dump(),
                                    "application/json"));
    }
    // Bounded wait for the service to finish with the request it was answering.
    const auto log_file = cloud.data_dir() / "korvane-cloud.log";
    for (int i = 0; i < 100; ++i) {
        if (test_support::read_file(log_file).find("POST /api/v1/inference 499") !=
            std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string log = test_support::read_file(log_file);
    EXPECT_NE(log.find("POST /api/v1/inference 499"), std::string::npos) << log;
    EXPECT_NE(log.find("upstream: the caller left"), std::string::npos) << log;
    EXPECT_EQ(cloud.balance(token), 100'000);
}

TEST(Upstream, WaitingAiRequestsLeaveBalanceAndSignInAnswering) {
    // More AI requests than there are AI workers, all waiting on a model that takes 2 s, on a
    // service that keeps 8 of its 24 connections for other requests.
    StubUpstream stub([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        response.set_content(answer_with_usage("10"), "application/json");
    });
    RunningCloud cloud([&](ServiceConfig& config) {
        with_upstream(stub.url())(config);
        config.upstream->timeout = std::chrono::seconds(10);
        config.threads = 8;
        config.limits.max_connections = 24;
        config.limits.kept_for_quick = 8;
    });
    const std::string token = cloud.sign_in("ai-busy@example.com");
    std::vector<std::thread> waiting;
    std::atomic<int> answered = 0;
    std::atomic<int> busy = 0;
    for (int i = 0; i < 24; ++i)
        waiting.emplace_back([&] {
            const int status = cloud.post("/inference", request_body, token).status;
            answered += status == 200;
            busy += status == 503;
        });
    for (int i = 0; i < 200 && stub.arrived() < 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(stub.arrived(), 8) << "every AI worker should be waiting on the model";
    for (int round = 0; round < 3; ++round) {
        auto quick = cloud.client();
        quick.set_read_timeout(1);
        const auto balance = quick.Get("/api/v1/tokens/balance", bearer(token));
        ASSERT_TRUE(balance) << httplib::to_string(balance.error());
        EXPECT_EQ(balance->status, 200);
        const auto code =
            quick.Post("/api/v1/auth/otp/request",
                       nlohmann::json{{"email", "other@example.com"}}.dump(), "application/json");
        ASSERT_TRUE(code) << httplib::to_string(code.error());
        EXPECT_EQ(code->status, 200);
    }
    for (auto& thread : waiting)
        thread.join();
    EXPECT_EQ(answered, 16);
    EXPECT_EQ(busy, 8);
    EXPECT_EQ(cloud.balance(token), 100'000 - 16 * 10);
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
