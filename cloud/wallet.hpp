#pragma once
// The token wallet: one balance per account, a free grant once per UTC day, and charging for AI
// requests. Every change is one write transaction, so parallel requests never lose an update
// and the balance never goes below zero.

#include "cloud/api_result.hpp"
#include "cloud/clock.hpp"
#include "cloud/database.hpp"

#include <cstdint>
#include <string_view>

namespace korvane::cloud {

struct WalletState {
    std::int64_t balance = 0;
    bool can_claim_daily = false;
};

struct Grant {
    std::int64_t granted = 0;
    std::int64_t balance = 0;
};

struct Settlement {
    std::int64_t charged = 0;
    std::int64_t balance = 0;
};

class Wallet {
  public:
    Wallet(Database& db, Clock clock, std::int64_t daily_grant)
        : m_db(db), m_clock(std::move(clock)), m_daily_grant(daily_grant) {}

    WalletState state(std::string_view account_id);
    // 409 when today's grant was already taken.
    ApiResult<Grant> claim_daily(std::string_view account_id);

    // Sets tokens aside before a request is answered: as many as the balance allows up to
    // `at_most`, but at least `at_least`; 402 when the balance is below `at_least`.
    ApiResult<std::int64_t> hold(std::string_view account_id, std::int64_t at_least,
                                 std::int64_t at_most);
    // Charges `used` against what was held: the rest goes back; anything beyond the hold is
    // taken from the balance as far as it reaches.
    Settlement settle(std::string_view account_id, std::int64_t held, std::int64_t used);
    // Gives a hold back whole (the request failed).
    void release(std::string_view account_id, std::int64_t held);

    std::int64_t daily_grant() const { return m_daily_grant; }

  private:
    std::int64_t today() const { return m_clock() / 86'400; }

    Database& m_db;
    Clock m_clock;
    std::int64_t m_daily_grant;
};

} // namespace korvane::cloud
