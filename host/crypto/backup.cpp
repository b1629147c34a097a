/*
 * Builds and parses the encrypted backup. encode_backup writes the header, fills the salt with
 * random bytes, derives the key, and lets seal_into write the nonce and the ciphertext plus tag
 * straight into their places in the same buffer. decode_backup runs split_backup first, so a
 * malformed header costs no key derivation, then derives the key and opens the sealed part.
 */
#include "host/crypto/backup.hpp"

#include "host/crypto/primitives.hpp"

#include <algorithm>
#include <string>

namespace korvane::crypto {

namespace {

constexpr std::size_t kSaltAt = 8;
constexpr std::size_t kNonceAt = 24;
constexpr std::size_t kSealedAt = 36;
// The offsets must chain with the field sizes: 8 + 16 = 24 and 24 + 12 = 36.
static_assert(kSaltAt + kSaltSize == kNonceAt && kNonceAt + kNonceSize == kSealedAt);
static_assert(kSealedAt == kBackupHeaderSize);

} // namespace

Result<BackupParts> split_backup(ByteView raw) {
    if (raw.size() < kBackupHeaderSize ||
        !std::equal(kBackupMagic.begin(), kBackupMagic.end(), raw.begin())) {
        return fail("not an Korvane encrypted backup");
    }
    if (const std::uint8_t version = raw[kBackupMagic.size()]; version != kBackupVersion) {
        return fail("unsupported backup version " + std::to_string(version));
    }
    return BackupParts{
        .salt = raw.subspan(kSaltAt, kSaltSize),
        .nonce = raw.subspan(kNonceAt, kNonceSize),
        .sealed = raw.subspan(kSealedAt),
    };
}

Result<Bytes> encode_backup(std::string_view password, ByteView plaintext) {
    if (password.empty()) {
        return fail("a password is required to encrypt the backup");
    }
    // Sized exactly: 100 bytes of plaintext give 36 + 100 + 16 = 152.
    Bytes raw(kBackupHeaderSize + plaintext.size() + kTagSize);
    std::copy(kBackupMagic.begin(), kBackupMagic.end(), raw.begin());
    raw[kBackupMagic.size()] = kBackupVersion;
    const std::span<std::uint8_t> out(raw);
    if (!random_bytes(out.subspan(kSaltAt, kSaltSize))) {
        return fail("encryption failed");
    }
    const auto key = derive_key(password, out.subspan(kSaltAt, kSaltSize));
    if (!key) {
        return fail(key.error());
    }
    if (auto ok =
            seal_into(*key, plaintext, out.subspan<kNonceAt, kNonceSize>(), out.subspan(kSealedAt));
        !ok) {
        return fail(ok.error());
    }
    return raw;
}

Result<Bytes> decode_backup(std::string_view password, ByteView raw) {
    const auto parts = split_backup(raw);
    if (!parts) {
        return fail(parts.error());
    }
    const auto key = derive_key(password, parts->salt);
    if (!key) {
        return fail(key.error());
    }
    auto plaintext = open(*key, parts->nonce, parts->sealed);
    if (!plaintext) {
        // Every open failure, whether from a wrong key or from altered bytes, gets the same
        // message.
        return fail("wrong password for this backup");
    }
    return plaintext;
}

} // namespace korvane::crypto
