#pragma once
// Built-in identity of the program, fixed at build time.

#include <string>

namespace korvane {

inline constexpr const char* kProductName = "Korvane";
inline constexpr const char* kVersion = KORVANE_VERSION;
inline constexpr const char* kAppIdentifier = "au.com.brelinq.marrowfen";
inline constexpr const char* kApiBase = KORVANE_API_BASE;
inline constexpr const char* kSiteOrigin = KORVANE_SITE_ORIGIN;
inline constexpr const char* kAppOrigin = "korvane://localhost";
inline constexpr const char* kEntryUrl = "korvane://localhost/index.html";

// The per-user app data folder: $XDG_DATA_HOME (or ~/.local/share) / the identifier.
std::string app_data_dir();
// $HOME, else the password database's entry; empty when neither is known.
std::string home_dir_path();

} // namespace korvane
