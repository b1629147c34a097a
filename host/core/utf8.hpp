#pragma once
// UTF-8 (RFC 3629): one strict decoder, the validation of decrypted data maps (the page only ever
// receives text) and the lossy decoding of bytes from outside (file names, network answers).

#include "host/core/result.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// One step of the strict decoder: no overlong forms, no surrogates, nothing above U+10FFFF.
struct Utf8Step {
    enum class Kind {
        Valid,     // a whole character, `code_point`
        Invalid,   // a byte that cannot start or continue the character begun
        Truncated, // the text ends inside a character that was well-formed so far
    };
    Kind kind;
    char32_t code_point; // meaningful only when Valid
    // Bytes consumed: the whole character, or the longest prefix that could still have begun one
    // (which is what makes one U+FFFD per broken sequence).
    std::size_t length;

    bool valid() const { return kind == Kind::Valid; }
};

// Decodes the character that starts at `at` (< bytes.size()).
Utf8Step decode_utf8_at(std::string_view bytes, std::size_t at);

// Appends `code_point` (a Unicode scalar value) in UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// Succeeds when `bytes` is well-formed UTF-8. Otherwise describes the first fault, e.g. "invalid
// byte sequence at offset 5" or "incomplete byte sequence at offset 9" (a character cut off by
// the end of the text).
Result<void> check_utf8(std::string_view bytes);

// Decodes `bytes` as UTF-8, replacing each maximal invalid subsequence with U+FFFD, so a
// character cut short by a read limit becomes one replacement character.
std::string to_utf8_lossy(std::string_view bytes);

} // namespace korvane
