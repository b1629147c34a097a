/*
 * Wraps OpenSSL and libargon2 for the crypto layer: secure random bytes, Argon2id key derivation,
 * and AES-256-GCM with a 12-byte nonce and a tag after the ciphertext. Key holds 32 bytes and
 * wipes them on destruction. seal_into draws a random nonce and hands off to gcm_encrypt with no
 * associated data; open passes the nonce and the ciphertext plus tag to gcm_decrypt. On failure
 * the functions wipe what they wrote and return one of a few fixed messages.
 */
#include "host/crypto/primitives.hpp"

#include <algorithm>
#include <argon2.h>
#include <climits>
#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>

namespace korvane::crypto {

namespace {

// These are fixed texts so callers can compare errors; every decryption failure, whatever its
// cause, gets the same one.
constexpr const char* kRandomFailed = "the system's secure random source failed";
constexpr const char* kEncryptionFailed = "encryption failed";
constexpr const char* kAuthenticationFailed = "authentication failed";

// NIST SP 800-38D §5.2.1.1: at most 2^39 - 256 bits of plaintext under one invocation.
constexpr std::uint64_t kGcmMaxPlaintext = (std::uint64_t{1} << 36) - 32;

// EVP takes int lengths; larger inputs go in pieces of this size.
constexpr std::size_t kChunk = std::size_t{1} << 30;

// Lets CipherCtx free the EVP context on every return path.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Feeds `in` through EVP in int-sized pieces; `out` null means associated data.
template <typename Update>
bool update_chunked(Update update, EVP_CIPHER_CTX* ctx, ByteView in, std::uint8_t* out) {
    // kChunk is 2^30 and fits an int: a 3 GiB input goes in as three calls.
    std::size_t done = 0;
    while (done < in.size()) {
        const std::size_t n = std::min(kChunk, in.size() - done);
        int written = 0;
        if (update(ctx, out == nullptr ? nullptr : out + done, &written, in.data() + done,
                   static_cast<int>(n)) != 1) {
            return false;
        }
        if (out != nullptr && static_cast<std::size_t>(written) != n) {
            return false; // GCM is a stream mode: every byte comes straight back out
        }
        done += n;
    }
    return true;
}

std::string kdf_error(int code) {
    return std::string("key derivation failed: ") + argon2_error_message(code);
}

} // namespace

void wipe(std::span<std::uint8_t> bytes) {
    // An empty span may have a null data pointer, so OPENSSL_cleanse only ever gets real bytes.
    if (!bytes.empty()) {
        OPENSSL_cleanse(bytes.data(), bytes.size());
    }
}

Key::~Key() {
    wipe(m_bytes);
}

Result<Key> Key::from_bytes(ByteView bytes) {
    // Anything but exactly kKeySize bytes is refused, so m_bytes is always filled completely.
    if (bytes.size() != kKeySize) {
        return fail("a key must be 32 bytes");
    }
    Key key;
    std::copy(bytes.begin(), bytes.end(), key.m_bytes.begin());
    return key;
}

Result<Key> Key::random() {
    Key key;
    // On failure random_bytes has already wiped the key's bytes.
    if (auto ok = random_bytes(key.m_bytes); !ok) {
        return fail(ok.error());
    }
    return key;
}

Result<void> random_bytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // RAND_bytes takes an int count, so each call asks for at most INT_MAX bytes.
        const std::size_t n = std::min<std::size_t>(INT_MAX, out.size() - done);
        if (RAND_bytes(out.data() + done, static_cast<int>(n)) != 1) {
            // The whole span is wiped, including the pieces already filled.
            wipe(out);
            return fail(kRandomFailed);
        }
        done += n;
    }
    return {};
}

Result<Bytes> argon2id(const Argon2Params& params, ByteView password, ByteView salt) {
    // libargon2 takes 32-bit lengths; longer inputs would be silently cut without this check.
    constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
    // Each length is checked against the 32-bit limit before the casts below narrow it.
    if (password.size() > kMax) {
        return fail(kdf_error(ARGON2_PWD_TOO_LONG));
    }
    if (salt.size() > kMax) {
        return fail(kdf_error(ARGON2_SALT_TOO_LONG));
    }
    if (params.secret.size() > kMax) {
        return fail(kdf_error(ARGON2_SECRET_TOO_LONG));
    }
    if (params.associated_data.size() > kMax) {
        return fail(kdf_error(ARGON2_AD_TOO_LONG));
    }

    Bytes out(params.output_size);
    argon2_context ctx{};
    ctx.out = out.data();
    ctx.outlen = params.output_size;
    // libargon2 writes to these only with the ARGON2_FLAG_CLEAR_* flags, which are not set.
    ctx.pwd = const_cast<std::uint8_t*>(password.data());
    ctx.pwdlen = static_cast<std::uint32_t>(password.size());
    ctx.salt = const_cast<std::uint8_t*>(salt.data());
    ctx.saltlen = static_cast<std::uint32_t>(salt.size());
    ctx.secret = const_cast<std::uint8_t*>(params.secret.data());
    ctx.secretlen = static_cast<std::uint32_t>(params.secret.size());
    ctx.ad = const_cast<std::uint8_t*>(params.associated_data.data());
    ctx.adlen = static_cast<std::uint32_t>(params.associated_data.size());
    ctx.t_cost = params.passes;
    ctx.m_cost = params.memory_kib;
    ctx.lanes = params.lanes;
    // One thread per lane, so the lanes can be filled in parallel.
    ctx.threads = params.lanes;
    ctx.version = ARGON2_VERSION_13; // RFC 9106 §3.1: v = 0x13
    ctx.allocate_cbk = nullptr;
    ctx.free_cbk = nullptr;
    ctx.flags = ARGON2_DEFAULT_FLAGS;

    const int rc = argon2_ctx(&ctx, Argon2_id);
    if (rc != ARGON2_OK) {
        // Whatever argon2_ctx wrote is wiped before the buffer is dropped.
        wipe(out);
        return fail(kdf_error(rc));
    }
    return out;
}

