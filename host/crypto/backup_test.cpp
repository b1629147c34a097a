/*
 * Tests the backup format through its public functions. sample_backup encodes once and keeps the
 * result, because every encode, and every decode that gets past the header, runs the password's
 * key derivation. header builds cheap synthetic inputs for the checks that come before that
 * derivation.
 */
#include "host/crypto/backup.hpp"
#include "host/crypto/base64.hpp"
#include "host/crypto/test_support.hpp"

#include <gtest/gtest.h>
#include <string>

namespace korvane::crypto {
namespace {

using testing::error_of;

constexpr std::string_view kJson = R"({"crm.contacts":[{"name":"Nguyễn Văn A"}]})";
constexpr std::string_view kPassword = "mật khẩu 🔑";
constexpr const char* kWrongPassword = "wrong password for this backup";

const Bytes& sample_backup() {
    static const Bytes raw = encode_backup(kPassword, as_bytes(kJson)).value();
    return raw;
}

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Fills the buffer with 0x33, then writes the magic and, when there is room, the version byte
// right after it; size must be at least the magic's length.
Bytes header(std::string_view magic, std::uint8_t version, std::size_t size) {
    Bytes raw(size, 0x33);
    std::copy(magic.begin(), magic.end(), raw.begin());
    if (size > magic.size()) {
        raw[magic.size()] = version;
    }
    return raw;
}

// These checks come before key derivation, so each case is cheap.
TEST(Backup, HeaderErrorsInOrder) {
    // Size and magic are checked before the version, so 35 bytes with version 2 still get the
    // magic error.
    const std::pair<Bytes, std::string> cases[] = {
        {Bytes{}, "not an Korvane encrypted backup"},
        {header("KVNBAK1", 1, 35), "not an Korvane encrypted backup"},
        {header("KVNBAK1", 2, 35), "not an Korvane encrypted backup"},
        {header("KVNBAX1", 1, 36), "not an Korvane encrypted backup"},
        {header("KVNENC1", 1, 120), "not an Korvane encrypted backup"},
        {header("kvnbak1", 1, 120), "not an Korvane encrypted backup"},
        {header("KVNBAK1", 2, 36), "unsupported backup version 2"},
        {header("KVNBAK1", 0, 80), "unsupported backup version 0"},
        {header("KVNBAK1", 200, 80), "unsupported backup version 200"},
    };
    for (const auto& [raw, error] : cases) {
        EXPECT_EQ(error_of(split_backup(raw)), error) << raw.size() << " bytes";
        // decode_backup must give the same error, which shows it stops before deriving a key.
        EXPECT_EQ(error_of(decode_backup(kPassword, raw)), error) << raw.size() << " bytes";
    }
}

TEST(Backup, LayoutAndTextPrefix) {
    const Bytes& raw = sample_backup();
    // 36 header bytes, then the JSON at its own length, then a 16-byte tag.
    ASSERT_EQ(raw.size(), 36 + kJson.size() + 16);
    const auto parts = split_backup(raw);
    ASSERT_TRUE(parts.has_value()) << parts.error();
    EXPECT_EQ(parts->salt.data() - raw.data(), 8);
    EXPECT_EQ(parts->nonce.data() - raw.data(), 24);
    EXPECT_EQ(parts->sealed.data() - raw.data(), 36);
    // The UI tells an encrypted backup from a JSON export by these first 8 characters.
    EXPECT_EQ(base64_encode(raw).substr(0, 8), "S1ZOQkFL");
}

TEST(Backup, RoundTripsAndEachEncodingIsFresh) {
    EXPECT_EQ(text(decode_backup(kPassword, sample_backup()).value()), kJson);

    const auto again = encode_backup(kPassword, as_bytes(kJson));
    ASSERT_TRUE(again.has_value()) << again.error();
    const auto a = split_backup(sample_backup()).value();
    const auto b = split_backup(*again).value();
    // A second encoding of the same input draws a new salt and a new nonce.
    EXPECT_FALSE(std::ranges::equal(a.salt, b.salt));
    EXPECT_FALSE(std::ranges::equal(a.nonce, b.nonce));
}

TEST(Backup, PasswordIsUsedExactlyAsGiven) {
    EXPECT_EQ(error_of(encode_backup("", as_bytes(kJson))),
              "a password is required to encrypt the backup");

    const auto spaced = encode_backup(" ", as_bytes(kJson));
    ASSERT_TRUE(spaced.has_value()) << spaced.error();
    // A single space is a real password, so decoding with an empty one reports a wrong password,
    // not the encoder's empty-password error.
    EXPECT_EQ(error_of(decode_backup("", *spaced)), kWrongPassword);
    EXPECT_EQ(text(decode_backup(" ", *spaced).value()), kJson);

    EXPECT_EQ(error_of(decode_backup("mật khẩu", sample_backup())), kWrongPassword);
    EXPECT_EQ(error_of(decode_backup("mật khẩu 🔑 ", sample_backup())), kWrongPassword);
}

// Exactly 36 bytes leave a sealed part shorter than a tag, which open refuses just as it refuses a
// wrong key.
TEST(Backup, HeaderOnlyBackupIsAWrongPassword) {
    EXPECT_EQ(error_of(decode_backup(kPassword, header("KVNBAK1", 1, 36))), kWrongPassword);
}

TEST(Backup, FlippedBitsAfterTheHeaderAreAWrongPassword) {
    const Bytes& raw = sample_backup();
    const std::size_t tag_at = raw.size() - 16;
    // Every position would cost a key derivation each; these cover each field's edges.
    const std::size_t offsets[] = {8, 24, 35, 36, tag_at - 1, tag_at, raw.size() - 1};
    for (const std::size_t offset : offsets) {
        Bytes flipped = raw;
        flipped[offset] ^= 0x80;
        EXPECT_EQ(error_of(decode_backup(kPassword, flipped)), kWrongPassword)
            << "offset " << offset;
    }
}

} // namespace
} // namespace korvane::crypto
