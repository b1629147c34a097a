// The token wallet: welcome balance, one daily grant per day, exact under parallel claims.

#include "cloud/tests/cloud_fixture.hpp"

namespace korvane::cloud::test {
namespace {

TEST(Wallet, NewAccountGetsTheWelcomeBalanceAndOneGrantPerDay) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("mai@example.com");
    Reply balance = cloud.get("/tokens/balance", token);
    ASSERT_EQ(balance.status, 200);
    // A new account starts with 100,000 tokens and today's grant unclaimed.
    EXPECT_EQ(balance.body["balance"], 100'000);
    EXPECT_EQ(balance.body["canClaimDaily"], true);

    const Reply claimed = cloud.post("/tokens/claim-daily", nullptr, token);
    ASSERT_EQ(claimed.status, 200) << claimed.text;
    EXPECT_EQ(claimed.body["granted"], 20'000);
    // 100,000 + the 20,000 grant = 120,000, reported both at the top level and under "wallet".
    EXPECT_EQ(claimed.body["balance"], 120'000);
    EXPECT_EQ(claimed.body["wallet"]["balance"], 120'000);

    const Reply again = cloud.post("/tokens/claim-daily", nullptr, token);
    // A second claim on the same day is refused and the balance stays 120,000.
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["error"], "already_claimed");
    balance = cloud.get("/tokens/balance", token);
    EXPECT_EQ(balance.body["balance"], 120'000);
    EXPECT_EQ(balance.body["canClaimDaily"], false);

    // The next UTC day opens a new grant; a new sign-in does not add a second welcome balance.
    cloud.clock().advance(24 * 60 * 60);
    EXPECT_EQ(cloud.get("/tokens/balance", token).body["canClaimDaily"], true);
    EXPECT_EQ(cloud.post("/tokens/claim-daily", nullptr, token).status, 200);
    const std::string again_signed_in = cloud.sign_in("mai@example.com");
    // 120,000 + the next day's 20,000 = 140,000; signing in again with the same address must not
    // add another 100,000.
    EXPECT_EQ(cloud.balance(again_signed_in), 140'000);
}

TEST(Wallet, ParallelClaimsGrantExactlyOnce) {
    RunningCloud cloud;
    const std::string token = cloud.sign_in("nam@example.com");
    // Twenty threads claim at once with one token; each writes only its own slot, so statuses
    // needs no lock.
    std::vector<int> statuses(20);
    std::vector<std::thread> claims;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        claims.emplace_back(
            [&, i] { statuses[i] = cloud.post("/tokens/claim-daily", nullptr, token).status; });
    for (auto& claim : claims)
        claim.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), 19);
    // Exactly one grant went through: 100,000 + 20,000.
    EXPECT_EQ(cloud.balance(token), 120'000);
}

TEST(Wallet, CallsWithoutASessionGet401) {
    RunningCloud cloud;
    // The first call sends no token, the second a token no sign-in handed out.
    EXPECT_EQ(cloud.get("/tokens/balance").status, 401);
    EXPECT_EQ(cloud.post("/tokens/claim-daily", nullptr, "kvn_nobody").status, 401);
}

} // namespace
} // namespace korvane::cloud::test
