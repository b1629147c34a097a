#pragma once
// The encrypted data file. Layout (plain byte strings, no integer fields):
//
//   offset  length  content
//        0       7  "KVNENC1"
//        7       1  format version, 1
//        8      16  salt of derive_key for the recovery code
//       24      12  nonce of the wrapped data key
//       36      48  wrapped data key: seal(key-encryption key, data key), ciphertext + tag
//       84      12  nonce of the data
//       96    rest  seal(data key, data map JSON), ciphertext + tag
//
// A random data key encrypts the data; the file carries that key wrapped under a key derived from
// the recovery code, so the code can reopen the file where the keychain copy is lost.

#include "host/core/result.hpp"
#include "host/crypto/bytes.hpp"
#include "host/crypto/primitives.hpp"

#include <cstddef>
#include <string_view>

namespace korvane::crypto {

inline constexpr std::string_view kStoreMagic = "KVNENC1";
inline constexpr std::uint8_t kStoreVersion = 1;
inline constexpr std::size_t kStoreHeaderSize = 96;
// Bytes 0 to 83 (magic, version, salt, wrapped key) survive every reseal unchanged.
inline constexpr std::size_t kStoreKeptPrefix = 84;

// Views into the bytes given to split_store; they live as long as those bytes do.
struct StoreParts {
    ByteView salt;        // 16 bytes
    ByteView wrap_nonce;  // 12 bytes
    ByteView wrapped_key; // 48 bytes
    ByteView data_nonce;  // 12 bytes
    ByteView sealed_data; // the rest, possibly empty
};

// Errors, checked in this order: "encrypted file is truncated" (fewer than 96 bytes);
// "not an Korvane encrypted file"; "unsupported encrypted-file version " + the byte in decimal.
Result<StoreParts> split_store(ByteView file);

// A new file with a new salt and nonces: runs derive_key once.
// Errors: "key derivation failed: " + reason; "encryption failed".
Result<Bytes> encode_store(const Key& data_key, std::string_view recovery_code, ByteView plaintext);

// The same file with new data under a new nonce; salt and wrapped key are carried over, so the
// recovery code keeps working without being known here. No key derivation. The wrapped key is
// not checked against `data_key`. Errors: those of split_store; "encryption failed".
Result<Bytes> reseal_store(ByteView file, const Key& data_key, ByteView plaintext);

// The data map. No key derivation.
// Errors: those of split_store; "wrong key or the data has been tampered with".
Result<Bytes> open_store(ByteView file, const Key& data_key);

struct RecoveredStore {
    Key data_key;
    Bytes plaintext;
};

// Unwraps the data key with the recovery code (exactly as typed), then opens the data.
// Errors: those of split_store; "key derivation failed: " + reason;
// "that recovery code does not match this file"; "recovered key has the wrong length";
// "wrong key or the data has been tampered with".
Result<RecoveredStore> decode_store_with_recovery(ByteView file, std::string_view recovery_code);

} // namespace korvane::crypto
