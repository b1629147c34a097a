// AI requests with the offline responder: shape of the answer, billing, 402, parallel charging
// without lost updates, bad bodies, and nothing of a request kept on disk.

#include "cloud/tests/cloud_fixture.hpp"

namespace korvane::cloud::test {
namespace {

// Builds a system message plus one user message. `language` defaults to "en", and "fr" is rejected
// as a bad request elsewhere in these tests.
nlohmann::json chat(const std::string& question, const char* language = "en") {
    return {{"messages",
             {{{"role", "system"}, {"content", "You are the Korvane AI assistant."}},
              {{"role", "user"}, {"content", question}}}},
            {"language", language}};
}

// `charged` sums `total_tokens` from 200 answers only, so it is exactly what the service reported
// spending.
struct Tally {
    int ok = 0;
    int refused = 0; // 402
    int other = 0;
    std::int64_t charged = 0;
};

// Sends `count` requests at once, each on its own connection.
Tally send_in_parallel(const RunningCloud& cloud, const std::string& token, int count) {
    std::mutex mutex;
    Tally tally;
    std::vector<std::thread> senders;
    for (int i = 0; i < count; ++i) {
        senders.emplace_back([&, i] {
            const Reply reply =
                cloud.post("/inference", chat("Question number " + std::to_string(i)), token);
            std::lock_guard lock(mutex);
            if (reply.status == 200) {
                ++tally.ok;
                tally.charged += reply.body["usage"]["total_tokens"].get<std::int64_t>();
            } else if (reply.status == 402) {
                ++tally.refused;
            } else {
                ++tally.other;
                ADD_FAILURE() << "unexpected answer " << reply.status << " " << reply.text;
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    return tally;
}

TEST(Inference, OfflineAnswerIsChargedAndReportsTheNewBalance) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("quang@example.com");
    const Reply reply = cloud.post("/inference", chat("Tóm tắt hoá đơn này giúp tôi"), token);
    ASSERT_EQ(reply.status, 200) << reply.text;
    const std::string answer = reply.body["message"]["content"];
    EXPECT_EQ(answer.rfind("Offline test answer", 0), 0u) << answer;
    EXPECT_NE(answer.find("Tóm tắt hoá đơn này giúp tôi"), std::string::npos);
    const std::int64_t spent = reply.body["usage"]["total_tokens"];
    EXPECT_GT(spent, 0);
    EXPECT_EQ(reply.body["model"], "korvane-offline");
    EXPECT_TRUE(reply.body["router_reason"].is_string());
    // The starting balance is 100,000 tokens. The reply's balance and a fresh balance lookup must
    // both equal it minus the reported usage.
    EXPECT_EQ(reply.body["balance"], 100'000 - spent);
    EXPECT_EQ(cloud.balance(token), 100'000 - spent);

    // Deterministic: the same request gets the same answer and the same price.
    const Reply same = cloud.post("/inference", chat("Tóm tắt hoá đơn này giúp tôi"), token);
    EXPECT_EQ(same.body["message"], reply.body["message"]);
    EXPECT_EQ(same.body["usage"]["total_tokens"], spent);
}

TEST(Inference, RefusesWith402WhenTheBalanceCannotCoverTheRequest) {
    // With only 20 tokens, the request is refused and the balance stays at 20. A missing token
    // gives 401, not 402.
    RunningCloud cloud([](ServiceConfig& config) { config.sign_in.welcome_balance = 20; });
    const std::string token = cloud.sign_in("son@example.com");
    const Reply reply = cloud.post("/inference", chat("A question that costs more than 20"), token);
    EXPECT_EQ(reply.status, 402);
    EXPECT_EQ(reply.body["error"], "insufficient_balance");
    EXPECT_EQ(cloud.balance(token), 20);
    EXPECT_EQ(cloud.post("/inference", chat("Hi"), "").status, 401);
}

TEST(Inference, FiftyParallelRequestsChargeExactly) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("thao@example.com");
    const Tally tally = send_in_parallel(cloud, token, 50);
    EXPECT_EQ(tally.ok, 50);
    EXPECT_EQ(tally.other, 0);
    // A lost update between parallel charges would leave the balance above 100,000 minus the
    // summed charges.
    EXPECT_EQ(cloud.balance(token), 100'000 - tally.charged);
}

TEST(Inference, ParallelRequestsNeverOverdrawAScarceBalance) {
    // Enough for some requests but far from all fifty.
    RunningCloud cloud([](ServiceConfig& config) { config.sign_in.welcome_balance = 1'200; });
    const std::string token = cloud.sign_in("uyen@example.com");
    const Tally tally = send_in_parallel(cloud, token, 50);
    EXPECT_GE(tally.ok, 1);
    EXPECT_GE(tally.refused, 1);
    EXPECT_EQ(tally.ok + tally.refused, 50);
    EXPECT_EQ(cloud.balance(token), 1'200 - tally.charged);
    EXPECT_GE(cloud.balance(token), 0);
}

TEST(Inference, BadRequestsGet400AndChargeNothing) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("viet@example.com");
    // Each body fails in one way: empty, cut off, not an object, `messages` of the wrong type or
    // empty, an entry without content, non-string content, an unknown role, an unsupported
    // language, a non-string model, invalid UTF-8 bytes, or text after the JSON.
    const char* bodies[] = {
        "",
        "{",
        "[]",
        "null",
        R"({"messages":"hello"})",
        R"({"messages":[]})",
        R"({"messages":["hello"]})",
        R"({"messages":[{"role":"user"}]})",
        R"({"messages":[{"role":"user","content":5}]})",
        R"({"messages":[{"role":"robot","content":"hi"}]})",
        R"({"messages":[{"role":"user","content":"hi"}],"language":"fr"})",
        R"({"messages":[{"role":"user","content":"hi"}],"model":7})",
        "{\"messages\":[{\"role\":\"user\",\"content\":\"\xff\xfe\"}]}",
        R"({"messages":[{"role":"user","content":"hi"}]} trailing)",
    };
    for (const char* body : bodies) {
        const Reply reply = cloud.post_raw("/inference", body, token);
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_TRUE(reply.body.is_object() && reply.body["message"].is_string()) << reply.text;
    }
    // 100,000 nested arrays check that deep nesting gets a 400 rather than crashing the parser.
    // The unchanged balance of 100,000 shows that no rejected body was charged.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    EXPECT_EQ(cloud.post_raw("/inference", deep, token).status, 400);
    EXPECT_EQ(cloud.balance(token), 100'000);
}

TEST(Inference, KeepsNothingOfTheRequest) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("xuan@example.com");
    const std::string marker = "ZEBRA-7731-PRIVATE-LEDGER";
    nlohmann::json request = chat("Please review " + marker);
    // The marker goes into an extra context message as well as the question, and into a malformed
    // body at the next step. Neither the accepted path nor the rejected path may write it
    // anywhere.
    request["messages"].insert(
        request["messages"].begin() + 1,
        nlohmann::json::object({{"role", "user"}, {"content", "Context:\n" + marker + " rows"}}));
    ASSERT_EQ(cloud.post("/inference", request, token).status, 200);
    ASSERT_EQ(cloud.post_raw("/inference", "{\"messages\": \"" + marker, token).status, 400);
    cloud.restart(); // the log and the database are flushed and closed
    const std::string stored = all_file_bytes(cloud.data_dir());
    // A non-empty result shows the search actually covered stored bytes, so not finding the marker
    // means something.
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find(marker), std::string::npos);
}

} // namespace
} // namespace korvane::cloud::test
