/*
 * Tests the encrypted store format through its public operations: the header checks and their
 * order, the field offsets split_store reports, round trips through encode and open, resealing,
 * and recovery with a code. Most tests share one file built by sample_file under a fixed data key
 * and recovery code, because each encode_store pays for a key derivation. Tests that change bytes
 * work on copies of that file. The layout the tests rely on is a 96-byte header, of which the
 * first 84 bytes are kept across a reseal, followed by sealed data that is 16 bytes longer than
 * the plaintext.
 */
#include "host/crypto/store.hpp"
#include "host/crypto/test_support.hpp"

#include <gtest/gtest.h>
#include <string>

namespace korvane::crypto {
namespace {

using testing::error_of;

// The recovery code the sample file is encoded under; RecoveryCodeIsUsedExactlyAsWritten checks
// that no variant of it is accepted.
constexpr std::string_view kCode = "ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2";
constexpr std::string_view kJson = R"({"chat.threads":[],"note":"Xin chào — 10.000 ₫"})";
// The single error open_store gives for any failed authentication, whether the key is wrong or a
// byte has changed.
constexpr const char* kTampered = "wrong key or the data has been tampered with";
// The error decode_store_with_recovery gives when the code cannot unwrap the stored key. It
// differs from kTampered, which is given when the key unwraps but the data does not open.
constexpr const char* kCodeMismatch = "that recovery code does not match this file";

// A fixed data key, built once, so that a recovered key can be compared with the key the file was
// encoded under.
const Key& data_key() {
    static const Key key = [] {
        Bytes bytes(32);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(0xa0 + i);
        }
        return Key::from_bytes(bytes).value();
    }();
    return key;
}

// One file for the tests that only read it; each encode_store costs a key derivation.
const Bytes& sample_file() {
    static const Bytes file = encode_store(data_key(), kCode, as_bytes(kJson)).value();
    return file;
}

// Turns plaintext bytes into a string so they can be compared with kJson and other JSON text.
std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Returns `size` bytes of 0x5a with `magic` at the start and the version byte right after it. With
// the seven-character magics the version lands at offset 7. With the six-character "KVNENC" it
// lands at offset 6, so the magic no longer matches.
Bytes header(std::string_view magic, std::uint8_t version, std::size_t size) {
    Bytes file(size, 0x5a);
    std::copy(magic.begin(), magic.end(), file.begin());
    if (size > magic.size()) {
        file[magic.size()] = version;
    }
    return file;
}

// The cases show the order of the checks: size first, then magic, then version. A 95-byte file
// counts as truncated even with a valid magic or a bad version, and 96 bytes is the smallest size
// that reaches the magic and version checks. All four operations must report the same text.
TEST(Store, HeaderErrorsComeFromEveryOperationInOrder) {
    const std::pair<Bytes, std::string> cases[] = {
        {Bytes{}, "encrypted file is truncated"},
        {Bytes(95, 0), "encrypted file is truncated"},
        {header("KVNENC1", 1, 95), "encrypted file is truncated"},
        {header("KVNENC1", 9, 95), "encrypted file is truncated"},
        {header("KVNENC2", 1, 96), "not an Korvane encrypted file"},
        {header("kvnenc1", 1, 200), "not an Korvane encrypted file"},
        {header("KVNBAK1", 1, 200), "not an Korvane encrypted file"},
        {header("KVNENC", 1, 200), "not an Korvane encrypted file"},
        {header("KVNENC1", 2, 96), "unsupported encrypted-file version 2"},
        {header("KVNENC1", 0, 200), "unsupported encrypted-file version 0"},
        {header("KVNENC1", 255, 200), "unsupported encrypted-file version 255"},
    };
    for (const auto& [file, error] : cases) {
        SCOPED_TRACE(error + " / " + std::to_string(file.size()) + " bytes");
        EXPECT_EQ(error_of(split_store(file)), error);
        EXPECT_EQ(error_of(open_store(file, data_key())), error);
        EXPECT_EQ(error_of(reseal_store(file, data_key(), as_bytes(kJson))), error);
        // The header is checked before any key derivation, so this costs nothing.
        EXPECT_EQ(error_of(decode_store_with_recovery(file, kCode)), error);
    }
}

// With 130 bytes the header takes 96 and the sealed data gets the remaining 34. Checking offsets
// by pointer difference also shows that each field is a view into `file`, not a copy.
TEST(Store, SplitReturnsTheFieldsAtTheirOffsets) {
    Bytes file = header("KVNENC1", 1, 130);
    for (std::size_t i = 8; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i);
    }
    const auto parts = split_store(file);
    ASSERT_TRUE(parts.has_value()) << parts.error();
    const std::tuple<const char*, ByteView, std::size_t, std::size_t> fields[] = {
        {"salt", parts->salt, 8, 16},
        {"wrap nonce", parts->wrap_nonce, 24, 12},
        {"wrapped key", parts->wrapped_key, 36, 48},
        {"data nonce", parts->data_nonce, 84, 12},
        {"sealed data", parts->sealed_data, 96, 34},
    };
    for (const auto& [name, view, offset, size] : fields) {
        EXPECT_EQ(view.data() - file.data(), static_cast<std::ptrdiff_t>(offset)) << name;
        EXPECT_EQ(view.size(), size) << name;
    }
}

