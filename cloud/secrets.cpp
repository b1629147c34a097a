/*
 * Produces sign-in codes, session tokens, random hex and SHA-256 digests through OpenSSL, with
 * small local encoders for hex and base64url. All randomness passes through fill_random, which
 * turns an OpenSSL failure into a runtime_error rather than returning any output.
 */
#include "cloud/secrets.hpp"

#include <array>
#include <cstdint>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace korvane::cloud {
namespace {

// RAND_bytes fails only when the system cannot seed its generator; nothing sensible can be
// issued then, so the request fails as an internal error.
void fill_random(unsigned char* out, std::size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) != 1)
        throw std::runtime_error("the secure random source failed");
}

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // Writes the high nibble first, so the byte 0xA5 becomes "a5".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0f]);
    }
    return out;
}

std::string base64url(const unsigned char* bytes, std::size_t size) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Bits collect in `buffer` and leave in 6-bit groups from the top. Only the pending low
        // bits are ever read, so older bits shifted past bit 31 do not matter.
        buffer = (buffer << 8) | bytes[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(alphabet[(buffer >> bits) & 0x3f]);
        }
    }
    // Leftover bits are padded with zeros and no '=' is added. For example, 32 bytes are 256 bits,
    // which give 42 full characters plus one for the last 4 bits: 43 in all.
    if (bits > 0)
        out.push_back(alphabet[(buffer << (6 - bits)) & 0x3f]);
    return out;
}

} // namespace

std::string random_six_digit_code() {
    // 4,294,000,000 is the largest multiple of 10^6 below 2^32; drawing again above it keeps
    // every code equally likely.
    constexpr std::uint32_t limit = 4'294'000'000u;
    std::uint32_t value = 0;
    do {
        std::array<unsigned char, 4> bytes{};
        fill_random(bytes.data(), bytes.size());
        value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    } while (value >= limit);
    // Remainders are padded with leading zeros to six digits; for example 4321 becomes "004321".
    std::string code = std::to_string(value % 1'000'000u);
    return std::string(6 - code.size(), '0') + code;
}

std::string random_session_token() {
    std::array<unsigned char, 32> bytes{};
    fill_random(bytes.data(), bytes.size());
    return "kvn_" + base64url(bytes.data(), bytes.size());
}

std::string random_hex(std::size_t size) {
    std::string bytes(size, '\0');
    fill_random(reinterpret_cast<unsigned char*>(bytes.data()), size);
    return to_hex(reinterpret_cast<const unsigned char*>(bytes.data()), size);
}

std::string sha256_hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // EVP_Digest writes the digest length into `length`; for SHA-256 that is 32 bytes, so the
    // result is 64 hex characters.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return to_hex(digest.data(), length);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // Texts of different lengths return false at once, so only the comparison of the content takes
    // constant time.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace korvane::cloud
