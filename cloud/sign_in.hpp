#pragma once
// Sign-in by e-mailed one-time code: issuing codes (rate-limited per address), checking them
// (expiring, single use, a bounded number of wrong tries) and opening a session.

#include "cloud/accounts.hpp"
#include "cloud/api_result.hpp"
#include "cloud/clock.hpp"
#include "cloud/database.hpp"
#include "cloud/outbox.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::cloud {

struct SignInPolicy {
    std::int64_t code_lifetime_seconds = 10 * 60;
    int wrong_tries_per_code = 5;
    int codes_per_window = 5;
    std::int64_t window_seconds = 10 * 60;
    std::int64_t session_lifetime_seconds = 90 * 24 * 60 * 60;
    std::int64_t welcome_balance = 100'000;
};

// The address as codes and accounts are keyed (trimmed, lower case), or nothing when it is not
// a plausible address: something@something.something without white space, at most 254 bytes.
std::optional<std::string> normalize_email(std::string_view text);

struct SignedIn {
    std::string access_token;
    Account account;
};

class SignIn {
  public:
    SignIn(Database& db, Outbox& outbox, Clock clock, SignInPolicy policy)
        : m_db(db), m_outbox(outbox), m_clock(std::move(clock)), m_policy(policy) {}

    // Issues a new code and delivers it; earlier codes for the address stop working.
    // 400 for an invalid address, 429 past the per-address limit.
    ApiResult<void> request_code(std::string_view email);
    // 401 for a wrong, expired, used or exhausted code.
    ApiResult<SignedIn> verify(std::string_view email, std::string_view code);

  private:
    Database& m_db;
    Outbox& m_outbox;
    Clock m_clock;
    SignInPolicy m_policy;
};

} // namespace korvane::cloud
