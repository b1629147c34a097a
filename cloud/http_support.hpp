#pragma once
// Small pieces every route shares: JSON replies and errors, bounded JSON bodies, the bearer
// token, and the origins allowed to call from a browser.

#include "cloud/api_result.hpp"

#include <cstddef>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::cloud {

// AI requests carry document excerpts; everything else is a few fields.
inline constexpr std::size_t inference_body_limit = 1024 * 1024;
inline constexpr std::size_t small_body_limit = 16 * 1024;
// Deeper JSON than any request of the contract needs is refused before it is parsed.
inline constexpr int max_json_depth = 32;

void send_json(httplib::Response& response, int status, const nlohmann::json& body);
// {"error": code, "message": sentence} with the error's status.
void send_error(httplib::Response& response, const ApiError& error);
// The error body for statuses that httplib itself produces (404, 413, ...).
ApiError error_for_status(int status);

// The body as a JSON object: 413 above `limit`, 400 when it is not a JSON object.
ApiResult<nlohmann::json> read_json_object(const httplib::Request& request, std::size_t limit);

// The token of "Authorization: Bearer <token>", when present and well-formed.
std::optional<std::string> bearer_token(const httplib::Request& request);

// The UI's development server (browser mode); the desktop app's requests carry no origin.
bool is_allowed_origin(std::string_view origin);

// Text safe for one log line: control characters replaced, cut to `limit` bytes.
std::string loggable(std::string_view text, std::size_t limit = 200);

} // namespace korvane::cloud
