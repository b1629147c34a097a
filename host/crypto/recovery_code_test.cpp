/*
 * Checks recovery_code_from_bytes with fixed byte arrays that have known codes. It also checks
 * that 1000 generated codes have the 29-character shape, use only the alphabet and together use
 * every letter of it, and are all distinct.
 */
#include "host/crypto/recovery_code.hpp"

#include <array>
#include <gtest/gtest.h>
#include <set>

namespace korvane::crypto {
namespace {

using RandomBytes = std::array<std::uint8_t, kRecoverySymbols>;

RandomBytes filled(std::uint8_t value) {
    RandomBytes bytes{};
    bytes.fill(value);
    return bytes;
}

// counting holds 0..23, which maps to the first 24 letters in order. filled(24) gives index 24,
// which is '3'.
TEST(RecoveryCode, MapsEachByteModulo31IntoTheAlphabetInOrder) {
    RandomBytes counting{};
    for (std::size_t i = 0; i < counting.size(); ++i) {
        counting[i] = static_cast<std::uint8_t>(i);
    }
    RandomBytes mixed = filled(0);
    mixed[0] = 30;  // last letter
    mixed[1] = 31;  // wraps to the first
    mixed[2] = 247; // 247 = 7 * 31 + 30
    mixed[3] = 248; // 248 = 8 * 31: the wrap of 248..255 onto "A".."H"
    // 255 = 8 * 31 + 7, the last byte of the wrap, gives 'H'.
    mixed[4] = 255;

    const std::pair<RandomBytes, std::string> cases[] = {
        {filled(0), "AAAA-AAAA-AAAA-AAAA-AAAA-AAAA"},
        {counting, "ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"},
        {filled(24), "3333-3333-3333-3333-3333-3333"},
        {mixed, "9A9A-HAAA-AAAA-AAAA-AAAA-AAAA"},
    };
    for (const auto& [bytes, code] : cases) {
        EXPECT_EQ(recovery_code_from_bytes(bytes), code);
    }
}

TEST(RecoveryCode, NewCodesHaveTheFixedShapeAndUseTheWholeAlphabet) {
    std::set<char> seen;
    std::set<std::string> codes;
    for (int n = 0; n < 1000; ++n) {
        const auto code = new_recovery_code();
        ASSERT_TRUE(code.has_value());
        ASSERT_EQ(code->size(), 29u) << *code;
        for (std::size_t i = 0; i < code->size(); ++i) {
            // Positions 4, 9, 14, 19 and 24 hold the hyphen after each group of four.
            if (i % 5 == 4) {
                EXPECT_EQ((*code)[i], '-') << *code;
            } else {
                EXPECT_NE(kRecoveryAlphabet.find((*code)[i]), std::string_view::npos) << *code;
                seen.insert((*code)[i]);
            }
        }
        codes.insert(*code);
    }
    // 24 000 draws leave a letter unseen with probability below 1e-300.
    EXPECT_EQ(seen.size(), kRecoveryAlphabet.size());
    // A repeated code among 1000 would mean the random source returned the same bytes twice.
    EXPECT_EQ(codes.size(), 1000u);
}

} // namespace
} // namespace korvane::crypto
