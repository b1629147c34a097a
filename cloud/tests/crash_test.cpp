// Money under crashes: the real program is killed with SIGKILL while AI requests wait on a slow
// model server, some mid-answer and some being charged; the tokens they held must all be
// accounted for, and given back when the service starts again.

#include "cloud/audit.hpp"
#include "cloud/database.hpp"
#include "cloud/tests/cloud_fixture.hpp"
#include "cloud/tests/service_process.hpp"

#include <random>

namespace korvane::cloud::test {
namespace {

// Scans the outbox folder under `data` for a file whose name holds the address set off by dashes,
// and returns the six digits after "sign-in code is" in the first such file that has them. Returns
// an empty string when no file or code matches, so the verify step that uses it fails. The
// iteration order is unspecified, so with several messages for one address any of their codes may
// come back. A missing outbox folder makes the directory iterator throw.
std::string code_in_outbox(const std::filesystem::path& data, const std::string& email) {
    for (const auto& entry : std::filesystem::directory_iterator(data / "outbox")) {
        if (entry.path().filename().string().find("-" + email + "-") == std::string::npos)
            continue;
        std::smatch match;
        const std::string text = test_support::read_file(entry.path());
        if (std::regex_search(text, match, std::regex("sign-in code is ([0-9]{6})")))
            return match[1].str();
    }
    return "";
}

// Requests a code, reads it back from the outbox and verifies it. It returns an empty string on
// any failed or non-200 step, so callers only need to assert that the token is non-empty.
std::string sign_in(httplib::Client& http, const std::filesystem::path& data,
                    const std::string& email) {
    const auto sent = http.Post("/api/v1/auth/otp/request", nlohmann::json{{"email", email}}.dump(),
                                "application/json");
    if (!sent || sent->status != 200)
        return "";
    const auto verified =
        http.Post("/api/v1/auth/otp/verify",
                  nlohmann::json{{"email", email}, {"code", code_in_outbox(data, email)}}.dump(),
                  "application/json");
    if (!verified || verified->status != 200)
        return "";
    return nlohmann::json::parse(verified->body)["access_token"].get<std::string>();
}

// Opens the service's SQLite file directly and runs the wallet audit on it. If the open fails, it
// records a test failure and returns a default report so the run can still finish and report its
// other checks.
AuditReport audit_of(const std::filesystem::path& data) {
    auto db = Database::open(data / "korvane-cloud.sqlite3", 1);
    EXPECT_TRUE(db) << db.error();
    return db ? audit_wallets(**db) : AuditReport{};
}

TEST(Crash, KilledWhileAnsweringLeavesNoTokenUnaccountedFor) {
    // Half the answers come at once (so charges are being written when the kill lands), half
    // hang until the test lets them go.
    std::atomic<bool> let_go = false;
    // The body is parsed without throwing, and a non-object gives an empty question. Questions
    // containing "hang" poll `let_go` every 10 ms, up to 500 times (about 5 s), before answering.
    // The price is 200 plus the question's length, so "quick 3" (7 characters) costs 207 tokens.
    StubUpstream stub([&](const httplib::Request& request, httplib::Response& response) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        const std::string question =
            body.is_object() ? body["messages"].back()["content"].get<std::string>() : "";
        if (question.find("hang") != std::string::npos) {
            for (int i = 0; i < 500 && !let_go; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        response.set_content(R"({"choices":[{"message":{"content":"ok"}}],)"
                             R"("usage":{"total_tokens":)" +
                                 std::to_string(200 + question.size()) + "}}",
                             "application/json");
    });

    // Counts the runs in which every check held, so the final expectation gives one summary over
    // all 20 runs.
    constexpr int runs = 20;
    int exact = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Earlier runs leave `let_go` true. Without this reset, hanging questions would answer at
        // once and no request would be caught mid-answer.
        let_go = false;
        test_support::TempDir data("korvane-cloud-crash");
        const std::vector<std::string> upstream = {"--upstream", stub.url(), "--upstream-timeout",
                                                   "30"};
        // The 30 s upstream timeout keeps hanging requests open with their tokens held until the
        // kill, rather than letting them time out and settle first.
        ServiceProcess service(data.path(), upstream);
        ASSERT_GT(service.port(), 0);
        httplib::Client setup("127.0.0.1", service.port());
        const std::string first = sign_in(setup, data.path(), "first@example.com");
        const std::string second = sign_in(setup, data.path(), "second@example.com");
        ASSERT_FALSE(first.empty() || second.empty());
        // Only the first account claims. This is why the final balance check counts two starting
        // balances of 100,000 and one claim of 20,000.
        ASSERT_EQ(
            setup.Post("/api/v1/tokens/claim-daily", bearer(first), "", "application/json")->status,
            200);

        // The stub outlives the loop and its arrival count keeps growing, so each run measures
        // from its own baseline.
        const int arrived_before = stub.arrived();
        std::atomic<bool> stop = false;
        std::vector<std::thread> senders;
        // Odd-numbered threads ask "hang" questions and even-numbered ones ask "quick" ones.
        // Threads whose index is a multiple of 3 (8 of the 24) use the second account and the
        // other 16 use the first, so both wallets have requests in flight.
        for (int i = 0; i < 24; ++i) {
            senders.emplace_back([&, i] {
                httplib::Client http("127.0.0.1", service.port());
                http.set_read_timeout(15);
                for (int n = 0; !stop && n < 200; ++n) {
                    const nlohmann::json chat = {
                        {"messages",
                         {{{"role", "user"},
                           {"content", (i % 2 ? "hang " : "quick ") + std::to_string(n)}}}}};
                    http.Post("/api/v1/inference", bearer(i % 3 ? first : second), chat.dump(),
                              "application/json");
                }
            });
        }
        // Bounded: the kill comes once at least a dozen requests reached the model server.
        for (int i = 0; i < 500 && stub.arrived() - arrived_before < 12; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The kill must come before `let_go` is set. Releasing the hanging answers first would let
        // them settle, leaving no open holds for the audit to find.
        service.stop(SIGKILL);
        stop = true;
        let_go = true;
        for (auto& sender : senders)
            sender.join();

        // The kill caught requests holding tokens; even so everything adds up.
        const AuditReport killed = audit_of(data.path());
        // A positive hold count shows the kill caught requests mid-way. `exact()` then shows the
        // totals still balance with those holds counted.
        EXPECT_GT(killed.open_holds, 0) << "the kill came after every request was settled";
        EXPECT_TRUE(killed.exact()) << audit_text(killed);

        // Starting again gives every hold back; the operator's command agrees.
        { ServiceProcess restarted(data.path()); }
        const Finished command = run_service_command({"--audit", "--data", data.path().string()});
        EXPECT_EQ(command.exit_code, 0) << command.output;
        EXPECT_NE(command.output.find("open holds: 0 (0 tokens)"), std::string::npos)
            << command.output;
        const AuditReport after = audit_of(data.path());
        EXPECT_EQ(after.open_holds, 0);
        // After the restart, balances must equal everything credited minus everything charged. A
        // token lost to a hold that was never released would make this fall short.
        EXPECT_EQ(after.balances, 2 * 100'000 + 20'000 - after.charged) << audit_text(after);
        if (command.exit_code == 0 && after.exact() && after.open_holds == 0 && killed.exact() &&
            killed.open_holds > 0)
            ++exact;
    }
    EXPECT_EQ(exact, runs);
}

// Signing in creates one wallet, and the first audit passes with exit 0. A raw update then adds
// 1124 tokens with no ledger row, which the audit reports as MISMATCH with exit 1. A data folder
// that does not exist gives exit 2, a third outcome.
TEST(Crash, AuditFindsAWalletThatDoesNotAddUp) {
    test_support::TempDir data("korvane-cloud-audit");
    {
        ServiceProcess service(data.path());
        httplib::Client http("127.0.0.1", service.port());
        ASSERT_FALSE(sign_in(http, data.path(), "audited@example.com").empty());
    }
    EXPECT_EQ(run_service_command({"--audit", "--data", data.path().string()}).exit_code, 0);
    {
        // Tokens that appear without a ledger entry, as a lost update or a hand edit would make.
        auto db = Database::open(data.path() / "korvane-cloud.sqlite3", 1);
        ASSERT_TRUE(db);
        (*db)->write([](sqlite3* connection) {
            // Touches every wallet row. Only one account exists here, so exactly one wallet no
            // longer matches its ledger.
            execute(connection, "UPDATE wallets SET balance = balance + 1124");
        });
    }
    const Finished command = run_service_command({"--audit", "--data", data.path().string()});
    EXPECT_EQ(command.exit_code, 1);
    EXPECT_NE(command.output.find("MISMATCH"), std::string::npos) << command.output;
    EXPECT_EQ(
        run_service_command({"--audit", "--data", (data.path() / "missing").string()}).exit_code,
        2);
}

// Deleting every ledger row while keeping the balances imitates a database written before the
// ledger existed. The audit fails on it, and a restart must credit an opening entry equal to each
// balance, so the credited total and the balances both equal the stored balance.
TEST(Crash, ADatabaseFromBeforeTheLedgerGetsItsLedgerOpened) {
    test_support::TempDir data("korvane-cloud-opening");
    std::string token;
    {
        ServiceProcess service(data.path());
        httplib::Client http("127.0.0.1", service.port());
        token = sign_in(http, data.path(), "early@example.com");
        ASSERT_FALSE(token.empty());
        const nlohmann::json chat = {{"messages", {{{"role", "user"}, {"content", "hi"}}}}};
        ASSERT_EQ(
            http.Post("/api/v1/inference", bearer(token), chat.dump(), "application/json")->status,
            200);
    }
    std::int64_t balance = 0;
    {
        // As an older version left it: balances, no ledger.
        auto db = Database::open(data.path() / "korvane-cloud.sqlite3", 1);
        ASSERT_TRUE(db);
        // `write` returns the lambda's value. The first wallet row is the only one, since a single
        // account exists.
        balance = (*db)->write([](sqlite3* connection) {
            execute(connection, "DELETE FROM ledger");
            Statement select(connection, "SELECT balance FROM wallets");
            select.step();
            return select.integer(0);
        });
    }
    EXPECT_EQ(run_service_command({"--audit", "--data", data.path().string()}).exit_code, 1);
    { ServiceProcess restarted(data.path()); }
    const AuditReport report = audit_of(data.path());
    EXPECT_TRUE(report.exact()) << audit_text(report);
    EXPECT_EQ(report.credited, balance);
    EXPECT_EQ(report.balances, balance);
}

} // namespace
} // namespace korvane::cloud::test
