#pragma once
// Path text as the file commands take it: no tilde expansion and no normalisation; only the
// joins and splits the commands need.

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// `folder` joined with `name` by one "/" ("" + name is name; a folder ending in "/" gets none).
std::string join_path(std::string_view folder, std::string_view name);

// The folder that holds the last component of `path`, trailing slashes ignored: "/a/b" → "/a",
// "/a" → "/", "a" → "" (the working folder). None for "/" and "".
std::optional<std::string> parent_of(std::string_view path);

// The last component, trailing slashes ignored. None for "/", "", "." and "..", which name no
// item that could be moved or copied by name.
std::optional<std::string> last_component(std::string_view path);

// Whether a trimmed name may become a single item inside a folder. The empty name is allowed:
// it names the folder itself, which then already exists.
bool is_valid_item_name(std::string_view trimmed_name);

bool contains_nul(std::string_view text);

} // namespace korvane
