#pragma once
// Text rules of the file commands: extensions compare in lower case, and names typed by the user
// lose their surrounding whitespace. (Bytes from the file system become text through
// host/core/utf8.hpp.)

#include <string>
#include <string_view>

namespace korvane {

// Full Unicode lower-case mapping of UTF-8 text (İ becomes i + combining dot, a word-final Σ
// becomes ς). Invalid bytes are kept as they are.
std::string to_lower_unicode(std::string_view text);

// The text after the last dot of a file name, in lower case; "" when there is no dot or the
// only dot starts the name (".env").
std::string extension_of(std::string_view name);

// `text` without leading and trailing Unicode white space.
std::string_view trim_whitespace(std::string_view text);

} // namespace korvane
