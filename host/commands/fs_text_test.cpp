#include "host/commands/fs_text.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

struct Case {
    std::string input;
    std::string expected;
};

TEST(ToUtf8Lossy, ReplacesEachBrokenSequenceOnce) {
    const Case cases[] = {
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

TEST(ToLowerUnicode, MapsBeyondAscii) {
    const Case cases[] = {
        {"PHOTO", "photo"},
        {"ĐƠN HÀNG", "đơn hàng"},
        {"ẢNH", "ảnh"},
        {"ДОКУМЕНТ", "документ"},
        {"İ", "i\xCC\x87"}, // capital I with dot becomes two characters
        {"ΟΔΟΣ", "οδος"},   // word-final sigma
        {"ΣΑ", "σα"},       // sigma that starts a word
        {"Σ", "σ"},
        {"already lower 123", "already lower 123"},
        {"A\xFF"
         "B",
         "a\xFF"
         "b"}, // invalid bytes pass through untouched
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(to_lower_unicode(input), expected) << input;
}

TEST(ExtensionOf, TakesTheTextAfterTheLastDotThatDoesNotStartTheName) {
    const Case cases[] = {
        {"README", ""},    {".env", ""},           {"Photo.JPG", "jpg"}, {"a.tar.gz", "gz"},
        {"trailing.", ""}, {".hidden.TXT", "txt"}, {"..", ""},           {"BÁO CÁO.ĐOCX", "đocx"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(extension_of(name), expected) << name;
}

TEST(TrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    const Case cases[] = {
        {"  Reports  ", "Reports"},
        {"\t\nReports\r\n", "Reports"},
        {"\xC2\xA0Reports\xE3\x80\x80", "Reports"}, // no-break space, ideographic space
        {"two  words", "two  words"},
        {"   ", ""},
        {"", ""},
        {"\xC2\xA0", ""},
        {"x\xFF ", "x\xFF"},
        {"é ", "é"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(trim_whitespace(input), expected) << testing::PrintToString(input);
}

} // namespace
} // namespace korvane
