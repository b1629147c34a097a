/*
 * Wires the JSON API and the two HTML pages onto an httplib server, with every handler reaching
 * the shared services through the Services object captured by reference. Handlers that need a
 * signed-in user call authenticate first; it writes the 401 answer itself, so on failure they
 * simply return. Request bodies go through read_json_object with a size limit, and fields are
 * pulled out with text_field. A failing Result from a service is passed to send_error unchanged,
 * so the status and error code come from that service.
 */
#include "cloud/routes.hpp"

#include "cloud/http_support.hpp"
#include "cloud/listener.hpp"
#include "cloud/pages.hpp"

#include <ctime>

namespace korvane::cloud {
namespace {

using httplib::Request;
using httplib::Response;
using nlohmann::json;

// Formats seconds since the epoch as UTC ISO-8601 through gmtime_r; for example 0 becomes
// "1970-01-01T00:00:00Z". The 32-byte buffer holds those 20 characters plus the terminator for
// four-digit years.
std::string iso_time(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

json account_json(const Account& account) {
    return {{"id", account.id},
            {"email", account.email},
            {"displayName", account.display_name},
            {"createdAt", iso_time(account.created_at)}};
}

// The account of the request's bearer token; otherwise answers 401 and returns nothing.
std::optional<std::string> authenticate(const Request& request, Response& response,
                                        Services& services) {
    // Without a bearer token the account lookup is skipped and the 401 path is taken directly; the
    // lookup is given the current clock time.
    const auto token = bearer_token(request);
    std::optional<std::string> account;
    if (token)
        account = services.accounts.account_for_token(*token, services.clock());
    if (!account) {
        response.set_header("WWW-Authenticate", "Bearer");
        send_error(response, api_error(401, "unauthorized",
                                       "Sign in first: the session is missing, unknown or ended."));
    }
    return account;
}

// A text field of a JSON object, or nothing when it is absent or not text.
std::optional<std::string> text_field(const json& body, const char* name) {
    // A field that is present but of another type, such as "email": 5, is treated the same as a
    // missing one.
    const auto field = body.find(name);
    if (field == body.end() || !field->is_string())
        return std::nullopt;
    return field->get<std::string>();
}

// Trimmed, 1 to 80 code points, no control characters.
std::optional<std::string> valid_display_name(std::string_view text) {
    // Only spaces and tabs are trimmed; other white space stays, and the control-byte check below
    // rejects newlines.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::size_t points = 0;
    // Bytes below 0x20 and the byte 0x7f reject the whole name, while bytes from 0x80 up pass, so
    // multibyte UTF-8 is allowed.
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return std::nullopt;
        // Counts code points by counting the bytes that are not 10xxxxxx continuation bytes: "Zoë"
        // is four bytes (ë is 0xC3 0xAB) and gives 3 points.
        points += (byte & 0xc0) != 0x80;
    }
    // A name that is empty after trimming is refused, and so is one longer than
    // max_display_name_length points.
    if (points == 0 || points > max_display_name_length)
        return std::nullopt;
    return std::string(text);
}

void auth_routes(httplib::Server& server, Services& services) {
    server.Post("/api/v1/auth/otp/request", [&](const Request& request, Response& response) {
        auto body = read_json_object(request, small_body_limit);
        if (!body)
            return send_error(response, body.error());
        const auto email = text_field(*body, "email");
        if (!email)
            return send_error(
                response, api_error(400, "invalid_email", "\"email\" must be an e-mail address."));
        // The caller's address goes along with the e-mail; on success the answer only reports that
        // a code was sent.
        auto sent = services.sign_in.request_code(*email, request.remote_addr);
        if (!sent)
            return send_error(response, sent.error());
        send_json(response, 200, {{"sent", true}});
    });

    server.Post("/api/v1/auth/otp/verify", [&](const Request& request, Response& response) {
        auto body = read_json_object(request, small_body_limit);
        if (!body)
            return send_error(response, body.error());
        const auto email = text_field(*body, "email");
        const auto code = text_field(*body, "code");
        if (!email || !code)
            return send_error(response, api_error(400, "invalid_request",
                                                  "\"email\" and \"code\" must be text."));
        // A successful verify returns both the new access token and the account in one answer.
        auto signed_in = services.sign_in.verify(*email, *code, request.remote_addr);
        if (!signed_in)
            return send_error(response, signed_in.error());
        send_json(response, 200,
                  {{"access_token", signed_in->access_token},
                   {"token_type", "Bearer"},
                   {"user", account_json(signed_in->account)}});
    });

    // Not used by the desktop app (it forgets its token locally); lets other clients end a
    // session for good.
    server.Post("/api/v1/auth/sign-out", [&](const Request& request, Response& response) {
        const auto token = bearer_token(request);
        // A missing token and a token that revoke refuses get the same 401; success is a 204 with
        // no body.
        if (!token || !services.accounts.revoke(*token, services.clock()))
            return send_error(response, api_error(401, "unauthorized",
                                                  "The session is missing, unknown or ended."));
        response.status = 204;
    });
}

void account_routes(httplib::Server& server, Services& services) {
    server.Get("/api/v1/account/me", [&](const Request& request, Response& response) {
        const auto account_id = authenticate(request, response, services);
        if (!account_id)
            return;
        // Authentication succeeded but the account was not found; this is answered as a 500, not a
        // 401.
        const auto account = services.accounts.find(*account_id);
        if (!account)
            return send_error(response, error_for_status(500));
        send_json(response, 200, account_json(*account));
    });

    server.Patch("/api/v1/account/me", [&](const Request& request, Response& response) {
        // Authentication comes before the body is read, so an unauthenticated request gets 401
        // whatever its body.
        const auto account_id = authenticate(request, response, services);
        if (!account_id)
            return;
        auto body = read_json_object(request, small_body_limit);
        if (!body)
            return send_error(response, body.error());
        const auto text = text_field(*body, "displayName");
        // An absent displayName, a non-text one and an invalid one all end in the same 400.
        const auto name = text ? valid_display_name(*text) : std::nullopt;
        if (!name)
            return send_error(response,
                              api_error(400, "invalid_display_name",
                                        "\"displayName\" must be 1 to 80 characters of text."));
        const auto account = services.accounts.rename(*account_id, *name);
        if (!account)
            return send_error(response, error_for_status(500));
        send_json(response, 200, account_json(*account));
    });
}

void wallet_routes(httplib::Server& server, Services& services) {
    server.Get("/api/v1/tokens/balance", [&](const Request& request, Response& response) {
        const auto account_id = authenticate(request, response, services);
        if (!account_id)
            return;
        const WalletState state = services.wallet.state(*account_id);
        send_json(response, 200,
                  {{"balance", state.balance},
                   {"canClaimDaily", state.can_claim_daily},
                   {"dailyGrant", services.wallet.daily_grant()}});
    });

    server.Post("/api/v1/tokens/claim-daily", [&](const Request& request, Response& response) {
        const auto account_id = authenticate(request, response, services);
        if (!account_id)
            return;
        // This endpoint reads no body, but a body larger than small_body_limit is still refused
        // with 413.
        if (request.body.size() > small_body_limit)
            return send_error(response, error_for_status(413));
        auto grant = services.wallet.claim_daily(*account_id);
        if (!grant)
            return send_error(response, grant.error());
        // The new balance appears twice: at the top level and inside a "wallet" object.
        send_json(response, 200,
                  {{"granted", grant->granted},
                   {"balance", grant->balance},
                   {"wallet", {{"balance", grant->balance}}}});
    });
}

void inference_routes(httplib::Server& server, Services& services) {
    server.Post("/api/v1/inference", [&](const Request& request, Response& response) {
        const auto account_id = authenticate(request, response, services);
        if (!account_id)
            return;
        auto body = read_json_object(request, inference_body_limit);
        if (!body)
            return send_error(response, body.error());
        auto chat = parse_chat_request(*body);
        if (!chat)
            return send_error(response, chat.error());
        // The account, the parsed chat and current_client_probe() are handed to
        // services.inference.answer; a failing Result from it is sent as it is.
        auto reply = services.inference.answer(*account_id, *chat, current_client_probe());
        if (!reply)
            return send_error(response, reply.error());
        send_json(response, 200, reply_json(*reply));
    });
}

void page_routes(httplib::Server& server, Services& services) {
    // Health needs no token and reports which responder kind the service was started with, offline
    // or upstream.
    server.Get("/api/v1/health", [&](const Request&, Response& response) {
        send_json(response, 200, {{"status", "ok"}, {"responder", services.responder_kind}});
    });

    server.Get("/pricing", [](const Request&, Response& response) {
        response.set_header("Content-Security-Policy", page_security_policy);
        response.set_content(pricing_page(), "text/html; charset=utf-8");
    });

    // The pattern captures one path segment without a slash. invite_page decides whether it is a
    // valid code, and an invalid one gets a plain 404 page that still carries the
    // Content-Security-Policy header.
    server.Get(R"(/r/([^/]+))", [](const Request& request, Response& response) {
        response.set_header("Content-Security-Policy", page_security_policy);
        if (auto html = invite_page(request.matches[1].str()))
            return response.set_content(*html, "text/html; charset=utf-8");
        response.status = 404;
        response.set_content("<!doctype html><title>Not found</title><p>This invite link is not "
                             "valid.</p>\n",
                             "text/html; charset=utf-8");
    });
}

} // namespace

// The handlers keep references to `services`, so it must outlive `server`.
void register_routes(httplib::Server& server, Services& services) {
    auth_routes(server, services);
    account_routes(server, services);
    wallet_routes(server, services);
    inference_routes(server, services);
    page_routes(server, services);
}

} // namespace korvane::cloud
