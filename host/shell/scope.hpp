#pragma once
// What the page may reach outside itself: local paths (asset protocol, opener) and URLs (opener,
// HTTP client). Pure string logic; the one file-system step (resolving links) is injected.

#include "host/core/result.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Resolves symbolic links of an existing path (realpath); nullopt when it cannot.
using ResolvePath = std::function<std::optional<std::string>(const std::string&)>;

// Folders whose descendants the page may preview or open: "$HOME/**" and the fixed roots.
struct PathScope {
    std::vector<std::string> roots; // absolute, no trailing separator, as written
    // The same roots with their links resolved (a home folder under a linked /home), for
    // comparing with resolved paths. Empty: the roots as written are already resolved.
    std::vector<std::string> resolved_roots;

    // `resolve` fills resolved_roots; a root that does not resolve stands as written.
    static PathScope for_home(const std::string& home, const ResolvePath& resolve = {});
    // True when `path` lies strictly below one of the roots as written, compared component by
    // component.
    bool contains(std::string_view path) const;
    // The same for a path whose links are resolved, compared with the resolved roots.
    bool contains_resolved(std::string_view path) const;
};

// realpath(3) of an existing path.
std::optional<std::string> resolve_real_path(const std::string& path);

// The checks on a path as the page wrote it: absolute, no NUL, no "." or ".." segments, and
// below a root as written or as resolved.
Result<void> check_written_path(const std::string& path, const PathScope& scope);

// The standard checks for a path coming from the page: absolute, no NUL, no "." or ".."
// segments, inside the scope both as written and after resolving links (the resolved path is
// compared with the resolved roots).
Result<std::string> check_path_in_scope(const std::string& path, const PathScope& scope,
                                        const ResolvePath& resolve);

// "asset://localhost/<percent-encoded absolute path>" to the path. Malformed escapes, a NUL and
// any other host are refused.
Result<std::string> asset_url_to_path(std::string_view url);
std::string path_to_asset_url(std::string_view path);
std::string percent_decode_strict(std::string_view text, bool& ok);

struct Origin {
    std::string scheme; // lower case
    std::string host;   // lower case, IPv6 without brackets
    int port = 0;       // explicit or the scheme's default
};

// Parses the origin of an absolute http(s) URL. Refuses user information ("a@b"), which is a
// classic way to make one host look like another.
std::optional<Origin> parse_origin(std::string_view url);
bool is_loopback_host(std::string_view host);

// The HTTP client may reach only the API's origin; plain http only when that host is loopback.
bool http_url_allowed(std::string_view url, std::string_view api_base);

// URLs the opener may hand to the desktop: mailto:, tel:, http:// and https://.
bool opener_url_allowed(std::string_view url);

} // namespace korvane
