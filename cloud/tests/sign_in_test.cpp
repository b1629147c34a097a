// Sign-in by e-mailed code and sessions, through real HTTP on loopback.

#include "cloud/database.hpp"
#include "cloud/tests/cloud_fixture.hpp"

#include <sys/stat.h>

namespace korvane::cloud::test {
namespace {

std::string wrong_code_for(const std::string& code) {
    return code == "000000" ? "000001" : "000000";
}

TEST(SignIn, DeliversACodeToTheOutboxAndLogAndSignsIn) {
    RunningCloud cloud;
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", "  Lan.Nguyen@Example.com "}}).status,
              200);
    const std::string code = cloud.last_code("lan.nguyen@example.com");
    ASSERT_EQ(code.size(), 6u);
    const std::string log = test_support::read_file(cloud.data_dir() / "korvane-cloud.log");
    EXPECT_NE(log.find(code), std::string::npos);
    // Stored hashed: the six digits appear nowhere in the database files.
    std::string database;
    for (const auto* suffix : {"", "-wal"})
        database += test_support::read_file(cloud.data_dir() /
                                            (std::string("korvane-cloud.sqlite3") + suffix));
    EXPECT_EQ(database.find(code), std::string::npos);

    const Reply verified =
        cloud.post("/auth/otp/verify", {{"email", "lan.nguyen@example.com"}, {"code", code}});
    ASSERT_EQ(verified.status, 200) << verified.text;
    const std::string token = verified.body["access_token"];
    EXPECT_GE(token.size(), 40u);
    EXPECT_EQ(verified.body["user"]["email"], "lan.nguyen@example.com");
    EXPECT_EQ(verified.body["user"]["displayName"], "lan.nguyen");

    const Reply me = cloud.get("/account/me", token);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["id"], verified.body["user"]["id"]);
    EXPECT_EQ(me.body["email"], "lan.nguyen@example.com");
    EXPECT_EQ(database.find(token), std::string::npos);
}

TEST(SignIn, CodesAreSingleUseAndOnlyTheNewestCounts) {
    RunningCloud cloud;
    const std::string email = "minh@example.vn";
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", email}}).status, 200);
    const std::string first = cloud.last_code(email);
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", email}}).status, 200);
    const std::string second = cloud.last_code(email);

    if (first != second) { // equal one time in a million
        EXPECT_EQ(cloud.post("/auth/otp/verify", {{"email", email}, {"code", first}}).status, 401);
    }
    EXPECT_EQ(cloud.post("/auth/otp/verify", {{"email", email}, {"code", second}}).status, 200);
    EXPECT_EQ(cloud.post("/auth/otp/verify", {{"email", email}, {"code", second}}).status, 401);
}

TEST(SignIn, CodeExpiresAfterTenMinutes) {
    struct Case {
        std::int64_t wait_seconds;
        int status;
    };
    for (const Case& c : {Case{599, 200}, Case{600, 401}, Case{3600, 401}}) {
        RunningCloud cloud;
        ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", "an@example.com"}}).status, 200);
        const std::string code = cloud.last_code("an@example.com");
        cloud.clock().advance(c.wait_seconds);
        EXPECT_EQ(
            cloud.post("/auth/otp/verify", {{"email", "an@example.com"}, {"code", code}}).status,
            c.status)
            << "after " << c.wait_seconds << " s";
    }
}

TEST(SignIn, FiveWrongTriesKillTheCode) {
    struct Case {
        int wrong_tries;
        int status_of_right_code;
    };
    for (const Case& c : {Case{4, 200}, Case{5, 401}}) {
        RunningCloud cloud;
        ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", "binh@example.com"}}).status, 200);
        const std::string code = cloud.last_code("binh@example.com");
        for (int i = 0; i < c.wrong_tries; ++i)
            EXPECT_EQ(cloud
                          .post("/auth/otp/verify",
                                {{"email", "binh@example.com"}, {"code", wrong_code_for(code)}})
                          .status,
                      401);
        EXPECT_EQ(
            cloud.post("/auth/otp/verify", {{"email", "binh@example.com"}, {"code", code}}).status,
            c.status_of_right_code)
            << c.wrong_tries << " wrong tries first";
    }
}

