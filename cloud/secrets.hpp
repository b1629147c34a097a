#pragma once
// Random values and one-way hashes for sign-in codes and session tokens (OpenSSL).

#include <string>
#include <string_view>

namespace korvane::cloud {

// Six decimal digits, uniformly drawn from the system's secure random source.
std::string random_six_digit_code();

// 32 random bytes (256 bits) as unpadded base64url, prefixed "kvn_" so a leaked token is
// recognisable in a scanner; the prefix adds no structure the service relies on.
std::string random_session_token();

// `bytes` random bytes as lower-case hex.
std::string random_hex(std::size_t bytes);

// SHA-256 of `text` as lower-case hex.
std::string sha256_hex(std::string_view text);

// Compares two equal-length texts in time that does not depend on where they differ.
bool constant_time_equal(std::string_view a, std::string_view b);

} // namespace korvane::cloud
