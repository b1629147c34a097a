#pragma once
// The primitives under both file formats: the secure random source, Argon2id key derivation and
// AES-256-GCM. Pure functions over byte strings.

#include "host/core/result.hpp"
#include "host/crypto/bytes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane::crypto {

inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kNonceSize = 12; // NIST SP 800-38D §8.2: the 96-bit IV
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kSaltSize = 16;

// An AES-256 key. Copies are independent and each one is wiped when it is destroyed.
class Key {
  public:
    Key() = default;
    Key(const Key&) = default;
    Key& operator=(const Key&) = default;
    ~Key();

    // Exactly 32 bytes, else "a key must be 32 bytes".
    static Result<Key> from_bytes(ByteView bytes);
    // 32 bytes from the secure random source: a new data key.
    static Result<Key> random();

    std::span<const std::uint8_t, kKeySize> bytes() const { return m_bytes; }

    friend bool operator==(const Key&, const Key&) = default;

  private:
    std::array<std::uint8_t, kKeySize> m_bytes{};
};

using Nonce = std::array<std::uint8_t, kNonceSize>;

// Fills `out` from the operating system's secure random source. Never yields partial output:
// on failure the caller must not use `out`. Error: "the system's secure random source failed".
Result<void> random_bytes(std::span<std::uint8_t> out);

// Argon2id parameters. derive_key uses kDeriveKeyParams; other values exist for known-answer tests,
// which reach libargon2 through the same call as derive_key.
struct Argon2Params {
    std::uint32_t memory_kib = 0;
    std::uint32_t passes = 0;
    std::uint32_t lanes = 0;
    std::uint32_t output_size = 0;
    ByteView secret{};          // RFC 9106 §3.1 K; empty for derive_key
    ByteView associated_data{}; // RFC 9106 §3.1 X; empty for derive_key
};

// Argon2id version 0x13, 64 MiB, 3 passes, 1 lane, 32-byte output.
inline constexpr Argon2Params kDeriveKeyParams{65536, 3, 1, 32, {}, {}};

// RFC 9106 Argon2id, version 0x13, through libargon2's context interface.
// Error: "key derivation failed: " + libargon2's description.
Result<Bytes> argon2id(const Argon2Params& params, ByteView password, ByteView salt);

// The key-encryption key for a recovery code or a backup password: Argon2id over the UTF-8 bytes
// of `secret` exactly as given. Error: "key derivation failed: " + libargon2's description.
Result<Key> derive_key(std::string_view secret, ByteView salt);

// NIST SP 800-38D AES-256-GCM with a 12-byte nonce and a 16-byte tag. `out` must be exactly
// plaintext.size() + 16 bytes: the ciphertext, then the tag. Error: "encryption failed".
Result<void> gcm_encrypt(const Key& key, ByteView nonce, ByteView aad, ByteView plaintext,
                         std::span<std::uint8_t> out);

// The inverse of gcm_encrypt; a ciphertext shorter than the tag, a nonce that is not 12 bytes or
// a failed tag check all give "authentication failed", and no plaintext is released.
Result<Bytes> gcm_decrypt(const Key& key, ByteView nonce, ByteView aad, ByteView sealed);

// seal(): a fresh random nonce, no associated data; the ciphertext carries its tag.
struct Sealed {
    Nonce nonce{};
    Bytes ciphertext; // plaintext.size() + 16 bytes
};
Result<Sealed> seal(const Key& key, ByteView plaintext);

// seal() into caller-owned memory, so that a file is built without copying the data twice.
// `out` must be plaintext.size() + 16 bytes. Error: "encryption failed".
Result<void> seal_into(const Key& key, ByteView plaintext,
                       std::span<std::uint8_t, kNonceSize> nonce, std::span<std::uint8_t> out);

// open(): AES-256-GCM decryption and tag check with no associated data.
// Error: "authentication failed".
Result<Bytes> open(const Key& key, ByteView nonce, ByteView sealed);

} // namespace korvane::crypto
