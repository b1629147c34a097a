/*
 * Checks the text helpers on table cases with Vietnamese, Cyrillic and Greek letters, the context
 * rule and the two-character rule of lower-casing, and bytes that are not valid UTF-8.
 */
#include "host/commands/fs_text.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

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
    // The extension is lower-cased too, letters beyond ASCII included. A name with a leading dot
    // still has an extension when a later dot exists.
    const Case cases[] = {
        {"README", ""},    {".env", ""},           {"Photo.JPG", "jpg"}, {"a.tar.gz", "gz"},
        {"trailing.", ""}, {".hidden.TXT", "txt"}, {"..", ""},           {"BÁO CÁO.ĐOCX", "đocx"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(extension_of(name), expected) << name;
}

TEST(TrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    // The trailing cases show that trimming stops at an invalid byte and keeps a multi-byte letter
    // whole; white space between words is never touched.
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
