#pragma once
// Standard Base64 (RFC 4648 §4): the "+/" alphabet with "=" padding and no line breaks.
// The decoder is strict: only the canonical encoding of some byte string is accepted, so that a
// text decodes to at most one value and every accepted text re-encodes to itself.

#include "host/core/result.hpp"
#include "host/crypto/bytes.hpp"

#include <string>
#include <string_view>

namespace korvane::crypto {

std::string base64_encode(ByteView bytes);

// Whitespace (space, tab, CR, LF, VT, FF) around the text is ignored. Anything else is refused
// with a short description: a character outside the alphabet (whitespace inside the text
// included), a length that is not a multiple of four, misplaced padding, or padding bits that
// are not zero (RFC 4648 §3.5).
Result<Bytes> base64_decode(std::string_view text);

} // namespace korvane::crypto
