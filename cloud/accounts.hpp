#pragma once
// Accounts and their sessions. A session is an opaque bearer token; only its SHA-256 is stored,
// so a copy of the database does not sign anyone in.

#include "cloud/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::cloud {

struct Account {
    std::string id;
    std::string email;
    std::string display_name;
    std::int64_t created_at = 0;
};

inline constexpr std::size_t max_display_name_length = 80; // code points

// Inside a write transaction: the account for `email`, created with a wallet holding
// `welcome_balance` when the address is new.
Account find_or_create_account(sqlite3* db, std::string_view email, std::int64_t welcome_balance,
                               std::int64_t now);

// Inside a write transaction: a new session for the account; returns the token (shown once).
std::string open_session(sqlite3* db, std::string_view account_id, std::int64_t now,
                         std::int64_t lifetime_seconds);

class Accounts {
  public:
    explicit Accounts(Database& db) : m_db(db) {}

    std::optional<Account> find(std::string_view account_id);
    // The account of a live session (known, not revoked, not expired), if any.
    std::optional<std::string> account_for_token(std::string_view token, std::int64_t now);
    // Ends the session; false when the token was not a live session.
    bool revoke(std::string_view token, std::int64_t now);
    // Removes sessions that ended (expired or revoked) before `now`.
    void prune_sessions(std::int64_t now);
    // Saves a new display name (already validated); the account as it is now.
    std::optional<Account> rename(std::string_view account_id, std::string_view display_name);

  private:
    Database& m_db;
};

} // namespace korvane::cloud
