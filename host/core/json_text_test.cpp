/*
 * Checks that the text the writers append parses back with nlohmann::json to exactly the value
 * that was written.
 */
#include "host/core/json_text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvane {
namespace {

TEST(JsonText, StringsReadBackAsWritten) {
    // Covers the empty string, an embedded NUL (hence the explicit length), control characters,
    // multibyte UTF-8 and characters that are passed through unescaped.
    const std::string cases[] = {
        "",
        "plain name.txt",
        "quote \" and backslash \\",
        "tab\tnew\nline\rreturn",
        std::string("nul \0 inside", 12),
        "\x01\x1f control",
        "tiếng Việt \xEF\xBF\xBD replacement",
        "</script> and \u2028",
    };
    for (const auto& text : cases) {
        std::string out;
        append_json_string(out, text);
        EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text) << out;
    }
}

TEST(JsonText, UnsignedIntegersAtTheEdges) {
    // Zero, a small value and the uint64_t maximum.
    for (std::uint64_t value : {0ULL, 5ULL, 18446744073709551615ULL}) {
        std::string out;
        append_json_uint(out, value);
        EXPECT_EQ(nlohmann::json::parse(out).get<std::uint64_t>(), value);
    }
}

} // namespace
} // namespace korvane
