#pragma once
// The service's two web pages: the pricing page (checkout is not connected) and the landing
// page of an invite link. Self-contained HTML: no scripts, no outside resources.

#include <optional>
#include <string>
#include <string_view>

namespace korvane::cloud {

std::string pricing_page();

// The page for "/r/<code>", or nothing when `code` is not a referral code ("KVN-" and six
// characters of the code alphabet).
std::optional<std::string> invite_page(std::string_view code);

// For the pages' Content-Security-Policy header: inline styles only.
inline constexpr const char* page_security_policy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

} // namespace korvane::cloud
