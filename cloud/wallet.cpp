#include "cloud/wallet.hpp"

#include <algorithm>

namespace korvane::cloud {
namespace {

std::int64_t read_balance(sqlite3* db, std::string_view account_id) {
    Statement select(db, "SELECT balance FROM wallets WHERE account_id = ?1");
    select.bind(1, account_id);
    if (!select.step())
        throw DatabaseError("an account has no wallet");
    return select.integer(0);
}

void add_to_balance(sqlite3* db, std::string_view account_id, std::int64_t amount) {
    Statement update(db, "UPDATE wallets SET balance = balance + ?2 WHERE account_id = ?1");
    update.bind(1, account_id).bind(2, amount).run();
}

} // namespace

WalletState Wallet::state(std::string_view account_id) {
    auto connection = m_db.lease();
    Statement select(connection.get(),
                     "SELECT balance, NOT EXISTS (SELECT 1 FROM daily_grants "
                     "WHERE account_id = ?1 AND day = ?2) FROM wallets WHERE account_id = ?1");
    select.bind(1, account_id).bind(2, today());
    if (!select.step())
        throw DatabaseError("an account has no wallet");
    return WalletState{select.integer(0), select.integer(1) != 0};
}

ApiResult<Grant> Wallet::claim_daily(std::string_view account_id) {
    const std::int64_t day = today();
    return m_db.write([&](sqlite3* db) -> ApiResult<Grant> {
        Statement record(db, "INSERT INTO daily_grants (account_id, day, granted) "
                             "VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
        record.bind(1, account_id).bind(2, day).bind(3, m_daily_grant).run();
        if (sqlite3_changes(db) == 0)
            return api_error(409, "already_claimed", "Today's free tokens were already claimed.");
        add_to_balance(db, account_id, m_daily_grant);
        return Grant{m_daily_grant, read_balance(db, account_id)};
    });
}

ApiResult<std::int64_t> Wallet::hold(std::string_view account_id, std::int64_t at_least,
                                     std::int64_t at_most) {
    return m_db.write([&](sqlite3* db) -> ApiResult<std::int64_t> {
        const std::int64_t balance = read_balance(db, account_id);
        if (balance < at_least)
            return api_error(402, "insufficient_balance",
                             "Not enough tokens for this request (balance " +
                                 std::to_string(balance) + ", needs at least " +
                                 std::to_string(at_least) + ").");
        const std::int64_t held = std::min(balance, std::max(at_least, at_most));
        add_to_balance(db, account_id, -held);
        return held;
    });
}

Settlement Wallet::settle(std::string_view account_id, std::int64_t held, std::int64_t used) {
    return m_db.write([&](sqlite3* db) {
        const std::int64_t balance = read_balance(db, account_id);
        const std::int64_t extra = std::min(std::max<std::int64_t>(used - held, 0), balance);
        const std::int64_t charged = std::min(std::max<std::int64_t>(used, 0), held) + extra;
        add_to_balance(db, account_id, held - charged);
        return Settlement{charged, balance + held - charged};
    });
}

void Wallet::release(std::string_view account_id, std::int64_t held) {
    m_db.write([&](sqlite3* db) { add_to_balance(db, account_id, held); });
}

} // namespace korvane::cloud
