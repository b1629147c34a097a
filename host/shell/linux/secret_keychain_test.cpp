#include "host/commands/keychain_commands.hpp"
#include "host/core/command_registry.hpp"
#include "host/shell/linux/glib_ptr.hpp"
#include "host/shell/linux/private_bus_for_tests.hpp"
#include "host/shell/linux/secret_keychain.hpp"
#include "host/test_support/test_child.hpp"

#include <chrono>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

// Used to copy this process's environment into the spawned child.
extern char** environ;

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
    // Differs from the production schema only in its name; with SECRET_SCHEMA_DONT_MATCH_NAME both
    // find the same items.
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

// A lookup error fails the test, while a missing item returns nullopt, so callers can tell
// "absent" from "broken".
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

// Errors are ignored, because cleanup often clears accounts that are already gone.
void raw_clear(const char* service, const std::string& account) {
    secret_password_clear_sync(generic_schema(), nullptr, nullptr, "service", service, "account",
                               account.c_str(), nullptr);
}

// The fixture's name hides korvane::SecretKeychain in this namespace, which is why the class is
// always spelt with korvane:: here.
class SecretKeychain : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // An unset variable and an empty one both mean no session bus.
        if (bus == nullptr || *bus == '\0')
            GTEST_SKIP() << "needs a session bus with a Secret Service (see the comment above)";
    }
    void TearDown() override {
        for (const auto& account : m_accounts)
            raw_clear(kKeychainService, account);
    }

    // An account name that belongs to this test run alone; removed again afterwards.
    std::string account(const std::string& name) {
        // For process 4242 and name "twice" this gives "korvane-test-4242-twice". Asking again
        // with the same name returns the same account; it is recorded twice and cleared twice,
        // which is harmless.
        std::string unique = "korvane-test-" + std::to_string(::getpid()) + "-" + name;
        m_accounts.push_back(unique);
        return unique;
    }

    // Uses the default time limit; only the asynchronous calls honour it.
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
    // Leading and trailing spaces, non-ASCII UTF-8 and a single character must all come back byte
    // for byte.
    const std::string values[] = {"  spaced token  ", "Mật khẩu €", "x"};
    for (const auto& stored : values) {
        // Each pass reuses the same account, so each set also replaces the value left by the
        // previous pass.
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
    // Checked with the raw lookup, so a leftover second item would show even if the class hid it.
    EXPECT_EQ(raw_lookup(kKeychainService, name), std::nullopt);
}

TEST_F(SecretKeychain, RemoveDeletesAndSucceedsWhenThereIsNothing) {
    std::string name = account("removed");
    ASSERT_TRUE(keychain.set(name, "value"));
    auto removed = keychain.remove(name);
    ASSERT_TRUE(removed) << removed.error();
    EXPECT_EQ(keychain.get(name).value(), std::nullopt);
    // An account that was never written still removes successfully.
    auto again = keychain.remove(account("never-there"));
    EXPECT_TRUE(again) << again.error();
}

TEST_F(SecretKeychain, EntriesAreFoundByServiceAndAccountAttributes) {
    std::string name = account("shared");
    // Same account but a different service attribute: this item must be neither read nor removed
    // by the keychain.
    raw_store("some.other.service", name, "not ours");
    ASSERT_TRUE(keychain.set(name, "ours"));

    EXPECT_EQ(raw_lookup(kKeychainService, name), "ours");
    EXPECT_EQ(keychain.get(name).value(), "ours");
    ASSERT_TRUE(keychain.remove(name));
    // Still present after the keychain's remove, so removal matched on both attributes.
    EXPECT_EQ(raw_lookup("some.other.service", name), "not ours");
    raw_clear("some.other.service", name);
}

TEST_F(SecretKeychain, AddressesThatCannotBeStoredAreRefusedInOneLine) {
    std::string prefix = account("nul");
    // The length form keeps the NUL; a plain literal would stop the string before it.
    std::string with_nul = prefix + std::string("\0tail", 5);
    const std::pair<std::string, const char*> cases[] = {
        {"", "The keychain can't address an entry with an empty key."},
        {with_nul, "The keychain can't take a key that contains a NUL character."},
    };
    // Each refused address is tried on all three blocking calls, and each must fail with the same
    // one-line message.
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

    // The value check applies to set only; here the account itself is valid.
    auto nul_value = keychain.set(account("nul-value"), std::string("a\0b", 3));
    ASSERT_FALSE(nul_value);
    EXPECT_EQ(nul_value.error(), "The keychain can't take a value that contains a NUL character.");
}

