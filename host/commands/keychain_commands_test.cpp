/*
 * Runs the keychain commands end to end against an in-memory keychain, calling each registered
 * body the way the bridge does. Each test checks both the reply and the store left behind, and
 * argument decoding is checked separately, so bad input is shown never to reach the keychain.
 */
#include "host/commands/keychain_commands.hpp"

#include <gtest/gtest.h>
#include <map>

namespace korvane {
namespace {

// An in-memory keychain; `failure` makes every operation fail with that description.
class FakeKeychain final : public Keychain {
  public:
    // Each call counts as an operation before the failure check, so operations shows whether the
    // keychain was reached at all, even when it fails.
    Result<std::optional<std::string>> get(const std::string& account) override {
        ++operations;
        if (failure)
            return fail(*failure);
        auto it = entries.find(account);
        // A missing account is a successful lookup with no value, which the get command turns into
        // null.
        if (it == entries.end())
            return std::optional<std::string>();
        return std::optional<std::string>(it->second);
    }
    Result<void> set(const std::string& account, const std::string& value) override {
        ++operations;
        if (failure)
            return fail(*failure);
        entries[account] = value;
        return {};
    }
    Result<void> remove(const std::string& account) override {
        ++operations;
        if (failure)
            return fail(*failure);
        // Erasing an absent account is not an error, so deleting a key that was never set
        // succeeds.
        entries.erase(account);
        return {};
    }

    std::map<std::string, std::string> entries;
    std::optional<std::string> failure;
    int operations = 0;
};

class KeychainCommandsTest : public ::testing::Test {
  protected:
    // The keychain member is declared before registry, so it is built first and destroyed last.
    // That keeps it alive for as long as the registry holds its reference.
    KeychainCommandsTest() { register_keychain_commands(registry, keychain); }

    // Runs a command the way the bridge does; the fake keychain answers at once.
    Result<Json> call(const std::string& name, const Json& args) {
        const Command* command = registry.find(name);
        EXPECT_NE(command, nullptr) << name;
        if (command == nullptr)
            return fail("no command " + name);
        // Only deferred commands are expected here; the check fails if one was registered to run
        // in another way.
        EXPECT_EQ(command->runs_on, RunsOn::Deferred) << name << " would wait on the main loop";
        auto decoded = registry.decode(*command, args);
        if (!decoded)
            return fail(decoded.error());
        std::optional<Result<Json>> answer;
        // The reply stores the result. The fake keychain answers inside the call, so an empty
        // answer afterwards means that the command never replied.
        command->deferred_body(decoded.value(),
                               [&](Result<Json> result) { answer = std::move(result); });
        EXPECT_TRUE(answer.has_value()) << name << " did not answer";
        return answer ? *answer : Result<Json>(fail("no answer"));
    }
    Json ok(const std::string& name, const Json& args) {
        auto result = call(name, args);
        EXPECT_TRUE(result) << name << ": " << result.error();
        // A placeholder lets the test keep comparing after a failed expectation instead of reading
        // a missing value.
        return result ? result.value() : Json("<failed>");
    }
    std::string error_of(const std::string& name, const Json& args) {
        auto result = call(name, args);
        EXPECT_FALSE(result) << name << " succeeded";
        return result ? std::string() : result.error();
    }

    FakeKeychain keychain;
    CommandRegistry registry;
};

TEST_F(KeychainCommandsTest, GetOfAKeyNeverSetIsNull) {
    EXPECT_EQ(ok("keychain_get", {{"key", "jwt"}}), nullptr);
}

TEST_F(KeychainCommandsTest, SetThenGetReturnsTheValueUnchanged) {
    // Surrounding and inner spaces survive the round trip, so values are stored without trimming.
    EXPECT_EQ(ok("keychain_set", {{"key", "email.secret.acc_1"}, {"value", "  pa ss  "}}), nullptr);
    EXPECT_EQ(ok("keychain_get", {{"key", "email.secret.acc_1"}}), "  pa ss  ");
    EXPECT_EQ(keychain.entries,
              (std::map<std::string, std::string>{{"email.secret.acc_1", "  pa ss  "}}));
}

TEST_F(KeychainCommandsTest, SecondSetReplacesTheFirst) {
    ok("keychain_set", {{"key", "jwt"}, {"value", "first"}});
    ok("keychain_set", {{"key", "jwt"}, {"value", "second"}});
    EXPECT_EQ(ok("keychain_get", {{"key", "jwt"}}), "second");
    EXPECT_EQ(keychain.entries.size(), 1u);
}

TEST_F(KeychainCommandsTest, DeleteRemovesTheEntryAndSucceedsWhenThereIsNone) {
    keychain.entries = {{"jwt", "token"}, {"other", "kept"}};
    EXPECT_EQ(ok("keychain_delete", {{"key", "jwt"}}), nullptr);
    EXPECT_EQ(ok("keychain_get", {{"key", "jwt"}}), nullptr);
    EXPECT_EQ(ok("keychain_delete", {{"key", "never-set"}}), nullptr);
    EXPECT_EQ(keychain.entries, (std::map<std::string, std::string>{{"other", "kept"}}));
}

TEST_F(KeychainCommandsTest, KeychainFailuresPassThroughUnchanged) {
    keychain.failure = "The collection is locked.";
    EXPECT_EQ(error_of("keychain_get", {{"key", "jwt"}}), "The collection is locked.");
    EXPECT_EQ(error_of("keychain_set", {{"key", "jwt"}, {"value", "v"}}),
              "The collection is locked.");
    EXPECT_EQ(error_of("keychain_delete", {{"key", "jwt"}}), "The collection is locked.");
}

TEST_F(KeychainCommandsTest, BadArgumentsFailBeforeTheKeychainIsTouched) {
    // Decoding is exact about names and types: "Key" is not "key", and a number or a boolean where
    // text is required is refused with a sentence naming the command and the argument.
    const std::tuple<const char*, Json, const char*> cases[] = {
        {"keychain_set", Json{{"key", "jwt"}},
         "Command keychain_set is missing the argument value."},
        {"keychain_set", Json{{"value", "v"}}, "Command keychain_set is missing the argument key."},
        {"keychain_set", Json{{"key", "jwt"}, {"value", 5}},
         "Command keychain_set needs the argument value as text."},
        {"keychain_get", Json{{"Key", "jwt"}}, "Command keychain_get is missing the argument key."},
        {"keychain_delete", Json{{"key", true}},
         "Command keychain_delete needs the argument key as text."},
    };
    for (const auto& [name, args, message] : cases)
        EXPECT_EQ(error_of(name, args), message) << args.dump();
    // No keychain call happened, so every case failed during decoding.
    EXPECT_EQ(keychain.operations, 0);
    EXPECT_TRUE(keychain.entries.empty());
}

} // namespace
} // namespace korvane
