/*
 * Runs check_utf8 over a table of texts. Each text is paired with the exact error expected, or
 * with nullptr when it must pass. The table fixes both what is accepted at the edges of each byte
 * range and the wording and offset of the first fault.
 */
#include "host/enc/utf8_check.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Utf8Check, AcceptsWellFormedTextAndDescribesTheFirstFault) {
    // An embedded NUL is ASCII and must pass. Offsets count bytes from the start of the text, so
    // "ab\xff" faults at 2 and the cut-off sequence after "ok " faults at 3.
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
            // ASSERT rather than EXPECT, because the next line reads error(), which only a failed
            // result carries.
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), error);
        }
    }
}

} // namespace
} // namespace korvane
