#pragma once
// Byte strings shared by the crypto layer and its callers.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korvane::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The UTF-8 bytes of a text, without a copy.
inline ByteView as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Overwrites key material so that the compiler cannot drop the store as dead.
void wipe(std::span<std::uint8_t> bytes);

} // namespace korvane::crypto
