/*
 * Locates the user's home folder, from a non-empty $HOME or else the password database, and
 * derives the per-user data folder from an absolute $XDG_DATA_HOME or else ~/.local/share.
 */
#include "host/core/identity.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace korvane {

std::string home_dir_path() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

std::string app_data_dir() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        base = xdg;
    else
        base = home_dir_path() + "/.local/share";
    // Trailing slashes are dropped so "/x//" joins as "/x/" plus the identifier, while a lone "/"
    // is kept whole.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/" + kAppIdentifier;
}

} // namespace korvane