TEST_F(SecretKeychain, HostCommandsWorkAgainstTheRealKeychain) {
    korvane::CommandRegistry registry;
    korvane::register_keychain_commands(registry, keychain);
    std::string key = account("command");
    // run_deferred returns nothing when the command is missing or not deferred, which is reported
    // here and turned into a failure.
    auto run = [&](const char* name, const korvane::Json& args) {
        auto answer = korvane::testing_support::run_deferred(registry, name, args);
        EXPECT_TRUE(answer.has_value()) << name << " is not answered later";
        return answer ? *answer : korvane::Result<korvane::Json>(korvane::fail("no answer"));
    };

    // A missing key reaches the page as JSON null.
    EXPECT_EQ(run("keychain_get", {{"key", key}}).value(), nullptr);
    ASSERT_TRUE(run("keychain_set", {{"key", key}, {"value", " v "}}));
    EXPECT_EQ(run("keychain_get", {{"key", key}}).value(), " v ");
    EXPECT_EQ(raw_lookup(kKeychainService, key), " v ");
    ASSERT_TRUE(run("keychain_set", {{"key", key}, {"value", "second"}}));
    EXPECT_EQ(run("keychain_get", {{"key", key}}).value(), "second");
    ASSERT_TRUE(run("keychain_delete", {{"key", key}}));
    EXPECT_EQ(run("keychain_get", {{"key", key}}).value(), nullptr);
    EXPECT_EQ(raw_lookup(kKeychainService, key), std::nullopt);
    ASSERT_TRUE(run("keychain_delete", {{"key", key}})); // nothing left to remove
    // The validation message passes through the command unchanged.
    EXPECT_EQ(run("keychain_set", {{"key", ""}, {"value", "v"}}).error(),
              "The keychain can't address an entry with an empty key.");
    // Written by the blocking calls (key custody), read by the commands, and back.
    ASSERT_TRUE(keychain.set(key, "from a worker"));
    EXPECT_EQ(run("keychain_get", {{"key", key}}).value(), "from a worker");
}

