/*
 * Shared HTTP helpers for the routes: JSON replies and error bodies written into an httplib
 * response, a bounded and depth-checked reader for JSON object bodies, a case-insensitive bearer
 * token reader, the browser origin allow-list and a log sanitizer. send_error builds on send_json.
 * read_json_object runs its checks from cheapest to dearest: byte size, then a character scan for
 * nesting, then the real parse. error_for_status gives the same code and message pairs that the
 * listener writes in its own raw refusals.
 */
#include "cloud/http_support.hpp"

#include <array>

namespace korvane::cloud {
namespace {

// True when arrays and objects nest deeper than `limit` outside of strings.
bool nests_deeper_than(std::string_view text, int limit) {
    // Depth counts the opening brackets seen outside strings, and each closing bracket lowers it
    // again.
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        // Inside a string a backslash skips the next character, so in "a\"[" the quote does not
        // end the string and the bracket is not counted.
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Example: with limit 2, "[[[1]]]" returns true at the third '[' without scanning the
            // rest.
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

void send_json(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    // Replace, not throw: text from an upstream model is not guaranteed to be valid UTF-8.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json");
}

void send_error(httplib::Response& response, const ApiError& error) {
    // The header is set only for a positive delay; zero or a negative value leaves it out.
    if (error.retry_after_seconds > 0)
        response.set_header("Retry-After", std::to_string(error.retry_after_seconds));
    send_json(response, error.status, {{"error", error.code}, {"message", error.message}});
}

// A status with no case of its own falls to the default: 500 and above becomes "internal", and
// anything else, such as 405, becomes "request_failed".
ApiError error_for_status(int status) {
    switch (status) {
    case 400:
        return api_error(400, "bad_request", "The request could not be read.");
    case 404:
        return api_error(404, "not_found", "There is nothing at this address.");
    case 408:
        return api_error(408, "request_timeout", "The request did not arrive in time.");
    case 411:
        return api_error(411, "length_required",
                         "Send the body with a Content-Length, not in chunks.");
    case 413:
        return api_error(413, "payload_too_large", "The request body is too large.");
    case 414:
        return api_error(414, "uri_too_long", "The request address is too long.");
    case 416:
        return api_error(416, "range_not_satisfiable", "The requested range is not available.");
    case 431:
        return api_error(431, "headers_too_large", "The request headers are too large.");
    case 503:
        return api_error(503, "busy", "The service has too many connections; try again shortly.");
    default:
        if (status >= 500)
            return api_error(status, "internal", "The service failed to answer this request.");
        return api_error(status, "request_failed", "The request failed.");
    }
}

ApiResult<nlohmann::json> read_json_object(const httplib::Request& request, std::size_t limit) {
    // Size is tested first, so the depth scan and the parser only ever see at most `limit` bytes;
    // a body of exactly `limit` bytes passes.
    if (request.body.size() > limit)
        return error_for_status(413);
    // A plain character scan runs before parsing, so a body that nests too deeply is refused
    // before the parser builds any tree.
    if (nests_deeper_than(request.body, max_json_depth))
        return api_error(400, "invalid_json", "The JSON body nests too deeply.");
    // With exceptions turned off, a parse failure yields a discarded value instead of throwing,
    // and the next check turns that into a 400.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return api_error(400, "invalid_json", "The body is not valid JSON.");
    if (!body.is_object())
        return api_error(400, "invalid_json", "The body must be a JSON object.");
    return body;
}

std::optional<std::string> bearer_token(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "bearer ";
    // The header must be longer than "bearer " itself, so "Bearer " with nothing after it is
    // refused here.
    if (header.size() <= scheme.size())
        return std::nullopt;
    // Only the header's characters are lowered, because the scheme constant is already lowercase;
    // "BEARER x" and "bearer x" both match.
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = header[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i])
            return std::nullopt;
    }
    // Example: "Bearer   abc  " gives "abc" after both trims. A token made only of spaces, or one
    // longer than 512 bytes, is refused.
    std::string token = header.substr(scheme.size());
    while (!token.empty() && token.back() == ' ')
        token.pop_back();
    while (!token.empty() && token.front() == ' ')
        token.erase(token.begin());
    if (token.empty() || token.size() > 512)
        return std::nullopt;
    return token;
}

bool is_allowed_origin(std::string_view origin) {
    // The comparison is exact: another port, a trailing slash or another spelling of the host does
    // not match.
    static constexpr std::array<std::string_view, 2> allowed = {"http://localhost:5173",
                                                                "http://127.0.0.1:5173"};
    for (auto candidate : allowed)
        if (origin == candidate)
            return true;
    return false;
}

std::string loggable(std::string_view text, std::size_t limit) {
    std::string out;
    // The cut counts bytes. Bytes of 0x80 and above are kept unchanged, so UTF-8 text other than
    // control characters passes through.
    for (char c : text.substr(0, limit)) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    // Example: 250 bytes with the default limit give the first 200 bytes followed by "...".
    if (text.size() > limit)
        out += "...";
    return out;
}

} // namespace korvane::cloud
