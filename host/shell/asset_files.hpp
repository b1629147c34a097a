#pragma once
// Local files for the web view's asset protocol. A file is served only when its name asks for a
// preview type (pictures, PDF, the office documents the readers take) and its first bytes show
// that it is one; the type sent is the one its name asked for, never a guess from the contents.
// The file is opened once: the opened descriptor is what is checked against the scope and what
// is served, so a folder swapped for a link between the check and the read cannot redirect it.

#include "host/core/unique_fd.hpp"
#include "host/shell/scope.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Every asset response carries these: the file's contents never run as a page of their own,
// and the browser takes the type as sent.
inline constexpr const char* kAssetContentSecurityPolicy = "sandbox; default-src 'none'";
inline constexpr const char* kAssetContentTypeOptions = "nosniff";

struct AssetFile {
    // 200 when served; otherwise 400 (malformed URL), 403 (outside the scope or unreadable),
    // 404 (missing or not a regular file) or 415 (not a preview type, or not what its name says).
    int status = 0;
    std::string mime;       // when served
    UniqueFd fd;            // when served: open for reading at offset 0
    std::uint64_t size = 0; // when served
};

// Resolves an "asset://localhost/<path>" URL to an open file within `scope`.
AssetFile open_asset(std::string_view url, const PathScope& scope);

// The type served for a file name's extension (any case, no dot); nullopt when such files are
// never served.
std::optional<std::string_view> asset_mime_for_extension(std::string_view ext);

// Whether `head` (a file's first bytes, up to 4 KiB) is a file of the type served for `ext`.
bool asset_contents_match(std::string_view ext, std::string_view head);

} // namespace korvane
