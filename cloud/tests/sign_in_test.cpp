// Sign-in by e-mailed code and sessions, through real HTTP on loopback.

#include "cloud/tests/cloud_fixture.hpp"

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
