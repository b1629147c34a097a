#include "cloud/sign_in.hpp"

#include "cloud/secrets.hpp"

#include <algorithm>

namespace korvane::cloud {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string code_hash(std::string_view salt, std::string_view email, std::string_view code) {
    return sha256_hex(std::string(salt) + ":" + std::string(email) + ":" + std::string(code));
}

ApiError wrong_code() {
    return api_error(401, "invalid_code", "Invalid or expired code.");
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
    if (text.empty() || text.size() > 254)
        return std::nullopt;
    const auto at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return std::nullopt;
    const auto domain = text.substr(at + 1);
    const auto dot = domain.rfind('.');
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

ApiResult<void> SignIn::request_code(std::string_view email_text) {
    const auto email = normalize_email(email_text);
    if (!email)
        return api_error(400, "invalid_email", "That doesn't look like an e-mail address.");
    const std::int64_t now = m_clock();

    auto issued = m_db.write([&](sqlite3* db) -> ApiResult<IssuedCode> {
        Statement recent(db, "SELECT count(*), min(created_at) FROM sign_in_codes "
                             "WHERE email = ?1 AND created_at > ?2");
        recent.bind(1, *email).bind(2, now - m_policy.window_seconds);
        recent.step();
        if (recent.integer(0) >= m_policy.codes_per_window)
            return api_error(429, "rate_limited",
                             "Too many codes requested for this address; wait a few minutes.");

        // Only the newest code counts; old rows go once they can no longer count toward the
        // limit, so the table does not grow with every request.
        Statement retire(db, "UPDATE sign_in_codes SET dead = 1 WHERE email = ?1 AND dead = 0");
        retire.bind(1, *email).run();
        Statement prune(db, "DELETE FROM sign_in_codes WHERE email = ?1 AND created_at <= ?2");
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

ApiResult<SignedIn> SignIn::verify(std::string_view email_text, std::string_view code) {
    const auto email = normalize_email(email_text);
    if (!email)
        return api_error(400, "invalid_email", "That doesn't look like an e-mail address.");
    const std::int64_t now = m_clock();

    return m_db.write([&](sqlite3* db) -> ApiResult<SignedIn> {
        Statement live(db, "SELECT id, salt, code_hash, wrong_tries FROM sign_in_codes "
                           "WHERE email = ?1 AND dead = 0 AND expires_at > ?2 "
                           "ORDER BY id DESC LIMIT 1");
        live.bind(1, *email).bind(2, now);
        if (!live.step())
            return wrong_code();
        const std::int64_t id = live.integer(0);
        if (!constant_time_equal(code_hash(live.text(1), *email, code), live.text(2))) {
            const std::int64_t tries = live.integer(3) + 1;
            Statement count(db,
                            "UPDATE sign_in_codes SET wrong_tries = ?2, dead = ?3 WHERE id = ?1");
            count.bind(1, id).bind(2, tries).bind(3,
                                                  tries >= m_policy.wrong_tries_per_code ? 1 : 0);
            count.run();
            return wrong_code();
        }
        Statement spend(db, "UPDATE sign_in_codes SET dead = 1 WHERE id = ?1");
        spend.bind(1, id).run();
        Account account = find_or_create_account(db, *email, m_policy.welcome_balance, now);
        std::string token = open_session(db, account.id, now, m_policy.session_lifetime_seconds);
        return SignedIn{std::move(token), std::move(account)};
    });
}

} // namespace korvane::cloud