Result<Key> derive_key(std::string_view secret, ByteView salt) {
    auto raw = argon2id(kDeriveKeyParams, as_bytes(secret), salt);
    if (!raw) {
        return fail(raw.error());
    }
    // from_bytes refuses the output unless kDeriveKeyParams asks for 32 bytes. The intermediate
    // buffer is wiped either way, so only the Key keeps the material.
    auto key = Key::from_bytes(*raw);
    wipe(*raw);
    return key;
}

Result<void> gcm_encrypt(const Key& key, ByteView nonce, ByteView aad, ByteView plaintext,
                         std::span<std::uint8_t> out) {
    // out must be exactly plaintext plus tag, so 100 bytes of plaintext need 116. The plaintext
    // limit is the standard's 2^39 - 256 bits expressed in bytes, which is 2^36 - 32.
    if (nonce.size() != kNonceSize || plaintext.size() > kGcmMaxPlaintext ||
        out.size() != plaintext.size() + kTagSize) {
        return fail(kEncryptionFailed);
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // The 12-byte IV is GCM's default length in EVP, so no EVP_CTRL_GCM_SET_IVLEN is needed.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(),
                                   nonce.data()) != 1) {
        return fail(kEncryptionFailed);
    }
    // Associated data goes in before the plaintext, as EVP's GCM mode requires.
    if (!update_chunked(EVP_EncryptUpdate, ctx.get(), aad, nullptr) ||
        !update_chunked(EVP_EncryptUpdate, ctx.get(), plaintext, out.data())) {
        wipe(out);
        return fail(kEncryptionFailed);
    }
    int final_len = 0;
    std::uint8_t* tag = out.data() + plaintext.size();
    // GCM's final step emits no bytes, so final_len must stay 0; the tag is then copied into the
    // kTagSize bytes after the ciphertext.
    if (EVP_EncryptFinal_ex(ctx.get(), tag, &final_len) != 1 || final_len != 0 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, static_cast<int>(kTagSize), tag) !=
            1) {
        wipe(out);
        return fail(kEncryptionFailed);
    }
    return {};
}

Result<Bytes> gcm_decrypt(const Key& key, ByteView nonce, ByteView aad, ByteView sealed) {
    // A sealed input shorter than a tag cannot be split. One exactly a tag long opens to an empty
    // plaintext if the tag matches.
    if (nonce.size() != kNonceSize || sealed.size() < kTagSize) {
        return fail(kAuthenticationFailed);
    }
    const ByteView ciphertext = sealed.first(sealed.size() - kTagSize);
    std::array<std::uint8_t, kTagSize> tag{};
    std::copy(sealed.end() - kTagSize, sealed.end(), tag.begin());

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(),
                                   nonce.data()) != 1) {
        return fail(kAuthenticationFailed);
    }
    Bytes out(ciphertext.size());
    int final_len = 0;
    // The expected tag must be set before DecryptFinal, which is where it is checked; && stops at
    // the first step that fails.
    const bool ok = update_chunked(EVP_DecryptUpdate, ctx.get(), aad, nullptr) &&
                    update_chunked(EVP_DecryptUpdate, ctx.get(), ciphertext, out.data()) &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG,
                                        static_cast<int>(kTagSize), tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), out.data() + out.size(), &final_len) == 1 &&
                    final_len == 0;
    if (!ok) {
        // NIST SP 800-38D §7.2: nothing of an unauthenticated plaintext may be released.
        wipe(out);
        return fail(kAuthenticationFailed);
    }
    return out;
}

// Writes the random nonce into the caller's span, so the nonce can sit inside a larger buffer, as
// it does in the backup header.
Result<void> seal_into(const Key& key, ByteView plaintext,
                       std::span<std::uint8_t, kNonceSize> nonce, std::span<std::uint8_t> out) {
    // A nonce must never repeat under one key; a random 96-bit nonce per message keeps the chance
    // negligible at the number of saves one data key will ever see (SP 800-38D §8.2.2).
    if (!random_bytes(nonce)) {
        return fail(kEncryptionFailed);
    }
    return gcm_encrypt(key, nonce, {}, plaintext, out);
}

Result<Sealed> seal(const Key& key, ByteView plaintext) {
    Sealed sealed;
    // Sized to plaintext plus tag, the exact size gcm_encrypt demands.
    sealed.ciphertext.resize(plaintext.size() + kTagSize);
    if (auto ok = seal_into(key, plaintext, sealed.nonce, sealed.ciphertext); !ok) {
        return fail(ok.error());
    }
    return sealed;
}

Result<Bytes> open(const Key& key, ByteView nonce, ByteView sealed) {
    // Uses no associated data, matching seal_into, so whatever it sealed opens here with the same
    // key and nonce.
    return gcm_decrypt(key, nonce, {}, sealed);
}

} // namespace korvane::crypto
