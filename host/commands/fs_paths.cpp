/*
 * Splits and joins path text purely as strings, without touching the file system. Both splitters
 * first strip trailing slashes, keeping a lone "/", and then cut at the last slash that remains,
 * so "/a//b/" and "/a/b" give the same parent and the same name.
 */
#include "host/commands/fs_paths.hpp"

namespace korvane {
namespace {

// Stops at one character, so "/" and "//" both become "/" rather than the empty string.
std::string_view without_trailing_slashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

} // namespace

std::string join_path(std::string_view folder, std::string_view name) {
    if (folder.empty())
        return std::string(name);
    std::string joined(folder);
    if (joined.back() != '/')
        joined.push_back('/');
    joined.append(name);
    return joined;
}

std::optional<std::string> parent_of(std::string_view path) {
    path = without_trailing_slashes(path);
    if (path.empty() || path == "/")
        return std::nullopt;
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string();
    // Slashes before the cut are stripped too: "/a//b" cuts to "/a/" and yields "/a", while "/a"
    // cuts to "", which becomes the root.
    std::string_view parent = without_trailing_slashes(path.substr(0, slash));
    return std::string(parent.empty() ? "/" : parent);
}

std::optional<std::string> last_component(std::string_view path) {
    path = without_trailing_slashes(path);
    if (path.empty() || path == "/")
        return std::nullopt;
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..")
        return std::nullopt;
    return std::string(name);
}

bool is_valid_item_name(std::string_view trimmed_name) {
    if (trimmed_name == "." || trimmed_name == "..")
        return false;
    return trimmed_name.find('/') == std::string_view::npos && !contains_nul(trimmed_name);
}

bool contains_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

} // namespace korvane
