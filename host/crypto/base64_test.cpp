/*
 * Tests the encoder and the strict decoder. It checks the RFC 4648 vectors in both directions,
 * round trips of every prefix of a 256-byte buffer, whitespace around the text, and the exact
 * message for each kind of refusal.
 */
#include "host/crypto/base64.hpp"
#include "host/crypto/test_support.hpp"

#include <gtest/gtest.h>
#include <string>

namespace korvane::crypto {
namespace {

using testing::error_of;

TEST(Base64, Rfc4648Section10Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64_encode(as_bytes(plain)), encoded);
        const auto decoded = base64_decode(encoded);
        // ASSERT ends the test on a failed decode before the value is read.
        ASSERT_TRUE(decoded.has_value()) << encoded << ": " << decoded.error();
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

// Bytes run from 255 down to 0, so every value appears and the prefixes of length 0 to 256 hit
// each remainder of the length divided by three.
TEST(Base64, RoundTripsEveryByteValueAtEveryLengthRemainder) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<std::uint8_t>(255 - i);
    }
    for (std::size_t len = 0; len <= all.size(); ++len) {
        const ByteView bytes = ByteView(all).first(len);
        const std::string text = base64_encode(bytes);
        // Four characters per started group of three: 4 bytes give 8.
        EXPECT_EQ(text.size(), (len + 2) / 3 * 4);
        const auto decoded = base64_decode(text);
        ASSERT_TRUE(decoded.has_value()) << text << ": " << decoded.error();
        EXPECT_EQ(*decoded, Bytes(bytes.begin(), bytes.end()));
    }
    // Both extra alphabet characters: 0xfb 0xff 0xbf is "+/+/".
    EXPECT_EQ(base64_encode(testing::from_hex("fbffbf")), "+/+/");
}

TEST(Base64, IgnoresWhitespaceAroundTheText) {
    // An all-whitespace text trims to nothing and decodes to no bytes.
    const std::pair<std::string, std::string> cases[] = {
        {" Zm9v", "foo"},      {"Zm9v\n", "foo"}, {"\r\n\t Zm9vYmE= \r\n", "fooba"},
        {"\v\fZg==\f\v", "f"}, {" \n\t", ""},
    };
    for (const auto& [text, plain] : cases) {
        const auto decoded = base64_decode(text);
        ASSERT_TRUE(decoded.has_value()) << text << ": " << decoded.error();
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

// The expected message shows which check fires first. Pads and characters are scanned before the
// length, so "Zg==Zg==" and "Zm=v" are misplaced padding at 2. "Zm9v=" counts one pad, passes the
// scan and fails on its five-character length.
TEST(Base64, RefusesAnythingButTheCanonicalForm) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zg=", "Base64 text length is not a multiple of 4"},
        {"Zg", "Base64 text length is not a multiple of 4"},
        {"Zm9vY", "Base64 text length is not a multiple of 4"},
        {"Zm9v=", "Base64 text length is not a multiple of 4"},
        {"Zh==", "Base64 text has non-zero padding bits"},
        {"Zm9=", "Base64 text has non-zero padding bits"},
        {"Zm9vYmF=", "Base64 text has non-zero padding bits"},
        {"====", "misplaced Base64 padding at offset 0"},
        {"A===", "misplaced Base64 padding at offset 1"},
        {"Zg==Zg==", "misplaced Base64 padding at offset 2"},
        {"Zm=v", "misplaced Base64 padding at offset 2"},
        {"Zm9v\nYmFy", "invalid Base64 character at offset 4"},
        {"Zm9v\r\nYmFy", "invalid Base64 character at offset 4"},
        {"Zm 9v", "invalid Base64 character at offset 2"},
        {"  Zm 9v", "invalid Base64 character at offset 4"},
        {"Zm9v-_8=", "invalid Base64 character at offset 4"}, // the URL-safe alphabet
        {"Zm9v.A==", "invalid Base64 character at offset 4"},
        {"Zm9v\xc3\xa9\x41=", "invalid Base64 character at offset 4"},
        {std::string("Zm9v\0AAA", 8), "invalid Base64 character at offset 4"},
    };
    for (const auto& [text, error] : cases) {
        // The quotes make whitespace at either end visible in a failure.
        EXPECT_EQ(error_of(base64_decode(text)), error) << '"' << text << '"';
    }
}

} // namespace
} // namespace korvane::crypto