// A Secret Service that takes every call and never answers, as one waiting on an unlock prompt
// nobody sees: it owns the service's bus name and drops every call it receives.
class SilentService {
  public:
    // Owns the Secret Service's bus name and answers nothing, so clients wait until their own
    // limit.
    explicit SilentService(const std::string& address) {
        m_connection = korvane::testing_support::connect_to(address);
        if (!m_connection)
            return;
        g_dbus_connection_add_filter(
            m_connection.get(),
            [](GDBusConnection*, GDBusMessage* message, gboolean incoming,
               gpointer) -> GDBusMessage* {
                // Only incoming method calls are dropped. Replies and signals still pass, so the
                // RequestName reply below still arrives.
                if (incoming &&
                    g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
                    // Returning null from a GDBus filter drops the message, and the filter must
                    // then release it itself.
                    g_object_unref(message);
                    return nullptr;
                }
                return message;
            },
            nullptr, nullptr);
        korvane::GErrorPtr error;
        korvane::GVariantPtr owned(g_dbus_connection_call_sync(
            m_connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.secrets", 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out()));
        // Ready once RequestName got a reply; the reply's code is not examined.
        m_ready = static_cast<bool>(owned);
    }
    ~SilentService() {
        if (m_connection)
            g_dbus_connection_close_sync(m_connection.get(), nullptr, nullptr);
    }
    bool ready() const { return m_ready; }

  private:
    korvane::GObjectPtr<GDBusConnection> m_connection;
    bool m_ready = false;
};

// Carries the result file's path from the parent to the child.
constexpr const char* kSilentResultVariable = "KORVANE_SILENT_KEYCHAIN_RESULT";

// The child's side: the three commands' keychain calls against the silent service of the bus it
// was started on. Writes one line per answer, then the loop's tick count.
int answer_each_call_of_a_silent_keychain() {
    // Without the variable the child cannot report, so it exits 2, which the parent treats as
    // failure.
    const char* result_file = std::getenv(kSilentResultVariable);
    if (result_file == nullptr)
        return 2;
    // A 400 ms limit keeps the wait short while the silent service stalls every call.
    korvane::SecretKeychain stalled(std::chrono::milliseconds(400));
    std::vector<std::string> answers;
    int ticks = 0;
    // Ticks every 10 ms; the count shows the main loop kept running while the calls waited.
    guint ticker = g_timeout_add(
        10,
        [](gpointer count) -> gboolean {
            ++*static_cast<int*>(count);
            return G_SOURCE_CONTINUE;
        },
        &ticks);
    auto started = std::chrono::steady_clock::now();
    // Three calls are started back to back on the same account; each must get its own answer.
    stalled.get_async("jwt", [&](korvane::Result<std::optional<std::string>> got) {
        answers.push_back(got ? "value" : got.error());
    });
    stalled.set_async("jwt", "t", [&](korvane::Result<void> done) {
        answers.push_back(done ? "stored" : done.error());
    });
    stalled.remove_async("jwt", [&](korvane::Result<void> done) {
        answers.push_back(done ? "removed" : done.error());
    });
    // Counted before the loop runs: 0 shows that no call answered from inside its own start.
    std::size_t answered_at_once = answers.size();
    // The 20 s cap stops a call that never answers from hanging the child.
    while (answers.size() < 3 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
        g_main_context_iteration(nullptr, TRUE);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    // Late cancellations of the abandoned calls must answer nobody a second time.
    auto settle = std::chrono::steady_clock::now();
    // Non-blocking iterations for 300 ms let the late cancellation callbacks run; a second answer
    // from any of them would add a fourth line.
    while (std::chrono::steady_clock::now() - settle < std::chrono::milliseconds(300))
        g_main_context_iteration(nullptr, FALSE);
    g_source_remove(ticker);
    std::string out;
    for (const auto& answer : answers)
        out += answer + "\n";
    out += "at once " + std::to_string(answered_at_once) + "\n";
    // Capped at 20 (about 200 ms of ticks) so the output stays the same however long the wait was.
    out += "ticks " + std::to_string(ticks > 20 ? 20 : ticks) + "\n";
    out +=
        "waited " + std::string(waited < std::chrono::seconds(5) ? "under 5 s" : "too long") + "\n";
    korvane::test_support::write_file(result_file, out);
    return 0;
}
// Registered as "silent-keychain", the name the parent puts in kTestChildVariable to run this
// function instead of the tests.
[[maybe_unused]] const bool kSilentChildRegistered = korvane::test_support::register_test_child(
    "silent-keychain", answer_each_call_of_a_silent_keychain);

// A keychain that never answers (an unlock prompt nobody sees): each call still answers, with a
// clear sentence, within the time limit, while the loop keeps running all along; the window
// would have stayed responsive. libsecret picks its bus once per process, so the calls run in a
// child started on a private bus whose Secret Service is silent.
TEST(SecretKeychainSilent, EveryCallAnswersWithAClearErrorAndTheLoopRunsMeanwhile) {
    korvane::testing_support::PrivateBus bus;
    // An empty address means dbus-daemon could not be started.
    ASSERT_FALSE(bus.address().empty());
    SilentService silent(bus.address());
    ASSERT_TRUE(silent.ready());
    korvane::test_support::TempDir folder("silent-keychain");
    const std::string result_file = folder / "result.txt";

    std::vector<std::string> variables;
    // Copies every variable except the session bus address, which is then replaced by the private
    // bus's address.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string_view text = *variable;
        if (text.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0)
            variables.emplace_back(text);
    }
    variables.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    variables.push_back(std::string(kSilentResultVariable) + "=" + result_file);
    variables.push_back(std::string(korvane::test_support::kTestChildVariable) +
                        "=silent-keychain");
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // Starts this same executable again, found through /proc/self/exe.
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv = {program.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A non-zero exit, including the 2 for a missing result path, fails here before the file is
    // read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Expected: one silent-keychain line per call, none answered at once, the loop ticking
    // throughout, and everything done in under 5 s.
    const std::string silent_line = std::string(korvane::kKeychainSilent) + "\n";
    EXPECT_EQ(korvane::test_support::read_file(result_file),
              silent_line + silent_line + silent_line + "at once 0\nticks 20\nwaited under 5 s\n");
}

// Run with KORVANE_EXPECT_NO_KEYCHAIN=1 and neither a session bus nor a display:
//   env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY KORVANE_EXPECT_NO_KEYCHAIN=1
//       ./build/korvane_unit_tests --gtest_filter='SecretKeychainNoService.*'
TEST(SecretKeychainNoService, EveryOperationFailsWithTheLibrarysOneLineMessage) {
    const char* expect = std::getenv("KORVANE_EXPECT_NO_KEYCHAIN");
    // Opt-in, so the test does not fail on a machine that does have a keychain.
    if (expect == nullptr || std::string(expect) != "1")
        GTEST_SKIP() << "set KORVANE_EXPECT_NO_KEYCHAIN=1 in an environment without a keychain";
    korvane::SecretKeychain keychain;
    // A library failure must be non-empty and a single line, and must not be one of the class's
    // own validation messages.
    auto check = [](const std::string& message) {
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(message.rfind("The keychain can't", 0), std::string::npos) << message;
    };

    // "jwt" passes validation, so any failure here comes from libsecret.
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
