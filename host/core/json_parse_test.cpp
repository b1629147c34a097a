#include "host/core/json_parse.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The fast parser must read every document exactly as the reference parser does.
TEST(JsonParse, AgreesWithTheReferenceParser) {
    const char* cases[] = {
        R"({"path":"/tmp/a b","showHidden":true,"maxBytes":200000})",
        R"({"n":-5,"u":18446744073709551615,"f":1.5e3,"z":0,"neg0":-0.0})",
        R"({"nested":{"list":[1,"two",null,false,{"k":[]}]},"empty":{}})",
        R"({"zz":1,"aa":{"y":[{"q":1,"b":2}],"c":null}})",
        R"({"text":"tiếng Việt \u00e9 \ud83d\ude00 \"quoted\" back\\slash \n"})",
        R"([])",
        R"("just text")",
        R"(null)",
    };
    for (const char* text : cases) {
        auto parsed = parse_json(text);
        ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error();
        EXPECT_EQ(parsed.value(), Json::parse(text)) << text;
    }
}

TEST(JsonParse, DuplicateKeysKeepTheLastValue) {
    auto parsed = parse_json(R"({"key":1,"key":2})");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed.value()["key"], 2);
}

std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// {"k<count-1>":..., ..., "k0":...}: keys in falling order, so a sorting parser reverses them.
std::string falling_keys_object(int count, const std::string& extra = "") {
    std::string text = "{";
    for (int i = count - 1; i >= 0; --i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + (i > 0 ? "," : "");
    return text + extra + "}";
}

std::vector<std::string> falling_keys(int count) {
    std::vector<std::string> keys;
    for (int i = count - 1; i >= 0; --i)
        keys.push_back("k" + std::to_string(i));
    return keys;
}

// Small objects and objects large enough to be read through an index behave alike.
TEST(JsonParse, ObjectsKeepTheKeyOrderOfTheText) {
    for (int count : {2, 32, 33, 500}) {
        auto parsed =
            parse_json(R"({"zz":)" + falling_keys_object(count) + R"(,"aa":[{"y":1,"b":2}]})");
        ASSERT_TRUE(parsed.has_value()) << count << ": " << parsed.error();
        EXPECT_EQ(keys_of(parsed.value()), (std::vector<std::string>{"zz", "aa"}));
        EXPECT_EQ(keys_of(parsed.value()["zz"]), falling_keys(count)) << count;
        EXPECT_EQ(keys_of(parsed.value()["aa"][0]), (std::vector<std::string>{"y", "b"}));
    }
}

// As JSON.parse: the first place, the last value.
TEST(JsonParse, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    for (int count : {3, 40}) {
        auto parsed = parse_json(falling_keys_object(count, R"(,"k1":"again","k2":{"x":0})"));
        ASSERT_TRUE(parsed.has_value()) << count << ": " << parsed.error();
        EXPECT_EQ(keys_of(parsed.value()), falling_keys(count)) << count;
        EXPECT_EQ(parsed.value()["k1"], "again") << count;
        EXPECT_EQ(parsed.value()["k2"], Json::parse(R"({"x":0})")) << count;
        EXPECT_EQ(parsed.value()["k0"], 0) << count;
    }
}

// JSON.stringify writes large whole numbers in full (1e20 as 21 digits); they are read as
// doubles, as JSON.parse reads them, and the rest of the text is kept.
TEST(JsonParse, IntegersBeyond64BitsAreReadAsDoubles) {
    auto parsed = parse_json(R"({"zz":100000000000000000000,"aa":[-18446744073709551616,"x"]})");
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed.value().dump(), R"({"zz":1e+20,"aa":[-1.8446744073709552e+19,"x"]})");
}

TEST(JsonParse, RefusesMalformedText) {
    for (const char* text : {"", "{", R"({"a":})", "[1,]", "{'a':1}", "\"\xff\"", "nul", "1 2",
                             "01", "[1.]", "1e400"}) {
        auto parsed = parse_json(text);
        EXPECT_FALSE(parsed.has_value()) << text;
        if (!parsed.has_value()) {
            EXPECT_EQ(parsed.error().rfind("Malformed JSON: ", 0), 0u);
        }
    }
}

// JSON.stringify writes a lone surrogate of a JavaScript string as an escape, which is not
// valid Unicode: it becomes U+FFFD and the rest of the message is read as usual.
TEST(JsonParse, LoneSurrogatesBecomeReplacementCharacters) {
    struct Case {
        const char* text;
        std::string value;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {R"({"v":"a\ud800b"})", "a" + replacement + "b"},
        {R"({"v":"\udfff"})", replacement},
        {R"({"v":"\uDBFF\u0041"})", replacement + "A"},
        {R"({"v":"\ud800\ud800\udc00"})", replacement + "\xF0\x90\x80\x80"},
        {R"({"v":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"}, // a pair stays one character
        {R"({"v":"\\ud800"})", "\\ud800"},               // an escaped backslash, then text
        {R"({"v":"end\ud83d"})", "end" + replacement},
    };
    for (const auto& test : cases) {
        auto parsed = parse_json(test.text);
        ASSERT_TRUE(parsed.has_value()) << test.text << ": " << parsed.error();
        EXPECT_EQ(parsed.value()["v"].get<std::string>(), test.value) << test.text;
    }
    auto whole = parse_json(R"({"path":"/tmp/x\udc00.txt","showHidden":true})");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole.value()["showHidden"], true);
}

TEST(JsonParse, LongStringsSurviveWhole) {
    std::string big(3 * 1024 * 1024, 'x');
    big[12345] = '\xc3';
    big[12346] = '\xa9';
    auto parsed = parse_json(Json{{"value", big}}.dump());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed.value()["value"].get<std::string>(), big);
}

} // namespace
} // namespace korvane
