#pragma once
// Strict UTF-8 validation (RFC 3629) for decrypted data maps: the page only ever receives text.

#include "host/core/result.hpp"

#include <string_view>

namespace korvane {

// Succeeds when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF. Otherwise describes the first fault, e.g. "invalid byte sequence at offset 5" or
// "incomplete byte sequence at offset 9" (a character cut off by the end of the text).
Result<void> check_utf8(std::string_view bytes);

} // namespace korvane
