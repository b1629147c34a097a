/*
 * Tests that HeldMap splits a JSON object at its top-level keys, puts it together again after set
 * and remove, and refuses text that is not one object or one value. Most results are parsed with
 * nlohmann::json before they are compared. Only the empty-map test compares the exact text.
 */
#include "host/enc/held_map.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvane {
namespace {

// Compared without regard to key order: the held map puts its keys together in its own order.
using Json = nlohmann::json;

TEST(HeldMap, SplitsAnObjectAndPutsItTogetherAgainWithTheChanges) {
    const std::string text =
        R"( {"notes.items":[{"id":"n1","body":"Gọi lại \"anh\" Tuấn\n"}], "n":1.5e3,)"
        R"("setting.lang":"vi","empty":{},"list":[],"nothing":null,"yes":true} )";
    auto held = HeldMap::split(text);
    ASSERT_TRUE(held.has_value());
    // The text has seven top-level keys, so seven values are held; the nested keys "id" and "body"
    // do not count.
    EXPECT_EQ(held->size(), 7U);
    EXPECT_EQ(Json::parse(held->text()), Json::parse(text));

    held->set("setting.lang", R"("en")");
    held->set("chat.threads", R"([{"id":"c1","title":"Báo giá — 10.000 ₫"}])");
    held->remove("nothing");
    // Removing a key that was never held must leave the map as it was rather than fail.
    held->remove("never there");
    Json expected = Json::parse(text);
    expected["setting.lang"] = "en";
    expected["chat.threads"] = Json::parse(R"([{"id":"c1","title":"Báo giá — 10.000 ₫"}])");
    expected.erase("nothing");
    EXPECT_EQ(Json::parse(held->text()), expected);
}

TEST(HeldMap, KeysNeedingEscapesAndKeysGivenTwice) {
    // "dup" is given twice and its later value, 2, must win. The quote, backslash and tab in keys
    // must come back out escaped.
    auto held = HeldMap::split(R"({"a\"b\\c":1,"dup":1,"dup":2,"tab\t":"x"})");
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(Json::parse(held->text()), Json::parse(R"({"a\"b\\c":1,"dup":2,"tab\t":"x"})"));
}

TEST(HeldMap, ALoneSurrogateReadsAsTheReplacementCharacter) {
    auto held = HeldMap::split(R"({"t":"a\ud800b","pair":"\ud83d\ude00"})");
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(Json::parse(held->text()), Json::parse(R"({"t":"a\ufffdb","pair":"😀"})"));
    // is_value also takes a lone surrogate escape rather than refusing the text.
    EXPECT_TRUE(HeldMap::is_value(R"("half \udc00")"));
}

TEST(HeldMap, RefusesWhatIsNotOneObjectOrValue) {
    // "null" and "[1,2]" are JSON values but not objects, so split refuses them. "{\"a\":1}}" has
    // text after the object.
    for (const char* text : {"", "[1,2]", "\"map\"", "{\"a\":1", "{\"a\":1}}", "{a:1}", "null"}) {
        EXPECT_FALSE(HeldMap::split(text).has_value()) << text;
    }
    for (const char* text : {"", "[1,", "{\"x\":}", "1 2", "nul", "'x'"}) {
        EXPECT_FALSE(HeldMap::is_value(text)) << text;
    }
    for (const char* text : {"0", "-1.5e-3", "\"\"", "[]", " {\"a\":[null,true]} "}) {
        EXPECT_TRUE(HeldMap::is_value(text)) << text;
    }
}

TEST(HeldMap, AnEmptyMap) {
    auto held = HeldMap::split("{}");
    ASSERT_TRUE(held.has_value());
    // The exact text is checked here: an empty map must give "{}", and one set key must give
    // {"a":1} with no spaces.
    EXPECT_EQ(held->text(), "{}");
    held->set("a", "1");
    EXPECT_EQ(held->text(), R"({"a":1})");
}

} // namespace
} // namespace korvane