// This file is exactly a header. split_store accepts it with empty sealed data, but open_store
// still gives the tamper error.
TEST(Store, A96ByteFileParsesButDoesNotOpen) {
    const Bytes file = header("KVNENC1", 1, 96);
    const auto parts = split_store(file);
    ASSERT_TRUE(parts.has_value()) << parts.error();
    EXPECT_TRUE(parts->sealed_data.empty());
    EXPECT_EQ(error_of(open_store(file, data_key())), kTampered);
}

// Each encode draws a new salt and new nonces, so two files of the same data and code differ in
// those fields. Yet both open with the data key, and both give that key back through the code. The
// size is 96 header bytes, plus the plaintext, plus a 16-byte tag.
TEST(Store, EncodeTwiceGivesDifferentFilesThatBothOpenAndRecover) {
    const Bytes& first = sample_file();
    const auto second = encode_store(data_key(), kCode, as_bytes(kJson));
    ASSERT_TRUE(second.has_value()) << second.error();

    EXPECT_EQ(first.size(), 96 + kJson.size() + 16);
    EXPECT_EQ(second->size(), first.size());
    const auto a = split_store(first).value();
    const auto b = split_store(*second).value();
    EXPECT_FALSE(std::ranges::equal(a.salt, b.salt));
    EXPECT_FALSE(std::ranges::equal(a.wrap_nonce, b.wrap_nonce));
    EXPECT_FALSE(std::ranges::equal(a.data_nonce, b.data_nonce));

    for (const Bytes* file : {&first, &*second}) {
        EXPECT_EQ(text(open_store(*file, data_key()).value()), kJson);
        const auto recovered = decode_store_with_recovery(*file, kCode);
        ASSERT_TRUE(recovered.has_value()) << recovered.error();
        EXPECT_EQ(recovered->data_key, data_key());
        EXPECT_EQ(text(recovered->plaintext), kJson);
    }
}

// The first 84 bytes are magic, version, salt, wrap nonce and wrapped key (8 + 16 + 12 + 48), and
// a reseal copies them unchanged. Only the data nonce and the sealed data are new, which is why
// the old recovery code still opens the resealed file.
TEST(Store, ResealKeepsTheFirst84BytesAndReplacesTheRest) {
    const Bytes& old_file = sample_file();
    const std::string new_json = R"({"chat.threads":[{"id":"t_1"}]})";
    const auto resealed = reseal_store(old_file, data_key(), as_bytes(new_json));
    ASSERT_TRUE(resealed.has_value()) << resealed.error();

    ASSERT_EQ(resealed->size(), 96 + new_json.size() + 16);
    EXPECT_TRUE(std::equal(old_file.begin(), old_file.begin() + 84, resealed->begin()));
    const auto before = split_store(old_file).value();
    const auto after = split_store(*resealed).value();
    EXPECT_FALSE(std::ranges::equal(before.data_nonce, after.data_nonce));
    EXPECT_FALSE(std::ranges::equal(before.sealed_data, after.sealed_data));

    EXPECT_EQ(text(open_store(*resealed, data_key()).value()), new_json);
    // The recovery code still opens the file, and finds the new data.
    const auto recovered = decode_store_with_recovery(*resealed, kCode);
    ASSERT_TRUE(recovered.has_value()) << recovered.error();
    EXPECT_EQ(text(recovered->plaintext), new_json);

    // The same plaintext again still gets a new nonce.
    const auto again = reseal_store(*resealed, data_key(), as_bytes(new_json)).value();
    // The key and the plaintext are the same as before, so only a fresh data nonce can make
    // everything from offset 84 on differ.
    EXPECT_FALSE(std::equal(again.begin() + 84, again.end(), resealed->begin() + 84));
}