TEST(SignIn, RequestsPerAddressAreLimited) {
    RunningCloud cloud;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", "chi@example.com"}}).status, 200);
    const Reply limited = cloud.post("/auth/otp/request", {{"email", "CHI@example.com"}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body["error"], "rate_limited");
    // The limit is per address, and the window moves on.
    EXPECT_EQ(cloud.post("/auth/otp/request", {{"email", "dung@example.com"}}).status, 200);
    cloud.clock().advance(10 * 60 + 1);
    EXPECT_EQ(cloud.post("/auth/otp/request", {{"email", "chi@example.com"}}).status, 200);
}

TEST(SignIn, WrongCodesAcrossCodesBlockTheAddressForLongerAndLonger) {
    RunningCloud cloud;
    const std::string email = "dao@example.com";
    auto verify = [&](const std::string& code) {
        return cloud.post("/auth/otp/verify", {{"email", email}, {"code", code}});
    };
    // Five wrong tries are free, spread over two codes (a new code does not reset them).
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", email}}).status, 200);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(verify(wrong_code_for(cloud.last_code(email))).status, 401);
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", email}}).status, 200);
    const std::string code = cloud.last_code(email);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(verify(wrong_code_for(code)).status, 401);

    // Each further wrong try blocks the address: 30 s, then 60 s, 120 s, ...; while blocked
    // even the right code is not looked at.
    struct Step {
        std::int64_t block_seconds;
    };
    for (const Step& step : {Step{30}, Step{60}, Step{120}, Step{240}}) {
        EXPECT_EQ(verify(wrong_code_for(code)).status, 401);
        const Reply blocked = verify(code);
        EXPECT_EQ(blocked.status, 429) << blocked.text;
        EXPECT_EQ(blocked.body["error"], "too_many_tries");
        const auto retry = std::find_if(blocked.headers.begin(), blocked.headers.end(),
                                        [](const auto& h) { return h.first == "Retry-After"; });
        ASSERT_NE(retry, blocked.headers.end());
        EXPECT_EQ(retry->second, std::to_string(step.block_seconds));
        cloud.clock().advance(step.block_seconds - 1);
        EXPECT_EQ(verify(code).status, 429) << "one second before the block ends";
        cloud.clock().advance(1);
    }
    // The block ended, but five wrong tries on this code killed it: a new code signs in, and
    // signing in forgets the wrong tries.
    cloud.clock().advance(10 * 60);
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", email}}).status, 200);
    EXPECT_EQ(verify(cloud.last_code(email)).status, 200);
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", email}}).status, 200);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(verify(wrong_code_for(cloud.last_code(email))).status, 401);
    EXPECT_EQ(verify(cloud.last_code(email)).status, 401) << "the code died, but no block yet";
}

TEST(SignIn, GuessesPerAddressAreFewPerDay) {
    // Guessing as fast as the blocks allow for a day, with fresh codes all the time.
    RunningCloud cloud;
    const std::string email = "eo@example.com";
    int guesses = 0;
    const std::int64_t day_ends = cloud.clock().now() + 24 * 60 * 60;
    while (cloud.clock().now() < day_ends && guesses < 1000) {
        if (cloud.post("/auth/otp/request", {{"email", email}}).status != 200) {
            cloud.clock().advance(60);
            continue;
        }
        const Reply reply =
            cloud.post("/auth/otp/verify",
                       {{"email", email}, {"code", wrong_code_for(cloud.last_code(email))}});
        guesses += reply.status == 401;
        cloud.clock().advance(1);
        if (reply.status == 429) {
            const auto retry = std::find_if(reply.headers.begin(), reply.headers.end(),
                                            [](const auto& h) { return h.first == "Retry-After"; });
            ASSERT_NE(retry, reply.headers.end());
            cloud.clock().advance(std::stoll(retry->second));
        }
    }
    EXPECT_LE(guesses, 40);
    EXPECT_GE(guesses, 6);
}

TEST(SignIn, EachClientAddressIsLimitedToo) {
    RunningCloud cloud;
    // Codes for forty different addresses from one client; the forty-first is refused.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(
            cloud.post("/auth/otp/request", {{"email", "c" + std::to_string(i) + "@example.com"}})
                .status,
            200)
            << i;
    const Reply codes = cloud.post("/auth/otp/request", {{"email", "c40@example.com"}});
    EXPECT_EQ(codes.status, 429);
    EXPECT_EQ(codes.body["error"], "rate_limited");
    EXPECT_EQ(codes.body["message"], "Too many codes requested; try again in 10 minutes.");

    // Twenty wrong codes across addresses; then even a right code from this client waits.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(cloud
                      .post("/auth/otp/verify",
                            {{"email", "c" + std::to_string(i) + "@example.com"},
                             {"code", wrong_code_for(cloud.last_code("c" + std::to_string(i) +
                                                                     "@example.com"))}})
                      .status,
                  401);
    const std::string right = cloud.last_code("c30@example.com");
    EXPECT_EQ(
        cloud.post("/auth/otp/verify", {{"email", "c30@example.com"}, {"code", right}}).status,
        429);
    cloud.clock().advance(10 * 60);
    EXPECT_EQ(cloud.post("/auth/otp/request", {{"email", "c40@example.com"}}).status, 200);
    EXPECT_EQ(cloud
                  .post("/auth/otp/verify", {{"email", "c40@example.com"},
                                             {"code", cloud.last_code("c40@example.com")}})
                  .status,
              200);
}

