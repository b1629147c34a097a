/*
 * Table-driven tests of the UTF-8 helpers to_utf8_lossy, decode_utf8_at, append_utf8 and
 * check_utf8. decode_utf8_at reads one step at an offset and returns a Utf8Step with a kind, a
 * code point and a byte length. The lossy cases follow the same stepping rule: a sequence broken
 * by a byte that cannot continue it ends just before that byte, which then starts the next step.
 * Each loop labels a failure with the escaped input.
 */
#include "host/core/utf8.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// There is one R per failed step. A prefix that could still begin a character, cut off by the end
// of the text or by a byte that cannot continue it, becomes a single R, and the breaking byte is
// then read afresh. A form rejected at its lead or second byte leaves each later byte standing
// alone, so the four bytes above U+10FFFF give four R.
TEST(ToUtf8Lossy, ReplacesEachBrokenSequenceOnce) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain ascii", "plain ascii"},
        {"Tiếng Việt €𝄞", "Tiếng Việt €𝄞"},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {"\xFF", R},
        {"a\x80z", "a" + R + "z"},           // lone continuation byte
        {"end\xE2\x82", "end" + R},          // three-byte character cut after two
        {"end\xF0\x9D\x84", "end" + R},      // four-byte character cut after three
        {"\xE2\x82z", R + "z"},              // cut short, then a new character
        {"\xC0\x80", R + R},                 // overlong NUL
        {"\xE0\x80\xAF", R + R + R},         // overlong three-byte form
        {"\xED\xA0\x80", R + R + R},         // UTF-16 surrogate
        {"\xF4\x90\x80\x80", R + R + R + R}, // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", R + R + R + R + R},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(to_utf8_lossy(input), expected) << testing::PrintToString(input);
}

// The length means something different for each kind. For Valid it is the character's byte count.
// For Invalid it is the bytes read before the one that broke the sequence, which is three in the
// four-byte case whose last byte is wrong. For Truncated it is every byte left in the text.
TEST(DecodeUtf8At, TellsACharacterABrokenSequenceAndACutOneApart) {
    using Kind = Utf8Step::Kind;
    struct Case {
        std::string text;
        Kind kind;
        char32_t code_point;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", Kind::Valid, U'A', 1},
        {"\xC2\x80", Kind::Valid, 0x80, 2},
        {"\xEF\xBF\xBDx", Kind::Valid, 0xFFFD, 3},
        {"\xF4\x8F\xBF\xBF", Kind::Valid, 0x10FFFF, 4},
        {"\xFF", Kind::Invalid, 0, 1},
        {"\xE2\x28\xA1", Kind::Invalid, 0, 1}, // the second byte is not a continuation
        {"\xF0\x9F\x98\x28", Kind::Invalid, 0, 3},
        {"\xED\xA0\x80", Kind::Invalid, 0, 1}, // a surrogate fails at its second byte
        {"\xF0\x9F\x98", Kind::Truncated, 0, 3},
        {"\xC3", Kind::Truncated, 0, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.text));
        Utf8Step step = decode_utf8_at(test.text, 0);
        EXPECT_EQ(step.kind, test.kind);
        EXPECT_EQ(step.length, test.length);
        // The code point is compared only for Valid steps; the other kinds are checked by length
        // alone.
        if (test.kind == Kind::Valid)
            EXPECT_EQ(step.code_point, test.code_point);
    }
}

TEST(AppendUtf8, EncodesWhatTheDecoderReadsBackAtEveryLengthBoundary) {
    for (char32_t code_point :
         {U'\0', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xD7FF},
          char32_t{0xE000}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string text;
        append_utf8(text, code_point);
        Utf8Step step = decode_utf8_at(text, 0);
        ASSERT_TRUE(step.valid()) << std::hex << static_cast<unsigned>(code_point);
        EXPECT_EQ(step.code_point, code_point);
        // Equal to text.size() means append_utf8 wrote exactly one character and nothing after it.
        EXPECT_EQ(step.length, text.size());
    }
}

// The offset reported is where the faulty sequence starts, not the byte that broke it: the
// surrogate after "x" is reported at 1, and the cut four-byte sequence after "ok " at 3.
TEST(Utf8Check, AcceptsWellFormedTextAndDescribesTheFirstFault) {
    const std::pair<std::string, const char*> cases[] = {
        {"", nullptr},
        {"{\"note\":\"Xin chào — 10.000 ₫ 😀\"}", nullptr},
        {"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         nullptr}, // the edges of every range
        {std::string("a\0b", 3), nullptr},
        {"ab\xff", "invalid byte sequence at offset 2"},
        {"\x80", "invalid byte sequence at offset 0"},             // continuation without a lead
        {"\xc0\xaf", "invalid byte sequence at offset 0"},         // overlong "/"
        {"\xc1\xbf", "invalid byte sequence at offset 0"},         // overlong
        {"\xe0\x9f\xbf", "invalid byte sequence at offset 0"},     // overlong three-byte form
        {"\xf0\x8f\xbf\xbf", "invalid byte sequence at offset 0"}, // overlong four-byte form
        {"x\xed\xa0\x80", "invalid byte sequence at offset 1"},    // surrogate U+D800
        {"\xf4\x90\x80\x80", "invalid byte sequence at offset 0"}, // above U+10FFFF
        {"\xf5\x80\x80\x80", "invalid byte sequence at offset 0"},
        {"\xc3(", "invalid byte sequence at offset 0"},
        {"\xe2\x82", "incomplete byte sequence at offset 0"},
        {"ok \xf0\x9f\x98", "incomplete byte sequence at offset 3"},
    };
    for (const auto& [text, error] : cases) {
        auto checked = check_utf8(text);
        if (error == nullptr) {
            EXPECT_TRUE(checked) << checked.error();
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), error);
        }
    }
}

} // namespace
} // namespace korvane
