#pragma once
// The wallet audit for operators (korvane-cloud --audit): replays the ledger against the stored
// balances and open holds, in one read transaction, so it can run beside a serving service.

#include "cloud/database.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::cloud {

struct AuditReport {
    std::int64_t accounts = 0;
    std::int64_t open_holds = 0;
    std::int64_t held_tokens = 0;
    std::int64_t balances = 0; // sum of all balances
    std::int64_t credited = 0; // opening + welcome + grants
    std::int64_t charged = 0;
    std::vector<std::string> problems; // empty: every account adds up
    bool exact() const { return problems.empty(); }
};

// For every account: balance = opening + welcome + grants - holds + releases (the ledger replays
// the balance); open holds = holds - charges - releases; so balance + open holds = opening +
// welcome + grants - charges. Also: the ledger's grants match the daily grants, every open hold
// has its ledger entry, no balance is negative.
AuditReport audit_wallets(Database& db);

// The report as lines for people, ending in "exact" or the problems found.
std::string audit_text(const AuditReport& report);

} // namespace korvane::cloud