// 96 header bytes plus a 16-byte tag make 112, and the file opens to empty data.
TEST(Store, ResealOfEmptyDataGivesTheSmallestFile) {
    const auto resealed = reseal_store(sample_file(), data_key(), {});
    ASSERT_TRUE(resealed.has_value()) << resealed.error();
    EXPECT_EQ(resealed->size(), 112u);
    EXPECT_EQ(open_store(*resealed, data_key()).value(), Bytes{});
}

// The saver does not check its key against the wrapped one: data sealed under another key opens
// with that key only, and the recovery code then unwraps a key that no longer fits the data.
TEST(Store, ResealUnderAnotherKeyLeavesTheWrappedKeyBehind) {
    const Key other = Key::random().value();
    const auto resealed = reseal_store(sample_file(), other, as_bytes("{}"));
    ASSERT_TRUE(resealed.has_value()) << resealed.error();
    EXPECT_EQ(text(open_store(*resealed, other).value()), "{}");
    EXPECT_EQ(error_of(open_store(*resealed, data_key())), kTampered);
    EXPECT_EQ(error_of(decode_store_with_recovery(*resealed, kCode)), kTampered);
}

// A random key gives the tamper error, not the code mismatch, since no recovery code is involved
// here.
TEST(Store, OpenWithAnotherKeyFails) {
    EXPECT_EQ(error_of(open_store(sample_file(), Key::random().value())), kTampered);
}

// Codes are compared exactly as given. A change of case, missing hyphens, a trailing space or one
// changed character each give the mismatch error, not the tamper error.
TEST(Store, RecoveryCodeIsUsedExactlyAsWritten) {
    const std::string wrong_codes[] = {
        "abcd-efgh-jkmn-pqrs-tuvw-xyz2",  // lower case
        "ABCDEFGHJKMNPQRSTUVWXYZ2",       // without hyphens
        "ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2 ", // trimming is the caller's business
        "ABCD-EFGH-JKMN-PQRS-TUVW-XYZ3",  // one letter off
    };
    for (const std::string& code : wrong_codes) {
        EXPECT_EQ(error_of(decode_store_with_recovery(sample_file(), code)), kCodeMismatch)
            << '"' << code << '"';
    }
}

// Every bit from offset 84 to the end is covered by authentication, so this loop does one open per
// flipped bit: (size - 84) * 8 opens in all.
TEST(Store, FlippingAnyBitFromTheDataNonceOnMakesOpeningFail) {
    const Bytes& file = sample_file();
    for (std::size_t i = 84; i < file.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes flipped = file;
            flipped[i] ^= static_cast<std::uint8_t>(1u << bit);
            ASSERT_EQ(error_of(open_store(flipped, data_key())), kTampered)
                << "byte " << i << " bit " << bit;
        }
    }
}

// Bytes before offset 84 feed only the unwrapping of the data key. Flipping one of them gives the
// mismatch error on the recovery path, while open_store with the data key itself still succeeds.
// Offset 100 lies in the sealed data: there the key unwraps, and then the data fails with the
// tamper error.
TEST(Store, FlipsInTheWrappingFieldsBreakOnlyTheRecoveryCode) {
    struct Case {
        std::size_t offset;
        std::string error;
    };
    const Case cases[] = {
        {8, kCodeMismatch},  // salt
        {24, kCodeMismatch}, // wrap nonce
        {83, kCodeMismatch}, // last byte of the wrapped key's tag
        {100, kTampered},    // sealed data, with the wrapped key intact
    };
    for (const Case& c : cases) {
        Bytes flipped = sample_file();
        flipped[c.offset] ^= 0x01;
        EXPECT_EQ(error_of(decode_store_with_recovery(flipped, kCode)), c.error)
            << "offset " << c.offset;
        // Only the header flips are expected to leave open_store working; the data flip at offset
        // 100 would make it fail.
        if (c.offset < 84) {
            EXPECT_EQ(text(open_store(flipped, data_key()).value()), kJson);
        }
    }
}

} // namespace
} // namespace korvane::crypto
