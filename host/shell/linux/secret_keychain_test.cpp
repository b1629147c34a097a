#include "host/app/command_registry.hpp"
#include "host/commands/keychain_commands.hpp"
#include "host/shell/linux/glib_ptr.hpp"
#include "host/shell/linux/secret_keychain.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <unistd.h>

// These tests talk to a real Secret Service. Run them inside a private session:
//   dbus-run-session -- bash -c 'echo -n pw |
//       gnome-keyring-daemon --unlock --components=secrets >/dev/null; ./build/korvane_unit_tests'
namespace secret_keychain_tests {
namespace {

using korvane::kKeychainService;

// Any program that looks items up by these two attributes, whatever its schema name.
const SecretSchema* generic_schema() {
    static const SecretSchema schema = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

std::optional<std::string> raw_lookup(const char* service, const std::string& account) {
    korvane::GErrorPtr error;
    korvane::GCharPtr password(secret_password_lookup_sync(generic_schema(), nullptr, error.out(),
                                                           "service", service, "account",
                                                           account.c_str(), nullptr));
    EXPECT_FALSE(error) << korvane::one_line(error.get());
    if (!password)
        return std::nullopt;
    return std::string(password.get());
}

void raw_store(const char* service, const std::string& account, const char* value) {
    korvane::GErrorPtr error;
    EXPECT_TRUE(secret_password_store_sync(generic_schema(), SECRET_COLLECTION_DEFAULT, "test item",
                                           value, nullptr, error.out(), "service", service,
                                           "account", account.c_str(), nullptr))
        << korvane::one_line(error.get());
}

void raw_clear(const char* service, const std::string& account) {
    secret_password_clear_sync(generic_schema(), nullptr, nullptr, "service", service, "account",
                               account.c_str(), nullptr);
}

class SecretKeychain : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (bus == nullptr || *bus == '\0')
            GTEST_SKIP() << "needs a session bus with a Secret Service (see the comment above)";
    }
    void TearDown() override {
        for (const auto& account : m_accounts)
            raw_clear(kKeychainService, account);
    }

    // An account name that belongs to this test run alone; removed again afterwards.
    std::string account(const std::string& name) {
        std::string unique = "korvane-test-" + std::to_string(::getpid()) + "-" + name;
        m_accounts.push_back(unique);
        return unique;
    }

    korvane::SecretKeychain keychain;

