/*
 * Reads and writes accounts and sessions. The free functions take a raw connection and run inside
 * the caller's transaction. The Accounts methods lease a connection for reads, or use
 * Database::write for changes. Tokens are stored and matched only as their SHA-256 hex, so every
 * lookup hashes the presented token first.
 */
#include "cloud/accounts.hpp"

#include "cloud/secrets.hpp"
#include "cloud/wallet.hpp"

namespace korvane::cloud {
namespace {

// Callers pass only "id" or "email" as the column, which is spliced into the SQL while the value
// is bound; no matching row gives nullopt.
std::optional<Account> read_account(sqlite3* db, std::string_view column, std::string_view value) {
    Statement select(db, "SELECT id, email, display_name, created_at FROM accounts WHERE " +
                             std::string(column) + " = ?1");
    select.bind(1, value);
    if (!select.step())
        return std::nullopt;
    return Account{select.text(0), select.text(1), select.text(2), select.integer(3)};
}

// The part before "@", cut to the display-name limit on a UTF-8 boundary.
std::string default_display_name(std::string_view email) {
    // With no "@", find gives npos and the whole address is used. Each outer pass takes a lead
    // byte plus its 10xxxxxx continuation bytes, so for "zoë@x" the bytes z, o, C3 AB end at 4
    // after three points.
    std::string_view local = email.substr(0, email.find('@'));
    std::size_t points = 0;
    std::size_t end = 0;
    while (end < local.size() && points < max_display_name_length) {
        ++end;
        while (end < local.size() && (static_cast<unsigned char>(local[end]) & 0xc0) == 0x80)
            ++end;
        ++points;
    }
    return std::string(local.substr(0, end));
}

} // namespace

Account find_or_create_account(sqlite3* db, std::string_view email, std::int64_t welcome_balance,
                               std::int64_t now) {
    // An existing address returns its stored account; welcome_balance and now are then ignored.
    if (auto existing = read_account(db, "email", email))
        return *existing;
    Account account{"acct_" + random_hex(12), std::string(email), default_display_name(email), now};
    Statement insert(db, "INSERT INTO accounts (id, email, display_name, created_at) "
                         "VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, account.id).bind(2, account.email).bind(3, account.display_name).bind(4, now);
    // The account, wallet and welcome ledger entry share the caller's transaction, so they commit
    // together or not at all; the audit later replays that entry into the balance.
    insert.run();
    Statement wallet(db, "INSERT INTO wallets (account_id, balance) VALUES (?1, ?2)");
    wallet.bind(1, account.id).bind(2, welcome_balance).run();
    record_ledger(db, account.id, "welcome", welcome_balance, 0, now);
    return account;
}

std::string open_session(sqlite3* db, std::string_view account_id, std::int64_t now,
                         std::int64_t lifetime_seconds) {
    std::string token = random_session_token();
    Statement insert(db, "INSERT INTO sessions (token_hash, account_id, created_at, expires_at) "
                         "VALUES (?1, ?2, ?3, ?4)");
    // With now 1000 and a lifetime of 3600, expires_at is 4600, so the session is live through
    // second 4599.
    insert.bind(1, sha256_hex(token))
        .bind(2, account_id)
        .bind(3, now)
        .bind(4, now + lifetime_seconds);
    insert.run();
    return token;
}

std::optional<Account> Accounts::find(std::string_view account_id) {
    auto connection = m_db.lease();
    return read_account(connection.get(), "id", account_id);
}

std::optional<std::string> Accounts::account_for_token(std::string_view token, std::int64_t now) {
    auto connection = m_db.lease();
    Statement select(connection.get(), "SELECT account_id FROM sessions WHERE token_hash = ?1 "
                                       "AND revoked_at IS NULL AND expires_at > ?2");
    select.bind(1, sha256_hex(token)).bind(2, now);
    if (!select.step())
        return std::nullopt;
    return select.text(0);
}

bool Accounts::revoke(std::string_view token, std::int64_t now) {
    return m_db.write([&](sqlite3* db) {
        Statement update(db, "UPDATE sessions SET revoked_at = ?2 WHERE token_hash = ?1 "
                             "AND revoked_at IS NULL AND expires_at > ?2");
        update.bind(1, sha256_hex(token)).bind(2, now).run();
        // token_hash is the primary key, so at most one row changes; zero means unknown, already
        // revoked or expired.
        return sqlite3_changes(db) == 1;
    });
}

void Accounts::prune_sessions(std::int64_t now) {
    m_db.write([&](sqlite3* db) {
        // A NULL revoked_at never compares true, so an unrevoked session stays until it expires.
        Statement remove(db, "DELETE FROM sessions WHERE expires_at <= ?1 OR revoked_at <= ?1");
        remove.bind(1, now).run();
    });
}

std::optional<Account> Accounts::rename(std::string_view account_id,
                                        std::string_view display_name) {
    return m_db.write([&](sqlite3* db) {
        Statement update(db, "UPDATE accounts SET display_name = ?2 WHERE id = ?1");
        update.bind(1, account_id).bind(2, display_name).run();
        // Re-read in the same transaction; an unknown id updates nothing and gives nullopt.
        return read_account(db, "id", account_id);
    });
}

} // namespace korvane::cloud
