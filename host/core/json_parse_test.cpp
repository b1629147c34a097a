#include "host/core/json_parse.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The fast parser must read every document exactly as the reference parser does.
TEST(JsonParse, AgreesWithTheReferenceParser) {
    const char* cases[] = {
        R"({"path":"/tmp/a b","showHidden":true,"maxBytes":200000})",
        R"({"n":-5,"u":18446744073709551615,"f":1.5e3,"z":0,"neg0":-0.0})",
        R"({"nested":{"list":[1,"two",null,false,{"k":[]}]},"empty":{}})",
        R"({"text":"tiếng Việt \u00e9 \ud83d\ude00 \"quoted\" back\\slash \n"})",
        R"([])",
        R"("just text")",
        R"(null)",
    };
    for (const char* text : cases) {
        auto parsed = parse_json(text);
        ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error();
        EXPECT_EQ(parsed.value(), nlohmann::json::parse(text)) << text;
    }
}

TEST(JsonParse, DuplicateKeysKeepTheLastValue) {
    auto parsed = parse_json(R"({"key":1,"key":2})");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed.value()["key"], 2);
}

TEST(JsonParse, RefusesMalformedText) {
    for (const char* text : {"", "{", R"({"a":})", "[1,]", "{'a':1}", "\"\xff\"", "nul", "1 2"}) {
        auto parsed = parse_json(text);
        EXPECT_FALSE(parsed.has_value()) << text;
        if (!parsed.has_value())
            EXPECT_EQ(parsed.error().rfind("Malformed JSON: ", 0), 0u);
    }
}

TEST(JsonParse, LongStringsSurviveWhole) {
    std::string big(3 * 1024 * 1024, 'x');
    big[12345] = '\xc3';
    big[12346] = '\xa9';
    auto parsed = parse_json(nlohmann::json{{"value", big}}.dump());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed.value()["value"].get<std::string>(), big);
}

} // namespace
} // namespace korvane
