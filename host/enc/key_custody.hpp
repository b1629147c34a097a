#pragma once
// The data key's home on this machine: one keychain entry whose password is the 32-byte key in
// standard Base64 with padding (44 characters).

#include "host/core/result.hpp"
#include "host/crypto/primitives.hpp"
#include "host/shell/keychain.hpp"

#include <optional>

namespace korvane {

inline constexpr const char* kDataKeyAccount = "data-key";

// The stored key; nullopt when the keychain has no entry. Errors: the keychain's own text;
// "stored key is corrupt: " + the Base64 decoder's description; "stored key has the wrong
// length".
Result<std::optional<crypto::Key>> load_data_key(Keychain& keychain);

// Creates or replaces the entry. Error: the keychain's own text.
Result<void> save_data_key(Keychain& keychain, const crypto::Key& key);

} // namespace korvane
