/*
 * Keeps each account's token balance in SQLite, with a daily_grants table for once-a-day grants, a
 * holds table for tokens set aside during a request, and a ledger row for each change. Reads lease
 * a connection, while every change runs inside m_db.write, so a balance update, its hold row and
 * its ledger entry are written in the same transaction. A request first takes a hold, which lowers
 * the balance at once; settle or release later deletes that hold row and returns whatever was not
 * charged, and release_leftover_holds does the same at start-up for holds still open.
 */
#include "cloud/wallet.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace korvane::cloud {
namespace {

// Throws instead of returning 0; it is called inside write transactions, so it sees the update
// just made there.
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

// One query returns the balance and whether today's daily_grants row is absent; NOT EXISTS yields
// 1 or 0, so a non-zero second column means the grant can be claimed.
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
    // Days change every 86,400 clock seconds: 86,399 is day 0 and 86,400 is day 1.
    const std::int64_t day = today();
    return m_db.write([&](sqlite3* db) -> ApiResult<Grant> {
        Statement record(db, "INSERT INTO daily_grants (account_id, day, granted) "
                             "VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
        record.bind(1, account_id).bind(2, day).bind(3, m_daily_grant).run();
        // The insert itself is the guard: when it conflicts nothing is inserted, changes are 0 and
        // the balance is left alone; in the tests twenty parallel claims give one 200 and nineteen
        // 409.
        if (sqlite3_changes(db) == 0)
            return api_error(409, "already_claimed", "Today's free tokens were already claimed.");
        add_to_balance(db, account_id, m_daily_grant);
        record_ledger(db, account_id, "grant", m_daily_grant, 0, m_clock());
        return Grant{m_daily_grant, read_balance(db, account_id)};
    });
}

ApiResult<Hold> Wallet::hold(std::string_view account_id, std::int64_t at_least,
                             std::int64_t at_most) {
    const std::int64_t now = m_clock();
    return m_db.write([&](sqlite3* db) -> ApiResult<Hold> {
        const std::int64_t balance = read_balance(db, account_id);
        if (balance < at_least)
            return api_error(402, "insufficient_balance",
                             "Not enough tokens for this request (balance " +
                                 std::to_string(balance) + ", needs at least " +
                                 std::to_string(at_least) + ").");
        // Example: balance 5,000, at_least 1,000, at_most 4,000 holds 4,000; with balance 3,000 it
        // holds 3,000; an at_most below at_least holds at_least. The amount never exceeds the
        // balance, so it cannot go below zero.
        Hold hold{0, std::min(balance, std::max(at_least, at_most))};
        add_to_balance(db, account_id, -hold.amount);
        Statement insert(db,
                         "INSERT INTO holds (account_id, amount, created_at) VALUES (?1, ?2, ?3)");
        insert.bind(1, account_id).bind(2, hold.amount).bind(3, now).run();
        // The new row id identifies the hold for settle and release.
        hold.id = sqlite3_last_insert_rowid(db);
        record_ledger(db, account_id, "hold", hold.amount, hold.id, now);
        return hold;
    });
}

namespace {

// Inside a write transaction: ends the hold, charging `charge` of it and giving the rest back.
// False when the hold is no longer open.
bool close_hold(sqlite3* db, std::string_view account_id, const Hold& hold, std::int64_t charge,
                std::int64_t now) {
    // Matching id, account and amount means a hold passed with another account or amount closes
    // nothing.
    Statement remove(db, "DELETE FROM holds WHERE id = ?1 AND account_id = ?2 AND amount = ?3");
    remove.bind(1, hold.id).bind(2, account_id).bind(3, hold.amount).run();
    // No deleted row means the hold was already closed or never existed.
    if (sqlite3_changes(db) != 1)
        return false;
    if (charge > 0)
        record_ledger(db, account_id, "charge", charge, hold.id, now);
    // Example: hold 4,000, charge 2,500: 2,500 is recorded as charged and 1,500 goes back to the
    // balance; the charged part stays off the balance, which the hold already lowered.
    if (hold.amount - charge > 0) {
        add_to_balance(db, account_id, hold.amount - charge);
        record_ledger(db, account_id, "release", hold.amount - charge, hold.id, now);
    }
    return true;
}

} // namespace

Settlement Wallet::settle(std::string_view account_id, const Hold& hold, std::int64_t used) {
    const std::int64_t now = m_clock();
    return m_db.write([&](sqlite3* db) {
        // Example: used -10 charges 0; used 9,000 against a 4,000 hold charges 4,000.
        const std::int64_t charge = std::clamp<std::int64_t>(used, 0, hold.amount);
        if (!close_hold(db, account_id, hold, charge, now))
            throw DatabaseError("a hold was settled twice");
        return Settlement{charge, read_balance(db, account_id)};
    });
}

void Wallet::release(std::string_view account_id, const Hold& hold) {
    const std::int64_t now = m_clock();
    // close_hold's result is ignored, so releasing a hold that was already settled or released
    // changes nothing.
    m_db.write([&](sqlite3* db) { close_hold(db, account_id, hold, 0, now); });
}

ReleasedHolds Wallet::release_leftover_holds() {
    const std::int64_t now = m_clock();
    return m_db.write([&](sqlite3* db) {
        // An account with no ledger row at all gets one 'opening' entry equal to its current
        // balance; accounts with entries are skipped, so repeated starts add it only once.
        Statement opening(db, "INSERT INTO ledger (account_id, kind, amount, created_at) "
                              "SELECT account_id, 'opening', balance, ?1 FROM wallets w "
                              "WHERE NOT EXISTS (SELECT 1 FROM ledger l "
                              "WHERE l.account_id = w.account_id)");
        opening.bind(1, now).run();
        // Rows are collected before any is closed, since close_hold deletes from the holds table
        // this select reads.
        std::vector<std::pair<std::string, Hold>> open;
        Statement select(db, "SELECT account_id, id, amount FROM holds");
        while (select.step())
            open.push_back({select.text(0), Hold{select.integer(1), select.integer(2)}});
        ReleasedHolds released;
        for (const auto& [account_id, hold] : open) {
            close_hold(db, account_id, hold, 0, now);
            // Counted whatever close_hold returns; each listed row was read in this same
            // transaction.
            ++released.holds;
            released.tokens += hold.amount;
        }
        return released;
    });
}

void record_ledger(sqlite3* db, std::string_view account_id, std::string_view kind,
                   std::int64_t amount, std::int64_t hold_id, std::int64_t now) {
    Statement insert(db, "INSERT INTO ledger (account_id, kind, amount, hold_id, created_at) "
                         "VALUES (?1, ?2, ?3, NULLIF(?4, 0), ?5)");
    insert.bind(1, account_id).bind(2, kind).bind(3, amount).bind(4, hold_id).bind(5, now).run();
}

} // namespace korvane::cloud
