#pragma once
// Looks at the shape of JSON text without building it: how deep it nests and which keys its
// top-level object has. Both walk the text with an explicit stack, so no input, however deeply
// nested, can exhaust the call stack.

#include "host/core/json.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// How deep a stored data map may nest: far beyond what the app writes, far below what copying
// or freeing a parsed document can do on a thread's stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// True when arrays and objects in `text` nest more than `max_depth` levels ("[[1]]" nests 2).
// Brackets inside strings do not count; the text need not be valid JSON.
bool json_nests_deeper_than(std::string_view text, std::size_t max_depth);

// The same for a parsed value: 0 for a scalar, 1 for "[]" or "{}".
bool json_value_nests_deeper_than(const Json& value, std::size_t max_depth);

// The keys of the top-level object, in order; nullopt when `text` is not one valid JSON object
// or nests deeper than `max_depth`.
std::optional<std::vector<std::string>> json_object_keys(std::string_view text,
                                                         std::size_t max_depth = kMaxJsonDepth);

} // namespace korvane
