#pragma once
// Recovery codes: 24 characters from a 31-letter alphabet without look-alikes, written as six
// groups of four joined by "-" (29 characters). The code is the secret of derive_key exactly as
// written, so case and hyphens matter.

#include "host/core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane::crypto {

// No I, L, O, 0 or 1.
inline constexpr std::string_view kRecoveryAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kRecoverySymbols = 24;
inline constexpr std::size_t kRecoveryCodeLength = 29;

// A new code from 24 bytes of the secure random source.
// Error: "the system's secure random source failed".
Result<std::string> new_recovery_code();

// The code for 24 given bytes: byte b becomes kRecoveryAlphabet[b % 31].
std::string recovery_code_from_bytes(std::span<const std::uint8_t, kRecoverySymbols> bytes);

} // namespace korvane::crypto
