/*
 * Checks the primitives against published and independently computed answers: Argon2id through
 * both argon2id() and derive_key, AES-256-GCM through gcm_encrypt and gcm_decrypt in both
 * directions, then seal and open, and the length rule of Key. Inputs are written as hex and turned
 * into bytes with from_hex, and results are turned back with to_hex, so each expected value is
 * compared as a hex string. error_of takes the message out of a failed Result, so each error is
 * matched by its exact text.
 */
#include "host/crypto/primitives.hpp"
#include "host/crypto/test_support.hpp"

#include <gtest/gtest.h>
#include <string>

namespace korvane::crypto {
namespace {

using testing::error_of;
using testing::from_hex;
using testing::to_hex;

// Builds a Key for the known-answer vectors. The .value() call assumes the hex decodes to exactly
// 32 bytes, and each key string passed here is 64 hex digits.
Key key_from_hex(std::string_view hex) {
    return Key::from_bytes(from_hex(hex)).value();
}

// RFC 9106 §5.3. The vector uses a secret and associated data, which derive_key never does, so
// it goes through argon2id() with its own parameters: the same libargon2 context call.
TEST(Argon2id, Rfc9106Section5_3Vector) {
    const Bytes secret = from_hex("03 03 03 03 03 03 03 03");
    const Bytes ad = from_hex("04 04 04 04 04 04 04 04 04 04 04 04");
    // 32 KiB with 4 lanes is the vector's own setting, far below kDeriveKeyParams. It meets
    // Argon2's floor of 8 KiB per lane exactly (8 * 4 = 32).
    const Argon2Params params{.memory_kib = 32,
                              .passes = 3,
                              .lanes = 4,
                              .output_size = 32,
                              .secret = secret,
                              .associated_data = ad};
    // 32 bytes of 0x01 as the password and 16 bytes of 0x02 as the salt complete the vector. A
    // 16-byte salt is accepted, while the 7-byte salt in the failure cases below is refused.
    const Bytes password(32, 0x01);
    const Bytes salt(16, 0x02);

    const auto tag = argon2id(params, password, salt);

    ASSERT_TRUE(tag.has_value()) << tag.error();
    EXPECT_EQ(to_hex(*tag), "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

// derive_key's fixed parameters (Argon2id v0x13, m = 65536 KiB, t = 3, p = 1, 32 bytes) checked
// against answers computed by argon2-cffi: hash_secret_raw(secret, salt, time_cost=3,
// memory_cost=65536, parallelism=1, hash_len=32, type=Type.ID, version=19).
TEST(DeriveKey, MatchesIndependentlyComputedAnswers) {
    // Each secret reaches Argon2id exactly as typed. The second one has the shape of a recovery
    // code, so its capitals and hyphens are part of the derived key.
    struct Case {
        std::string secret;
        std::string salt_hex;
        std::string key_hex;
    };
    const Case cases[] = {
        {"correct horse battery staple", "000102030405060708090a0b0c0d0e0f",
         "0d1a3c6523c8f06e4e0af9c515aa5b5448cfebd6838f2d52c3d8b6ef8ddc3c2e"},
        {"ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2", "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",
         "8827de450f4af6a8a5cc3a4e01e3f4f18b4a058df163757ea7022e1bb77e2564"},
    };
    for (const Case& c : cases) {
        const auto key = derive_key(c.secret, from_hex(c.salt_hex));
        ASSERT_TRUE(key.has_value()) << key.error();
        // Streaming c.secret names the failing case, because both cases share one loop.
        EXPECT_EQ(to_hex(key->bytes()), c.key_hex) << c.secret;
    }
}

TEST(DeriveKey, ReportsLibargon2FailuresWithItsDescription) {
    struct Case {
        Argon2Params params;
        std::size_t salt_size;
        std::string error;
    };
    // Each case breaks one libargon2 limit and keeps the rest valid: 1 KiB of memory against the 8
    // KiB floor for one lane, 0 passes, a 3-byte output and a 7-byte salt. The text after the
    // colon is libargon2's own description, passed through unchanged.
    const Case cases[] = {
        {{.memory_kib = 1, .passes = 1, .lanes = 1, .output_size = 32},
         16,
         "key derivation failed: Memory cost is too small"},
        {{.memory_kib = 64, .passes = 0, .lanes = 1, .output_size = 32},
         16,
         "key derivation failed: Time cost is too small"},
        {{.memory_kib = 64, .passes = 1, .lanes = 1, .output_size = 3},
         16,
         "key derivation failed: Output is too short"},
        {{.memory_kib = 64, .passes = 1, .lanes = 1, .output_size = 32},
         7,
         "key derivation failed: Salt is too short"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(argon2id(c.params, as_bytes("pw"), Bytes(c.salt_size, 0))), c.error);
    }
    // derive_key with its fixed parameters still reports a bad salt with the same prefix and text
    // as argon2id.
    EXPECT_EQ(error_of(derive_key("pw", Bytes(7, 0))), "key derivation failed: Salt is too short");
}

// One AES-256-GCM known answer, with every field as hex. Ciphertext and tag are kept apart and
// joined when compared, which matches gcm_encrypt's output of ciphertext followed by tag.
struct GcmVector {
    const char* name;
    const char* key;
    const char* nonce;
    const char* aad;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};

// AES-256 cases with 96-bit IVs: the GCM submission to NIST (McGrew & Viega, test cases 13 to 16)
// and Wycheproof aes_gcm_test.json.
const GcmVector kGcmVectors[] = {
    {"NIST GCM test case 13", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"NIST GCM test case 14", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"NIST GCM test case 15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888", "",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"NIST GCM test case 16", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
    {"Wycheproof tcId 83", "cdccfe3f46d782ef47df4e72f0c02d9c7f774def970d23486f11a57f54247f17",
     "376187894605a8d45e30de51", "956846a209e087ed", "e28e0e9f9d22463ac0e42639b530f42102fded75",
     "feca44952447015b5df1f456df8ca4bb4eee2ce2", "082e91924deeb77880e1b1c84f9b8d30"},
    {"Wycheproof tcId 92", "00112233445566778899aabbccddeeff102132435465768798a9bacbdcedfe0f",
     "000000000000000000000000", "", "561008fa07a68f5c61285cd013464eaf",
     "23293e9b07ca7d1b0cae7cc489a973b3", "ffffffffffffffffffffffffffffffff"},
};

// For each vector, encrypts, compares the result with ciphertext plus tag, then decrypts the same
// buffer, so both directions are checked on one set of bytes.
TEST(Gcm, KnownAnswers) {
    for (const GcmVector& v : kGcmVectors) {
        // Marks any failure with the vector's name, since all vectors share one loop.
        SCOPED_TRACE(v.name);
        const Key key = key_from_hex(v.key);
        const Bytes nonce = from_hex(v.nonce);
        const Bytes aad = from_hex(v.aad);
        const Bytes plaintext = from_hex(v.plaintext);

        // gcm_encrypt needs exactly plaintext + 16 bytes. For NIST case 15, the 64-byte plaintext
        // gives an 80-byte buffer: 64 bytes of ciphertext, then 16 of tag.
        Bytes sealed(plaintext.size() + kTagSize);
        ASSERT_TRUE(gcm_encrypt(key, nonce, aad, plaintext, sealed).has_value());
        EXPECT_EQ(to_hex(sealed), std::string(v.ciphertext) + v.tag);

        const auto opened = gcm_decrypt(key, nonce, aad, sealed);
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(*opened, plaintext);
    }
}

// Wycheproof tcIds 94, 98 and 109 flip tag bits 0, 31 and 120 of the valid case
// key 00..1f, nonce 50..5b, message 20..2f (tag 9ce8fef6d8ab1bf1bf887232eab590dd).
TEST(Gcm, RejectsModifiedTagsAndCiphertexts) {
    const Key key =
        key_from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const Bytes nonce = from_hex("505152535455565758595a5b");
    const std::string ciphertext = "b2061457c0759fc1749f174ee1ccadfa";
    // Asserts first that the unmodified case opens, so each rejection below comes from its single
    // change and not from a wrong key or nonce.
    ASSERT_EQ(
        *gcm_decrypt(key, nonce, {}, from_hex(ciphertext + "9ce8fef6d8ab1bf1bf887232eab590dd")),
        from_hex("202122232425262728292a2b2c2d2e2f"));

    // Beyond the Wycheproof flips, the list holds an all-zero tag, a flip of the first ciphertext
    // bit, the 16-byte tag alone (an empty ciphertext whose tag check fails) and 15 bytes, which
    // is shorter than any tag.
    const std::string invalid[] = {
        ciphertext + "9de8fef6d8ab1bf1bf887232eab590dd", // tcId 94
        ciphertext + "9ce8fe76d8ab1bf1bf887232eab590dd", // tcId 98
        ciphertext + "9ce8fef6d8ab1bf1bf887232eab590dc", // tcId 109
        ciphertext + "00000000000000000000000000000000",
        "b3061457c0759fc1749f174ee1ccadfa9ce8fef6d8ab1bf1bf887232eab590dd", // ciphertext bit 0
        "9ce8fef6d8ab1bf1bf887232eab590dd",                                 // tag alone
        "e8fef6d8ab1bf1bf887232eab590dd",                                   // shorter than a tag
    };
    for (const std::string& sealed : invalid) {
        // Every case expects the same text, so a short input and a failed tag check are not told
        // apart.
        EXPECT_EQ(error_of(gcm_decrypt(key, nonce, {}, from_hex(sealed))), "authentication failed")
            << sealed;
    }
    // The same bytes under associated data they were not sealed with.
    EXPECT_FALSE(gcm_decrypt(key, nonce, as_bytes("x"),
                             from_hex(ciphertext + "9ce8fef6d8ab1bf1bf887232eab590dd"))
                     .has_value());
}

TEST(Gcm, RefusesNoncesOtherThan12Bytes) {
    const Key key;
    // 16 bytes is exactly 0 + 16 for the empty plaintext, so the only bad argument is the nonce:
    // 16 bytes for encrypt and 8 bytes for decrypt. Each side gives its usual error rather than a
    // separate nonce message.
    Bytes out(kTagSize);
    EXPECT_EQ(error_of(gcm_encrypt(key, Bytes(16, 0), {}, {}, out)), "encryption failed");
    EXPECT_EQ(error_of(gcm_decrypt(key, Bytes(8, 0), {}, Bytes(kTagSize, 0))),
              "authentication failed");
}

TEST(Seal, OpensWhatItSealsUnderAFreshNonceEachTime) {
    const Key key = Key::random().value();
    // Sizes 0, 15, 16 and 17 straddle AES's 16-byte block, and 4096 is a larger buffer. Two seals
    // of the same data must differ in nonce and ciphertext and must both open, and a different
    // random key must be refused.
    for (const std::size_t size : {0, 1, 15, 16, 17, 4096}) {
        Bytes plaintext(size);
        for (std::size_t i = 0; i < size; ++i) {
            // i * 7 is truncated to a byte, e.g. i = 37 gives 259, which becomes 3.
            plaintext[i] = static_cast<std::uint8_t>(i * 7);
        }
        const auto first = seal(key, plaintext);
        const auto second = seal(key, plaintext);
        ASSERT_TRUE(first.has_value() && second.has_value());
        EXPECT_EQ(first->ciphertext.size(), size + kTagSize);
        EXPECT_NE(first->nonce, second->nonce);
        EXPECT_NE(first->ciphertext, second->ciphertext);
        EXPECT_EQ(*open(key, first->nonce, first->ciphertext), plaintext);
        EXPECT_EQ(*open(key, second->nonce, second->ciphertext), plaintext);
        EXPECT_FALSE(open(Key::random().value(), first->nonce, first->ciphertext).has_value());
    }
}

TEST(Key, AcceptsExactly32Bytes) {
    EXPECT_EQ(error_of(Key::from_bytes(Bytes(31, 1))), "a key must be 32 bytes");
    EXPECT_EQ(error_of(Key::from_bytes(Bytes(33, 1))), "a key must be 32 bytes");
    const auto key = Key::from_bytes(Bytes(32, 9));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(Bytes(key->bytes().begin(), key->bytes().end()), Bytes(32, 9));
    // Compares two random keys with Key's defaulted ==, which compares all 32 bytes.
    EXPECT_NE(Key::random().value(), Key::random().value());
}

} // namespace
} // namespace korvane::crypto
