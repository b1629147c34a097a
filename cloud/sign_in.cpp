/*
 * Issues and checks e-mailed one-time sign-in codes, using two database tables and two in-memory
 * per-client counters. request_code normalizes the address and checks the client counter. Then,
 * inside one m_db.write call, it enforces the per-address limit, retires older codes and stores a
 * salted hash of a new six-digit code, and afterwards hands the plain code to the outbox. verify
 * checks the per-client and per-address blocks and compares the code against the newest live one.
 * A mismatch records a wrong try; a match spends the code and opens a session. prune deletes rows
 * that can no longer affect either limit.
 */
#include "cloud/sign_in.hpp"

#include "cloud/secrets.hpp"

#include <algorithm>

namespace korvane::cloud {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string code_hash(std::string_view salt, std::string_view email, std::string_view code) {
    // Each code gets its own random salt, and only this hash is stored, so the table never holds
    // the plain code.
    return sha256_hex(std::string(salt) + ":" + std::string(email) + ":" + std::string(code));
}

ApiError wrong_code() {
    return api_error(401, "invalid_code", "Invalid or expired code.");
}

std::string minutes_text(std::int64_t seconds) {
    // Rounds up to whole minutes with a floor of one: 61 seconds reads "2 minutes" and 0 reads "1
    // minute".
    const std::int64_t minutes = std::max<std::int64_t>((seconds + 59) / 60, 1);
    return minutes == 1 ? "1 minute" : std::to_string(minutes) + " minutes";
}

ApiError too_many_codes(std::int64_t wait_seconds) {
    return api_error(429, "rate_limited",
                     "Too many codes requested; try again in " + minutes_text(wait_seconds) + ".",
                     wait_seconds);
}

ApiError too_many_wrong_codes(std::int64_t wait_seconds) {
    return api_error(429, "too_many_tries",
                     "Too many wrong codes; try again in " + minutes_text(wait_seconds) + ".",
                     wait_seconds);
}

struct IssuedCode {
    std::int64_t id = 0;
    std::string code;
};

} // namespace

