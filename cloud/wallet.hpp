#pragma once
// The token wallet: one balance per account, a free grant once per UTC day, and charging for AI
// requests. Every change is one write transaction that also writes its ledger entry, so parallel
// requests never lose an update, the balance never goes below zero, and a crash at any point
// leaves balance + open holds = welcome + grants - charges.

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

// Tokens set aside for one request: a row of the holds table until it is settled or released.
struct Hold {
    std::int64_t id = 0;
    std::int64_t amount = 0;
};

struct ReleasedHolds {
    std::int64_t holds = 0;
    std::int64_t tokens = 0;
};

// Inside a write transaction: one ledger entry ("welcome", "grant", "hold", "charge", "release").
void record_ledger(sqlite3* db, std::string_view account_id, std::string_view kind,
                   std::int64_t amount, std::int64_t hold_id, std::int64_t now);

class Wallet {
  public:
    Wallet(Database& db, Clock clock, std::int64_t daily_grant)
        : m_db(db), m_clock(std::move(clock)), m_daily_grant(daily_grant) {}

    WalletState state(std::string_view account_id);
    // 409 when today's grant was already taken.
    ApiResult<Grant> claim_daily(std::string_view account_id);

    // Sets tokens aside before a request is answered: as many as the balance allows up to
    // `at_most`, but at least `at_least`; 402 when the balance is below `at_least`.
    ApiResult<Hold> hold(std::string_view account_id, std::int64_t at_least, std::int64_t at_most);
    // Charges `used` against the hold, never more than the hold; the rest goes back.
    Settlement settle(std::string_view account_id, const Hold& hold, std::int64_t used);
    // Gives a hold back whole (the request failed, or its client left).
    void release(std::string_view account_id, const Hold& hold);
    // At start-up, before any request: gives back every hold a stopped or crashed run left, and
    // opens the ledger of accounts from before it existed.
    ReleasedHolds release_leftover_holds();

    std::int64_t daily_grant() const { return m_daily_grant; }

  private:
    std::int64_t today() const { return m_clock() / 86'400; }

    Database& m_db;
    Clock m_clock;
    std::int64_t m_daily_grant;
};

} // namespace korvane::cloud
