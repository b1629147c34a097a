#pragma once
// The encrypted backup, raw form (it travels as standard Base64 text, see base64.hpp):
//
//   offset  length  content
//        0       7  "KVNBAK1"
//        7       1  format version, 1
//        8      16  salt of derive_key for the password
//       24      12  nonce
//       36    rest  seal(key derived from the password, data map JSON), ciphertext + tag
//
// A backup has no data key of its own: the password's key encrypts the content directly.

#include "host/core/result.hpp"
#include "host/crypto/bytes.hpp"

#include <cstddef>
#include <string_view>

namespace korvane::crypto {

inline constexpr std::string_view kBackupMagic = "KVNBAK1";
inline constexpr std::uint8_t kBackupVersion = 1;
inline constexpr std::size_t kBackupHeaderSize = 36;

// Views into the bytes given to split_backup.
struct BackupParts {
    ByteView salt;   // 16 bytes
    ByteView nonce;  // 12 bytes
    ByteView sealed; // the rest, possibly shorter than a tag
};

// The header checks of decode_backup, which come before any key derivation.
// Errors: "not an Korvane encrypted backup" (fewer than 36 bytes or another magic);
// "unsupported backup version " + the byte in decimal.
Result<BackupParts> split_backup(ByteView raw);

// Runs derive_key once. The password is used as given: spaces count, nothing is trimmed.
// Errors: "a password is required to encrypt the backup"; "key derivation failed: " + reason;
// "encryption failed".
Result<Bytes> encode_backup(std::string_view password, ByteView plaintext);

// Errors: those of split_backup; "key derivation failed: " + reason;
// "wrong password for this backup" (also for a tampered backup or one too short for a tag).
Result<Bytes> decode_backup(std::string_view password, ByteView raw);

} // namespace korvane::crypto
