#pragma once
// Writing JSON text directly, for answers too large to build as a document first.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// Appends `text` (valid UTF-8) as a JSON string literal: quotes, backslashes and control
// characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text);
void append_json_uint(std::string& out, std::uint64_t value);

} // namespace korvane
