#pragma once
// Parsing JSON text from the page. The bridge receives every argument as one JSON text; a long
// string argument (a whole data map) parses several times faster with a SIMD parser than
// character by character.

#include "host/core/result.hpp"

#include <nlohmann/json.hpp>
#include <string_view>

namespace korvane {

// Parses `text` into a document. Duplicate object keys keep the last value. Thread-safe.
Result<nlohmann::json> parse_json(std::string_view text);

} // namespace korvane
