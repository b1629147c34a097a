#pragma once
// Helpers for the crypto tests, fuzz targets and test tools only: hex vectors and error texts.

#include "host/core/result.hpp"
#include "host/crypto/bytes.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::crypto::testing {

// Spaces are skipped so that vectors can be written in groups, as the RFCs print them.
inline Bytes from_hex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        throw std::invalid_argument("not a hex digit");
    };
    Bytes out;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ') {
            continue;
        }
        const int n = nibble(c);
        if (high < 0) {
            high = n;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + n));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hex digits");
    }
    return out;
}

inline std::string to_hex(ByteView bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// The error text of a result, or a marker that cannot match any error.
template <typename T> std::string error_of(const Result<T>& result) {
    return result.has_value() ? std::string("<no error>") : result.error();
}

} // namespace korvane::crypto::testing
