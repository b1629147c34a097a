/*
 * Checks the three shape functions against a table of cases and edge inputs. These cover brackets
 * inside strings and escapes, the exact depth limit from both sides, text that is not an object or
 * is malformed, and nesting far past the limit.
 */
#include "host/shell/json_shape.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Wraps inner in depth pairs of brackets; for example, nested(2) is "[[]]", which nests 2.
std::string nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonShape, DepthCountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        std::size_t limit;
        bool deeper;
    };
    // Limits are set to straddle each boundary: "[]" is deeper than 0 but not deeper than 1, and
    // nested(512) fits within 512 while nested(513) does not.
    const Case cases[] = {
        {"1", 0, false},
        {"[]", 0, true},
        {"[]", 1, false},
        {"{\"a\":[{}]}", 3, false},
        {"{\"a\":[{}]}", 2, true},
        {"[\"[[[[[[\"]", 1, false},   // brackets inside a string
        {"[\"\\\"[[[[\"]", 1, false}, // after an escaped quote, still inside
        {"[\"\\\\\",[[]]]", 2, true}, // an escaped backslash ends before the quote
        {nested(512), 512, false},
        {nested(513), 512, true},
        {std::string(100000, '['), 512, true}, // not even valid JSON
    };
    for (const auto& [text, limit, deeper] : cases)
        EXPECT_EQ(json_nests_deeper_than(text, limit), deeper)
            << text.substr(0, 40) << " " << limit;
}

TEST(JsonShape, DepthOfAParsedValue) {
    EXPECT_FALSE(json_value_nests_deeper_than(Json(5), 0));
    EXPECT_TRUE(json_value_nests_deeper_than(Json::array(), 0));
    // Nests 5 levels (the object, the "a" array, the inner object, the "b" array and its empty
    // array), so a limit of 5 holds and 4 fails.
    const auto value = Json::parse(R"({"a":[1,{"b":[[]]}],"c":{}})");
    EXPECT_FALSE(json_value_nests_deeper_than(value, 5));
    EXPECT_TRUE(json_value_nests_deeper_than(value, 4));
    EXPECT_FALSE(json_value_nests_deeper_than(Json::parse(nested(300)), 300));
    EXPECT_TRUE(json_value_nests_deeper_than(Json::parse(nested(300)), 299));
}

TEST(JsonShape, TopLevelKeysOfAnObjectOnly) {
    using Keys = std::vector<std::string>;
    EXPECT_EQ(json_object_keys(R"({"b":1,"a":{"inner":2},"c":[{"x":1}]})"), (Keys{"b", "a", "c"}));
    EXPECT_EQ(json_object_keys("{}"), Keys{});
    EXPECT_EQ(json_object_keys(" {\"k\":null} \n"), Keys{"k"});
    // Covers empty input, tops that are not objects, trailing text, truncated text and non-JSON;
    // each must give nullopt.
    for (const std::string bad :
         {"", "[]", "\"text\"", "12", "{\"a\":1} extra", "{\"a\":", "not json"})
        EXPECT_EQ(json_object_keys(bad), std::nullopt) << bad;
    // 100000 levels must be refused by the depth limit rather than being walked.
    EXPECT_EQ(json_object_keys("{\"deep\":" + nested(100000) + "}"), std::nullopt);
    // Counting the object as level 1, 511 brackets reach exactly 512 and pass, while 512 brackets
    // reach 513 and fail.
    EXPECT_EQ(json_object_keys("{\"ok\":" + nested(511) + "}"), Keys{"ok"});
    EXPECT_EQ(json_object_keys("{\"deep\":" + nested(512) + "}"), std::nullopt);
}

} // namespace
} // namespace korvane
