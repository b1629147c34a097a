/*
 * Tests CommandRegistry through call. Each test registers a command whose body records what it ran
 * with, calls it with good and bad arguments, and checks both the sentence answered and whether
 * the body ran. The tests also check that names starting with plugin: get their own refusal, that
 * exceptions and error values of bodies become sentences, that Deferred commands cannot be called,
 * and that closing steps run once, in order.
 */
#include "host/core/command_registry.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace korvane {
namespace {

// A registry with one command that records the arguments it ran with.
class CommandRegistryTest : public ::testing::Test {
  protected:
    // The body counts its runs and keeps the value argument, so a test can tell whether decoding
    // let the call through and with what.
    void add_recording(std::string name, std::vector<ArgSpec> args) {
        registry.add(std::move(name), RunsOn::Main, std::move(args), [this](const Args& args) {
            ++runs;
            last_args = args.json("value");
            return Result<Json>(Json("ran"));
        });
    }

    CommandRegistry registry;
    int runs = 0;
    Json last_args;
};

TEST_F(CommandRegistryTest, UnknownCommandIsRefusedWithItsName) {
    auto result = registry.call("no_such_command", Json::object());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Unknown command: no_such_command.");

    auto plugin = registry.call("plugin:fs|read", Json::object());
    ASSERT_FALSE(plugin);
    EXPECT_EQ(plugin.error(), "The operation plugin:fs|read is not allowed.");
}

TEST_F(CommandRegistryTest, MissingRequiredArgumentNamesCommandAndKeyAndSkipsTheBody) {
    add_recording("write_note", {ArgSpec{"path", ArgType::Text}, ArgSpec{"value", ArgType::Text}});
    // Each case lacks a required argument in a different way, and the sentence names the first
    // missing key in spec order.
    const std::pair<Json, const char*> cases[] = {
        {Json{{"path", "/tmp/x"}}, "Command write_note is missing the argument value."},
        {Json{{"path", "/tmp/x"}, {"value", nullptr}},
         "Command write_note is missing the argument value."},
        {Json{{"value", "text"}}, "Command write_note is missing the argument path."},
        {Json(), "Command write_note is missing the argument path."},
        // Keys are matched exactly: a differently spelled key does not count.
        {Json{{"Path", "/tmp/x"}, {"value", "text"}},
         "Command write_note is missing the argument path."},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.dump());
        auto result = registry.call("write_note", args);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), message);
    }
    // No case reached the body.
    EXPECT_EQ(runs, 0);
}

struct TypeCase {
    ArgType type;
    Json accepted;
    Json refused;
    const char* refusal;
};