  private:
    std::vector<std::string> m_accounts;
};

TEST_F(SecretKeychain, GetOfAnAccountNeverSetIsEmpty) {
    auto value = keychain.get(account("never-set"));
    ASSERT_TRUE(value) << value.error();
    EXPECT_EQ(*value, std::nullopt);
}

TEST_F(SecretKeychain, StoredValueComesBackUnchanged) {
    const std::string values[] = {"  spaced token  ", "Mật khẩu €", "x"};
    for (const auto& stored : values) {
        std::string name = account("round-trip");
        auto set = keychain.set(name, stored);
        ASSERT_TRUE(set) << set.error();
        auto value = keychain.get(name);
        ASSERT_TRUE(value) << value.error();
        EXPECT_EQ(*value, stored);
    }
}

TEST_F(SecretKeychain, SecondSetReplacesTheFirst) {
    std::string name = account("twice");
    ASSERT_TRUE(keychain.set(name, "first"));
    ASSERT_TRUE(keychain.set(name, "second"));
    EXPECT_EQ(keychain.get(name).value(), "second");
    // Replaced, not added: removing once leaves nothing behind.
    ASSERT_TRUE(keychain.remove(name));
    EXPECT_EQ(raw_lookup(kKeychainService, name), std::nullopt);
}

TEST_F(SecretKeychain, RemoveDeletesAndSucceedsWhenThereIsNothing) {
    std::string name = account("removed");
    ASSERT_TRUE(keychain.set(name, "value"));
    auto removed = keychain.remove(name);
    ASSERT_TRUE(removed) << removed.error();
    EXPECT_EQ(keychain.get(name).value(), std::nullopt);
    auto again = keychain.remove(account("never-there"));
    EXPECT_TRUE(again) << again.error();
}

TEST_F(SecretKeychain, EntriesAreFoundByServiceAndAccountAttributes) {
    std::string name = account("shared");
    raw_store("some.other.service", name, "not ours");
    ASSERT_TRUE(keychain.set(name, "ours"));

    EXPECT_EQ(raw_lookup(kKeychainService, name), "ours");
    EXPECT_EQ(keychain.get(name).value(), "ours");
    ASSERT_TRUE(keychain.remove(name));
    EXPECT_EQ(raw_lookup("some.other.service", name), "not ours");
    raw_clear("some.other.service", name);
}

TEST_F(SecretKeychain, AddressesThatCannotBeStoredAreRefusedInOneLine) {
    std::string prefix = account("nul");
    std::string with_nul = prefix + std::string("\0tail", 5);
    const std::pair<std::string, const char*> cases[] = {
        {"", "The keychain can't address an entry with an empty key."},
        {with_nul, "The keychain can't take a key that contains a NUL character."},
    };
    for (const auto& [key, message] : cases) {
        auto got = keychain.get(key);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), message);
        auto set = keychain.set(key, "v");
        ASSERT_FALSE(set);
        EXPECT_EQ(set.error(), message);
        auto removed = keychain.remove(key);
        ASSERT_FALSE(removed);
        EXPECT_EQ(removed.error(), message);
    }
    // The cut-off account must not have been written under the text before the NUL.
    EXPECT_EQ(raw_lookup(kKeychainService, prefix), std::nullopt);

    auto nul_value = keychain.set(account("nul-value"), std::string("a\0b", 3));
    ASSERT_FALSE(nul_value);
    EXPECT_EQ(nul_value.error(), "The keychain can't take a value that contains a NUL character.");
}

TEST_F(SecretKeychain, HostCommandsWorkAgainstTheRealKeychain) {
    korvane::CommandRegistry registry;
    korvane::register_keychain_commands(registry, keychain);
    std::string key = account("command");

    EXPECT_EQ(registry.call("keychain_get", {{"key", key}}).value(), nullptr);
    ASSERT_TRUE(registry.call("keychain_set", {{"key", key}, {"value", " v "}}));
    EXPECT_EQ(registry.call("keychain_get", {{"key", key}}).value(), " v ");
    ASSERT_TRUE(registry.call("keychain_delete", {{"key", key}}));
    EXPECT_EQ(registry.call("keychain_get", {{"key", key}}).value(), nullptr);
    EXPECT_EQ(registry.call("keychain_set", {{"key", ""}, {"value", "v"}}).error(),
              "The keychain can't address an entry with an empty key.");
}

// Run with KORVANE_EXPECT_NO_KEYCHAIN=1 and neither a session bus nor a display:
//   env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY KORVANE_EXPECT_NO_KEYCHAIN=1
//       ./build/korvane_unit_tests --gtest_filter='SecretKeychainNoService.*'
TEST(SecretKeychainNoService, EveryOperationFailsWithTheLibrarysOneLineMessage) {
    const char* expect = std::getenv("KORVANE_EXPECT_NO_KEYCHAIN");
    if (expect == nullptr || std::string(expect) != "1")
        GTEST_SKIP() << "set KORVANE_EXPECT_NO_KEYCHAIN=1 in an environment without a keychain";
    korvane::SecretKeychain keychain;
    auto check = [](const std::string& message) {
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(message.rfind("The keychain can't", 0), std::string::npos) << message;
    };

    auto got = keychain.get("jwt");
    ASSERT_FALSE(got);
    check(got.error());
    auto set = keychain.set("jwt", "token");
    ASSERT_FALSE(set);
    check(set.error());
    auto removed = keychain.remove("jwt");
    ASSERT_FALSE(removed);
    check(removed.error());
}

} // namespace
} // namespace secret_keychain_tests