TEST(SignIn, OutboxIsPrivateAndOldMessagesCodesAndSessionsGo) {
    RunningCloud cloud(
        [](ServiceConfig& config) { config.sign_in.session_lifetime_seconds = 2 * 60 * 60; });
    const auto& data = cloud.data_dir();
    // A folder an older version left open to everyone is tightened at start-up.
    std::filesystem::permissions(data / "outbox", std::filesystem::perms(0755));
    cloud.restart();
    const std::string old_token = cloud.sign_in("gia@example.com");
    auto mode = [](const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode(data / "outbox"), 0700u);
    std::size_t messages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "outbox")) {
        EXPECT_EQ(mode(entry.path()), 0600u) << entry.path();
        ++messages;
    }
    EXPECT_EQ(messages, 1u);

    // Three hours on: the message, the code and the ended session are removed at start-up
    // (and every ten minutes after); a fresh sign-in stays.
    cloud.clock().advance(3 * 60 * 60);
    ASSERT_EQ(cloud.post("/auth/otp/request", {{"email", "hai@example.com"}}).status, 200);
    cloud.restart();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data / "outbox"))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("hai@example.com"), std::string::npos);
    EXPECT_EQ(cloud.get("/account/me", old_token).status, 401);
    auto db = Database::open(data / "korvane-cloud.sqlite3", 1);
    ASSERT_TRUE(db);
    auto lease = (*db)->lease();
    for (const char* count :
         {"SELECT count(*) FROM sessions", "SELECT count(*) FROM sign_in_codes"}) {
        Statement rows(lease.get(), count);
        ASSERT_TRUE(rows.step());
        EXPECT_EQ(rows.integer(0), std::string(count).find("codes") != std::string::npos ? 1 : 0)
            << count;
    }
}