TEST_F(CommandRegistryTest, ArgumentOfTheWrongTypeNamesCommandKeyAndExpectedType) {
    // Each row gives one value the type must accept and one it must refuse. Json::parse("42")
    // gives an unsigned integer and 3.0 a whole float, and both pass; -1 and 1.5 do not.
    const TypeCase cases[] = {
        {ArgType::Text, "words", 5, "Command typed needs the argument value as text."},
        {ArgType::Boolean, true, "true", "Command typed needs the argument value as a boolean."},
        {ArgType::UnsignedInteger, Json::parse("42"), -1,
         "Command typed needs the argument value as an unsigned integer."},
        {ArgType::UnsignedInteger, 3.0, 1.5,
         "Command typed needs the argument value as an unsigned integer."},
        {ArgType::TextArray, Json::array({"a", "b"}), Json::array({"a", 1}),
         "Command typed needs the argument value as an array of text."},
        {ArgType::TextArray, Json::array(), "a",
         "Command typed needs the argument value as an array of text."},
        {ArgType::Object, Json::object(), Json::array(),
         "Command typed needs the argument value as an object."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.refusal + (" accepting " + test.accepted.dump()));
        // A fresh registry for each row, so the run count and the recorded value start clean.
        registry = CommandRegistry();
        runs = 0;
        add_recording("typed", {ArgSpec{"value", test.type}});

        // The refused value goes first, so runs staying 0 shows the body never saw it.
        auto refused = registry.call("typed", Json{{"value", test.refused}});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), test.refusal);
        EXPECT_EQ(runs, 0);

        auto accepted = registry.call("typed", Json{{"value", test.accepted}});
        ASSERT_TRUE(accepted) << accepted.error();
        // The body saw exactly the value that was sent.
        EXPECT_EQ(last_args, test.accepted);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(CommandRegistryTest, OptionalArgumentThatIsNullOrAbsentTakesTheFallback) {
    std::vector<std::pair<bool, std::optional<std::uint64_t>>> seen;
    registry.add("optional", RunsOn::Main,
                 {ArgSpec{"flag", ArgType::Boolean, Required::No},
                  ArgSpec{"limit", ArgType::UnsignedInteger, Required::No}},
                 [&](const Args& args) {
                     seen.emplace_back(args.boolean("flag", true), args.unsigned_integer("limit"));
                     return Result<Json>(Json());
                 });

    // Absent and null arguments both give the fallback for boolean and nullopt for
    // unsigned_integer.
    ASSERT_TRUE(registry.call("optional", Json::object()));
    ASSERT_TRUE(registry.call("optional", Json{{"flag", nullptr}, {"limit", nullptr}}));
    ASSERT_TRUE(registry.call("optional", Json{{"flag", false}, {"limit", 7u}}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(true, std::optional<std::uint64_t>()));
    EXPECT_EQ(seen[1], std::make_pair(true, std::optional<std::uint64_t>()));
    EXPECT_EQ(seen[2], std::make_pair(false, std::optional<std::uint64_t>(7)));
}

TEST_F(CommandRegistryTest, ArgumentsThatAreNotAnObjectAreRefused) {
    add_recording("takes_object", {});
    auto result = registry.call("takes_object", Json::array({1, 2}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Command takes_object takes its arguments as one JSON object.");
    EXPECT_EQ(runs, 0);
    // Null arguments mean none and are accepted.
    EXPECT_TRUE(registry.call("takes_object", Json()));
}

TEST_F(CommandRegistryTest, ExceptionInABodyBecomesAnErrorSentence) {
    registry.add("throws_std", RunsOn::Main, {},
                 [](const Args&) -> Result<Json> { throw std::runtime_error("disk on fire"); });
    // A non-standard exception carries no message, so the sentence ends at "failed."
    registry.add("throws_other", RunsOn::Main, {}, [](const Args&) -> Result<Json> { throw 7; });

    auto from_std = registry.call("throws_std", Json::object());
    ASSERT_FALSE(from_std);
    EXPECT_EQ(from_std.error(), "Command throws_std failed: disk on fire");

    auto from_other = registry.call("throws_other", Json::object());
    ASSERT_FALSE(from_other);
    EXPECT_EQ(from_other.error(), "Command throws_other failed.");
}

TEST_F(CommandRegistryTest, DeferredCommandCannotBeCalledSynchronously) {
    bool ran = false;
    registry.add_deferred("ask_later", {}, [&](const Args&, Reply reply) {
        ran = true;
        reply(Json());
    });
    auto result = registry.call("ask_later", Json::object());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Command ask_later answers later and cannot be called directly.");
    // call refuses a Deferred command before decoding, so the body never runs.
    EXPECT_FALSE(ran);
}

TEST_F(CommandRegistryTest, ErrorValueOfABodyIsPassedOnUnchanged) {
    registry.add("refuses", RunsOn::Main, {},
                 [](const Args&) -> Result<Json> { return fail("Invalid path."); });
    auto result = registry.call("refuses", Json::object());
    ASSERT_FALSE(result);
    // The body's own sentence comes back without a command prefix.
    EXPECT_EQ(result.error(), "Invalid path.");
}

TEST(CommandRegistryClosing, StepsRunOnceInTheOrderAdded) {
    CommandRegistry registry;
    std::vector<int> ran;
    registry.add_closing_step([&] { ran.push_back(1); });
    registry.add_closing_step([&] { ran.push_back(2); });
    registry.close();
    // The second close finds the list empty and runs nothing.
    registry.close();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace korvane