std::optional<std::string> normalize_email(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    // The length limit applies after trimming, so surrounding white space does not count toward
    // the 254.
    if (text.empty() || text.size() > 254)
        return std::nullopt;
    const auto at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return std::nullopt;
    const auto domain = text.substr(at + 1);
    const auto dot = domain.rfind('.');
    // The domain needs a dot that is neither its first nor its last character: "b.de" passes,
    // while ".de", "b." and "bde" fail. A trailing '@' leaves an empty domain and fails here as
    // well.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size())
        return std::nullopt;
    std::string out;
    for (char c : text) {
        // Control characters and white space would let an address break the message header.
        if (is_space(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

std::int64_t ClientCounter::wait(const std::string& client, int limit, std::int64_t window,
                                 std::int64_t now) {
    std::lock_guard lock(m_mutex);
    // Now and then every client's old events go, so the map does not grow with every address
    // ever seen.
    if (now - m_last_sweep >= window) {
        drop_old(now - window);
        m_last_sweep = now;
    }
    const auto found = m_events.find(client);
    if (found == m_events.end())
        return 0;
    auto& events = found->second;
    // A timestamp equal to now - window has already left the window.
    while (!events.empty() && events.front() <= now - window)
        events.pop_front();
    if (events.size() < static_cast<std::size_t>(std::max(limit, 0)))
        return 0;
    // The wait ends when the limit-th newest event leaves the window. With limit 3, window 600,
    // events at 100, 200 and 300, and now 400, the wait is 100 + 600 - 400 = 300 seconds.
    return events[events.size() - static_cast<std::size_t>(std::max(limit, 1))] + window - now;
}

void ClientCounter::add(const std::string& client, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    m_events[client].push_back(now);
}

void ClientCounter::drop_old(std::int64_t oldest) {
    for (auto it = m_events.begin(); it != m_events.end();) {
        while (!it->second.empty() && it->second.front() <= oldest)
            it->second.pop_front();
        // A client whose events have all expired is erased rather than kept with an empty deque.
        it = it->second.empty() ? m_events.erase(it) : std::next(it);
    }
}

ApiResult<void> SignIn::request_code(std::string_view email_text, const std::string& client) {
    const auto email = normalize_email(email_text);
    if (!email)
        return api_error(400, "invalid_email", "That doesn't look like an e-mail address.");
    const std::int64_t now = m_clock();
    if (const auto wait =
            m_codes_by_client.wait(client, m_policy.codes_per_client, m_policy.window_seconds, now);
        wait > 0)
        return too_many_codes(wait);
    // The client is counted before the per-address check, so a request refused for its address
    // still uses up the client's allowance.
    m_codes_by_client.add(client, now);

    auto issued = m_db.write([&](sqlite3* db) -> ApiResult<IssuedCode> {
        Statement recent(db, "SELECT count(*), min(created_at) FROM sign_in_codes "
                             "WHERE email = ?1 AND created_at > ?2");
        recent.bind(1, *email).bind(2, now - m_policy.window_seconds);
        recent.step();
        // Rows created within the window count here whether or not they are dead. The wait lasts
        // until the oldest of them leaves the window: with window 600 and the oldest made 500
        // seconds ago, the wait is 100 seconds.
        if (recent.integer(0) >= m_policy.codes_per_window)
            return too_many_codes(recent.integer(1) + m_policy.window_seconds - now);

        // Only the newest code counts; old rows go once they can no longer count toward the
        // limit, so the table does not grow with every request.
        Statement retire(db, "UPDATE sign_in_codes SET dead = 1 WHERE email = ?1 AND dead = 0");
        // Marking every earlier code dead means verify can only match the code inserted below.
        retire.bind(1, *email).run();
        Statement prune(db, "DELETE FROM sign_in_codes WHERE email = ?1 AND created_at <= ?2");
        // Rows older than both the window and the code lifetime can neither be verified nor
        // counted by the query above.
        prune.bind(1, *email)
            .bind(2, now - std::max(m_policy.window_seconds, m_policy.code_lifetime_seconds))
            .run();

        IssuedCode issued{0, random_six_digit_code()};
        const std::string salt = random_hex(16);
        Statement insert(db, "INSERT INTO sign_in_codes (email, salt, code_hash, created_at, "
                             "expires_at) VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.bind(1, *email)
            .bind(2, salt)
            .bind(3, code_hash(salt, *email, issued.code))
            .bind(4, now)
            .bind(5, now + m_policy.code_lifetime_seconds)
            .run();
        // The row id travels with the code to the outbox.
        issued.id = sqlite3_last_insert_rowid(db);
        return issued;
    });
    if (!issued)
        return issued.error();

    auto delivered = m_outbox.deliver_code(*email, issued->code, m_policy.code_lifetime_seconds,
                                           now, issued->id);
    if (!delivered)
        return api_error(500, "delivery_failed", "Couldn't send the code; try again later.");
    return {};
}

ApiResult<SignedIn> SignIn::verify(std::string_view email_text, std::string_view code,
                                   const std::string& client) {
    const auto email = normalize_email(email_text);
    if (!email)
        return api_error(400, "invalid_email", "That doesn't look like an e-mail address.");
    const std::int64_t now = m_clock();
    // Only wrong tries are counted per client, so a client at its limit is refused before the
    // address or the code is looked at.
    if (const auto wait = m_wrong_tries_by_client.wait(client, m_policy.wrong_tries_per_client,
                                                       m_policy.window_seconds, now);
        wait > 0)
        return too_many_wrong_codes(wait);

    auto verified = m_db.write([&](sqlite3* db) -> ApiResult<SignedIn> {
        Statement guard(db, "SELECT wrong_tries, last_wrong_at, blocked_until FROM "
                            "sign_in_guards WHERE email = ?1");
        guard.bind(1, *email);
        std::int64_t wrong_tries = 0;
        if (guard.step()) {
            // A live block refuses the try without counting it.
            if (guard.integer(2) > now)
                return too_many_wrong_codes(guard.integer(2) - now);
            // Once the last wrong try is older than wrong_tries_forgotten_after_seconds, the
            // stored count is ignored and counting restarts from zero.
            if (guard.integer(1) > now - m_policy.wrong_tries_forgotten_after_seconds)
                wrong_tries = guard.integer(0);
        }
        // Every wrong try counts against the address, whether or not a code is live.
        auto count_wrong_try = [&] {
            ++wrong_tries;
            // The block doubles from first_block_seconds for each try past the free ones and is
            // then capped. With 5 free, 30 s first and 3600 s longest, the sixth wrong try blocks
            // 30 s, the seventh 60 s and the eighth 120 s. At the fourteenth the doubling reaches
            // 3840, and the cap leaves 3600. The loop stops as soon as the cap is reached, so a
            // large count never keeps doubling.
            const int past_free = wrong_tries - m_policy.free_wrong_tries_per_address;
            std::int64_t block = 0;
            if (past_free > 0) {
                block = m_policy.first_block_seconds;
                for (int i = 1; i < past_free && block < m_policy.longest_block_seconds; ++i)
                    block *= 2;
                block = std::min(block, m_policy.longest_block_seconds);
            }
            Statement save(db, "INSERT INTO sign_in_guards (email, wrong_tries, last_wrong_at, "
                               "blocked_until) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (email) DO "
                               "UPDATE SET wrong_tries = ?2, last_wrong_at = ?3, "
                               "blocked_until = ?4");
            // While the try is still free, blocked_until is set to now, which the check above
            // treats as unblocked.
            save.bind(1, *email).bind(2, wrong_tries).bind(3, now).bind(4, now + block).run();
            return wrong_code();
        };

        Statement live(db, "SELECT id, salt, code_hash, wrong_tries FROM sign_in_codes "
                           "WHERE email = ?1 AND dead = 0 AND expires_at > ?2 "
                           "ORDER BY id DESC LIMIT 1");
        live.bind(1, *email).bind(2, now);
        // Having no live code (none issued, expired, spent or exhausted) still counts as a wrong
        // try, so guessing without a code costs the same as guessing with one.
        if (!live.step())
            return count_wrong_try();
        const std::int64_t id = live.integer(0);
        if (!constant_time_equal(code_hash(live.text(1), *email, code), live.text(2))) {
            const std::int64_t tries = live.integer(3) + 1;
            Statement count(db,
                            "UPDATE sign_in_codes SET wrong_tries = ?2, dead = ?3 WHERE id = ?1");
            // A code dies on its wrong_tries_per_code-th miss, which is the fifth with the default
            // of 5. Later tries then find no live code.
            count.bind(1, id).bind(2, tries).bind(3,
                                                  tries >= m_policy.wrong_tries_per_code ? 1 : 0);
            count.run();
            return count_wrong_try();
        }
        Statement spend(db, "UPDATE sign_in_codes SET dead = 1 WHERE id = ?1");
        spend.bind(1, id).run();
        // A correct code wipes the address's wrong-try history, together with any block.
        Statement forget(db, "DELETE FROM sign_in_guards WHERE email = ?1");
        forget.bind(1, *email).run();
        Account account = find_or_create_account(db, *email, m_policy.welcome_balance, now);
        std::string token = open_session(db, account.id, now, m_policy.session_lifetime_seconds);
        return SignedIn{std::move(token), std::move(account)};
    });
    // Only 401 results feed the per-client counter; 400 and 429 results do not.
    if (!verified && verified.error().status == 401)
        m_wrong_tries_by_client.add(client, now);
    return verified;
}

void SignIn::prune() {
    const std::int64_t now = m_clock();
    m_db.write([&](sqlite3* db) {
        Statement codes(db, "DELETE FROM sign_in_codes WHERE created_at <= ?1");
        // Same cutoff as in request_code: such codes have expired and no longer count toward the
        // per-address limit.
        codes.bind(1, now - std::max(m_policy.window_seconds, m_policy.code_lifetime_seconds))
            .run();
        Statement guards(db, "DELETE FROM sign_in_guards WHERE blocked_until <= ?1 AND "
                             "last_wrong_at <= ?2");
        // A guard is deleted only when its block has ended and its tries would be forgotten
        // anyway, so deleting it changes no later verify.
        guards.bind(1, now).bind(2, now - m_policy.wrong_tries_forgotten_after_seconds).run();
    });
    // The outbox receives the cutoff now - outbox_keep_seconds.
    m_outbox.prune(now - m_policy.outbox_keep_seconds);
}

} // namespace korvane::cloud