TEST(SignIn, MalformedRequestsAreRefused) {
    RunningCloud cloud;
    struct Case {
        const char* path;
        const char* body;
        int status;
    };
    const Case cases[] = {
        {"/auth/otp/request", R"({"email":"no-at-sign.example.com"})", 400},
        {"/auth/otp/request", R"({"email":"a@b"})", 400},
        {"/auth/otp/request", R"({"email":"a b@example.com"})", 400},
        {"/auth/otp/request", R"({"email":"a@@example.com"})", 400},
        {"/auth/otp/request", R"({"email":42})", 400},
        {"/auth/otp/request", R"({})", 400},
        {"/auth/otp/verify", R"({"email":"a@example.com"})", 400},
        {"/auth/otp/verify", R"({"email":"a@example.com","code":123456})", 400},
        {"/auth/otp/verify", R"({"email":"nobody@example.com","code":"123456"})", 401},
    };
    for (const Case& c : cases) {
        const Reply reply = cloud.post_raw(c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body;
        EXPECT_TRUE(reply.body.is_object() && reply.body["error"].is_string()) << reply.text;
    }
    // The shortest address the sign-in dialog accepts is accepted here too.
    EXPECT_EQ(cloud.post("/auth/otp/request", {{"email", "a@b.c"}}).status, 200);
}

TEST(Sessions, UnknownRevokedAndMissingTokensGet401) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("hoa@example.com");
    const std::string other = cloud.sign_in("hoa@example.com");
    ASSERT_FALSE(token.empty());
    ASSERT_NE(token, other);

    auto http = cloud.client();
    EXPECT_EQ(http.Post("/api/v1/auth/sign-out", bearer(token), "", "application/json")->status,
              204);
    for (const std::string& bad : {token, std::string("kvn_unknown"), std::string()}) {
        for (const char* path : {"/account/me", "/tokens/balance"}) {
            const Reply reply = cloud.get(path, bad);
            EXPECT_EQ(reply.status, 401) << path << " with '" << bad << "'";
            EXPECT_EQ(reply.body["error"], "unauthorized");
        }
    }
    // A second sign-out of the same token is refused; the account's other session lives on.
    EXPECT_EQ(http.Post("/api/v1/auth/sign-out", bearer(token), "", "application/json")->status,
              401);
    EXPECT_EQ(cloud.get("/account/me", other).status, 200);
    EXPECT_EQ(http.Get("/api/v1/account/me", {{"Authorization", "Basic " + other}})->status, 401);
}

TEST(Sessions, SurviveARestartAndKeepTheAccount) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("khanh@example.com");
    const std::string id = cloud.get("/account/me", token).body["id"];
    cloud.restart();
    const Reply me = cloud.get("/account/me", token);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["id"], id);
    // Signing in again reaches the same account.
    const std::string again = cloud.sign_in("khanh@example.com");
    EXPECT_EQ(cloud.get("/account/me", again).body["id"], id);
}

TEST(Account, PatchChangesTheDisplayName) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("linh@example.com");
    const Reply saved = cloud.patch("/account/me", {{"displayName", "  Linh Trần  "}}, token);
    ASSERT_EQ(saved.status, 200) << saved.text;
    EXPECT_EQ(saved.body["displayName"], "Linh Trần");
    EXPECT_EQ(cloud.get("/account/me", token).body["displayName"], "Linh Trần");

    for (const nlohmann::json& bad :
         {nlohmann::json{{"displayName", ""}}, nlohmann::json{{"displayName", "   "}},
          nlohmann::json{{"displayName", std::string(81, 'x')}},
          nlohmann::json{{"displayName", "line\nbreak"}}, nlohmann::json{{"displayName", 7}},
          nlohmann::json{{"name", "Linh"}}})
        EXPECT_EQ(cloud.patch("/account/me", bad, token).status, 400) << bad.dump();
    EXPECT_EQ(cloud.patch("/account/me", {{"displayName", std::string(80, 'x')}}, token).status,
              200);
    EXPECT_EQ(cloud.patch("/account/me", {{"displayName", "Linh"}}, "").status, 401);
}

} // namespace
} // namespace korvane::cloud::test
