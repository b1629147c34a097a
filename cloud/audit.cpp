/*
 * Checks every wallet against a replay of its ledger and turns the result into text. audit_wallets
 * leases a connection outside Database::write, so it never waits on the writer mutex, and reads
 * everything between one BEGIN and COMMIT so all figures come from one snapshot. audit_text only
 * formats a finished AuditReport.
 */
#include "cloud/audit.hpp"

namespace korvane::cloud {

AuditReport audit_wallets(Database& db) {
    auto lease = db.lease();
    sqlite3* connection = lease.get();
    // A deferred BEGIN takes no write lock; in WAL mode the snapshot stays fixed while writers
    // commit.
    execute(connection, "BEGIN");
    AuditReport report;
    try {
        // One pass over each table, grouped by account, instead of a search per account.
        Statement rows(connection, R"sql(
            WITH entries AS (
                SELECT account_id,
                       sum(CASE WHEN kind IN ('opening', 'welcome', 'grant') THEN amount END) AS credited,
                       sum(CASE WHEN kind = 'hold' THEN amount END) AS held,
                       sum(CASE WHEN kind = 'charge' THEN amount END) AS charged,
                       sum(CASE WHEN kind = 'release' THEN amount END) AS released,
                       sum(CASE WHEN kind = 'grant' THEN amount END) AS grants
                FROM ledger GROUP BY account_id),
            open AS (SELECT account_id, sum(amount) AS tokens, count(*) AS count
                     FROM holds GROUP BY account_id),
            daily AS (SELECT account_id, sum(granted) AS granted
                      FROM daily_grants GROUP BY account_id)
            SELECT w.account_id, w.balance, coalesce(e.credited, 0), coalesce(e.held, 0),
                   coalesce(e.charged, 0), coalesce(e.released, 0), coalesce(o.tokens, 0),
                   coalesce(o.count, 0), coalesce(e.grants, 0), coalesce(d.granted, 0)
            FROM wallets w
            LEFT JOIN entries e ON e.account_id = w.account_id
            LEFT JOIN open o ON o.account_id = w.account_id
            LEFT JOIN daily d ON d.account_id = w.account_id
            ORDER BY w.account_id)sql");
        // coalesce turns missing ledger, hold or grant rows into 0. Example: welcome 100, hold 30,
        // charge 20 and release 10, with balance 80 and no open holds, passes all three sums:
        // 100-30+10 = 80, 30-20-10 = 0, and 80+0 = 100-20.
        while (rows.step()) {
            const std::string account = rows.text(0);
            const std::int64_t balance = rows.integer(1);
            const std::int64_t credited = rows.integer(2);
            const std::int64_t held = rows.integer(3);
            const std::int64_t charged = rows.integer(4);
            const std::int64_t released = rows.integer(5);
            const std::int64_t open = rows.integer(6);
            const std::int64_t grants = rows.integer(8);
            const std::int64_t daily = rows.integer(9);
            ++report.accounts;
            report.open_holds += rows.integer(7);
            report.held_tokens += open;
            report.balances += balance;
            report.credited += credited;
            report.charged += charged;
            // Each failed check adds its own line, so one account can appear several times.
            auto problem = [&](const std::string& what) {
                report.problems.push_back(account + ": " + what);
            };
            if (balance != credited - held + released)
                problem("balance " + std::to_string(balance) + " but the ledger gives " +
                        std::to_string(credited - held + released));
            if (open != held - charged - released)
                problem("open holds " + std::to_string(open) + " but the ledger gives " +
                        std::to_string(held - charged - released));
            if (balance + open != credited - charged)
                problem("balance + open holds " + std::to_string(balance + open) +
                        " but credits - charges is " + std::to_string(credited - charged));
            // Only ledger 'grant' rows are compared with the sum of daily_grants.granted.
            if (grants != daily)
                problem("ledger grants " + std::to_string(grants) + " but daily grants " +
                        std::to_string(daily));
            if (balance < 0)
                problem("negative balance " + std::to_string(balance));
        }
        // A hold is orphaned unless a 'hold' ledger row names its id with the same amount.
        Statement orphans(connection, "SELECT count(*) FROM holds h WHERE NOT EXISTS (SELECT 1 "
                                      "FROM ledger l WHERE l.kind = 'hold' AND l.hold_id = h.id "
                                      "AND l.amount = h.amount)");
        // count(*) always yields one row, so the step result is not checked.
        orphans.step();
        if (orphans.integer(0) > 0)
            report.problems.push_back(std::to_string(orphans.integer(0)) +
                                      " open holds without their ledger entry");
        execute(connection, "COMMIT");
    } catch (...) {
        // The rollback result is ignored, so the original exception, not a rollback error,
        // propagates.
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return report;
}

std::string audit_text(const AuditReport& report) {
    std::string text =
        "accounts: " + std::to_string(report.accounts) +
        "\nbalances: " + std::to_string(report.balances) +
        "\nopen holds: " + std::to_string(report.open_holds) + " (" +
        std::to_string(report.held_tokens) + " tokens)" +
        "\ncredited (opening + welcome + grants): " + std::to_string(report.credited) +
        "\ncharged: " + std::to_string(report.charged) + "\n";
    // An exact report ends in the summary line; otherwise each problem becomes a MISMATCH line.
    if (report.exact())
        return text + "exact: balance + open holds = credited - charged for every account\n";
    for (const auto& problem : report.problems)
        text += "MISMATCH " + problem + "\n";
    return text;
}

} // namespace korvane::cloud
