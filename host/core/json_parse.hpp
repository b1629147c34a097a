#pragma once
// Parsing JSON text from the page. The bridge receives every argument as one JSON text; a long
// string argument (a whole data map) parses several times faster with a SIMD parser than
// character by character.

#include "host/core/json.hpp"
#include "host/core/result.hpp"

#include <string>
#include <string_view>

namespace korvane {

// Parses `text` into a document. Objects keep their keys in the order of the text; a key given
// twice keeps its first place and its last value, as JSON.parse does. A string that
// escapes half of a UTF-16 surrogate pair ("\ud800" alone, as JSON.stringify writes a lone
// surrogate of a JavaScript string) gets U+FFFD in its place instead of failing the whole text.
// Thread-safe.
Result<Json> parse_json(std::string_view text);

// `text` with every escaped lone surrogate replaced by the escape of U+FFFD; pairs and every
// other character stay as they are.
std::string replace_lone_surrogates(std::string_view text);

} // namespace korvane
