#pragma once
// Sign-in by e-mailed one-time code: issuing codes (limited per address and per client),
// checking them (expiring, single use, a bounded number of wrong tries per code, growing waits
// for wrong tries per address across codes, a limit per client) and opening a session.

#include "cloud/accounts.hpp"
#include "cloud/api_result.hpp"
#include "cloud/clock.hpp"
#include "cloud/database.hpp"
#include "cloud/outbox.hpp"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvane::cloud {

struct SignInPolicy {
    std::int64_t code_lifetime_seconds = 10 * 60;
    int wrong_tries_per_code = 5;
    int codes_per_window = 5;
    std::int64_t window_seconds = 10 * 60;
    std::int64_t session_lifetime_seconds = 90 * 24 * 60 * 60;
    std::int64_t welcome_balance = 100'000;
    // Across codes: this many wrong tries per address are free; each further one blocks the
    // address for first_block_seconds, doubling with each, up to longest_block_seconds. A day
    // without a wrong try forgets them.
    int free_wrong_tries_per_address = 5;
    std::int64_t first_block_seconds = 30;
    std::int64_t longest_block_seconds = 60 * 60;
    std::int64_t wrong_tries_forgotten_after_seconds = 24 * 60 * 60;
    // Per client address (the connection's peer) within window_seconds.
    int codes_per_client = 40;
    int wrong_tries_per_client = 20;
    // Delivered messages are removed from the outbox after this.
    std::int64_t outbox_keep_seconds = 60 * 60;
};

// The address as codes and accounts are keyed (trimmed, lower case), or nothing when it is not
// a plausible address: something@something.something without white space, at most 254 bytes.
std::optional<std::string> normalize_email(std::string_view text);

struct SignedIn {
    std::string access_token;
    Account account;
};

// Counts events per client address in a moving window, in memory (a restart forgets them).
class ClientCounter {
  public:
    // Seconds until `client` may act again (0: now) given at most `limit` events per window.
    std::int64_t wait(const std::string& client, int limit, std::int64_t window, std::int64_t now);
    void add(const std::string& client, std::int64_t now);

  private:
    void drop_old(std::int64_t oldest);
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<std::int64_t>> m_events;
    std::int64_t m_last_sweep = 0;
};

class SignIn {
  public:
    SignIn(Database& db, Outbox& outbox, Clock clock, SignInPolicy policy)
        : m_db(db), m_outbox(outbox), m_clock(std::move(clock)), m_policy(policy) {}

    // Issues a new code and delivers it; earlier codes for the address stop working.
    // 400 for an invalid address, 429 past the per-address or per-client limit.
    ApiResult<void> request_code(std::string_view email, const std::string& client = "");
    // 401 for a wrong, expired, used or exhausted code; 429 while the address or the client is
    // blocked after too many wrong codes (the code is not even looked at).
    ApiResult<SignedIn> verify(std::string_view email, std::string_view code,
                               const std::string& client = "");
    // Removes codes that can no longer count or work, and forgotten wrong tries.
    void prune();

  private:
    Database& m_db;
    Outbox& m_outbox;
    Clock m_clock;
    SignInPolicy m_policy;
    ClientCounter m_codes_by_client;
    ClientCounter m_wrong_tries_by_client;
};

} // namespace korvane::cloud
