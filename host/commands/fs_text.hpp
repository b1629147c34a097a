#pragma once
// Text rules of the file commands: bytes read from the file system become UTF-8 text, extensions
// compare in lower case, and names typed by the user lose their surrounding whitespace.

#include <string>
#include <string_view>

namespace korvane {

// Decodes `bytes` as UTF-8, replacing each maximal invalid subsequence with U+FFFD, so a
// character cut short by a read limit becomes one replacement character.
std::string to_utf8_lossy(std::string_view bytes);

// Full Unicode lower-case mapping of UTF-8 text (İ becomes i + combining dot, a word-final Σ
// becomes ς). Invalid bytes are kept as they are.
std::string to_lower_unicode(std::string_view text);

// The text after the last dot of a file name, in lower case; "" when there is no dot or the
// only dot starts the name (".env").
std::string extension_of(std::string_view name);

// `text` without leading and trailing Unicode white space.
std::string_view trim_whitespace(std::string_view text);

} // namespace korvane
