/*
 * Builds, reseals and opens the encrypted file by writing and reading fixed offsets. encode_store
 * fills the salt, both nonces, the wrapped key and the sealed data. reseal_store copies the first
 * 84 bytes and seals only new data. open_store and decode_store_with_recovery both begin with
 * split_store, which checks length, magic and version before any decryption.
 */
#include "host/crypto/store.hpp"

#include <algorithm>
#include <string>

namespace korvane::crypto {

namespace {

// One text for any failed data tag, because a GCM tag check cannot tell a wrong key from changed
// bytes.
constexpr const char* kTampered = "wrong key or the data has been tampered with";
constexpr const char* kEncryptionFailed = "encryption failed";

constexpr std::size_t kSaltAt = 8;
constexpr std::size_t kWrapNonceAt = 24;
constexpr std::size_t kWrappedKeyAt = 36;
constexpr std::size_t kWrappedKeySize = kKeySize + kTagSize;
constexpr std::size_t kDataNonceAt = 84;
constexpr std::size_t kDataAt = 96;
// The asserts chain each region to the next: 36 + 48 = 84 and 84 + 12 = 96. A size change that
// breaks the layout stops the build.
static_assert(kWrappedKeyAt + kWrappedKeySize == kDataNonceAt);
static_assert(kDataNonceAt + kNonceSize == kDataAt && kDataAt == kStoreHeaderSize);
static_assert(kDataNonceAt == kStoreKeptPrefix);

// A file of the right size for `plaintext`, with magic and version written.
Bytes new_file(std::size_t plaintext_size) {
    // 96 header bytes + plaintext + 16 tag bytes, e.g. 10 bytes of plaintext give 122. The salt,
    // nonces and wrapped key start as zeros until the caller fills them.
    Bytes file(kStoreHeaderSize + plaintext_size + kTagSize);
    std::copy(kStoreMagic.begin(), kStoreMagic.end(), file.begin());
    file[kStoreMagic.size()] = kStoreVersion;
    return file;
}

// Seals the data into bytes 84 onwards of `file`.
Result<void> seal_data(const Key& data_key, ByteView plaintext, Bytes& file) {
    const std::span<std::uint8_t> out(file);
    // The nonce goes into bytes 84..95 and the ciphertext and tag from 96 on. new_file sized that
    // part to exactly plaintext + 16, as seal_into requires.
    return seal_into(data_key, plaintext, out.subspan<kDataNonceAt, kNonceSize>(),
                     out.subspan(kDataAt));
}

} // namespace

Result<StoreParts> split_store(ByteView file) {
    if (file.size() < kStoreHeaderSize) {
        return fail("encrypted file is truncated");
    }
    if (!std::equal(kStoreMagic.begin(), kStoreMagic.end(), file.begin())) {
        return fail("not an Korvane encrypted file");
    }
    if (const std::uint8_t version = file[kStoreMagic.size()]; version != kStoreVersion) {
        return fail("unsupported encrypted-file version " + std::to_string(version));
    }
    // The parts only view `file`. sealed_data is empty for a file of exactly 96 bytes.
    return StoreParts{
        .salt = file.subspan(kSaltAt, kSaltSize),
        .wrap_nonce = file.subspan(kWrapNonceAt, kNonceSize),
        .wrapped_key = file.subspan(kWrappedKeyAt, kWrappedKeySize),
        .data_nonce = file.subspan(kDataNonceAt, kNonceSize),
        .sealed_data = file.subspan(kDataAt),
    };
}

Result<Bytes> encode_store(const Key& data_key, std::string_view recovery_code,
                           ByteView plaintext) {
    Bytes file = new_file(plaintext.size());
    const std::span<std::uint8_t> out(file);
    // The salt is drawn straight into the file, and derive_key reads it from there, so it uses the
    // same bytes that decode_store_with_recovery later passes from split_store.
    if (!random_bytes(out.subspan(kSaltAt, kSaltSize))) {
        return fail(kEncryptionFailed);
    }
    const auto kek = derive_key(recovery_code, out.subspan(kSaltAt, kSaltSize));
    if (!kek) {
        return fail(kek.error());
    }
    // Wrapping comes first: the 32 data-key bytes sealed under the key-encryption key fill 48
    // bytes from offset 36. Because of ||, the data is not sealed if wrapping fails.
    if (!seal_into(*kek, data_key.bytes(), out.subspan<kWrapNonceAt, kNonceSize>(),
                   out.subspan(kWrappedKeyAt, kWrappedKeySize)) ||
        !seal_data(data_key, plaintext, file)) {
        return fail(kEncryptionFailed);
    }
    return file;
}

Result<Bytes> reseal_store(ByteView file, const Key& data_key, ByteView plaintext) {
    if (auto parts = split_store(file); !parts) {
        return fail(parts.error());
    }
    Bytes resealed = new_file(plaintext.size());
    // The 84 kept bytes are copied raw once split_store has accepted the header, so the recovery
    // code still unwraps the key and no derivation is needed here.
    std::copy_n(file.begin(), kStoreKeptPrefix, resealed.begin());
    if (!seal_data(data_key, plaintext, resealed)) {
        return fail(kEncryptionFailed);
    }
    return resealed;
}

Result<Bytes> open_store(ByteView file, const Key& data_key) {
    const auto parts = split_store(file);
    if (!parts) {
        return fail(parts.error());
    }
    auto plaintext = open(data_key, parts->data_nonce, parts->sealed_data);
    if (!plaintext) {
        // Any failure of open becomes kTampered; open's own message is dropped.
        return fail(kTampered);
    }
    return plaintext;
}

Result<RecoveredStore> decode_store_with_recovery(ByteView file, std::string_view recovery_code) {
    const auto parts = split_store(file);
    if (!parts) {
        return fail(parts.error());
    }
    const auto kek = derive_key(recovery_code, parts->salt);
    if (!kek) {
        return fail(kek.error());
    }
    auto unwrapped = open(*kek, parts->wrap_nonce, parts->wrapped_key);
    if (!unwrapped) {
        // A failed unwrap is reported as a code mismatch, separate from a failed data tag further
        // on.
        return fail("that recovery code does not match this file");
    }
    auto data_key = Key::from_bytes(*unwrapped);
    // The unwrapped bytes are wiped once they are copied, whether or not from_bytes accepted their
    // length.
    wipe(*unwrapped);
    if (!data_key) {
        return fail("recovered key has the wrong length");
    }
    auto plaintext = open(*data_key, parts->data_nonce, parts->sealed_data);
    if (!plaintext) {
        return fail(kTampered);
    }
    return RecoveredStore{*data_key, std::move(*plaintext)};
}

} // namespace korvane::crypto
