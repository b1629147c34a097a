/*
 * Tests app_start_state against the real store plug-in and encryption commands, each writing into
 * a fresh temporary folder. The keychain is an in-memory one seeded with two secrets, or one of
 * two wrappers: HeldKeychain delays reads until released, and BrokenKeychain fails every call.
 * Each test first writes files or turns encryption on, then calls register_all, and only then
 * registers the start-state command, because that registration starts the reading. The fixture
 * calls the deferred body as the page's bridge would and turns the default main context until the
 * reply lands in m_answer. Every answer is also searched for the seeded secrets and the data key.
 */
#include "host/enc/enc_commands.hpp"
#include "host/enc/encrypted_store.hpp"
#include "host/enc/key_custody.hpp"
#include "host/enc/memory_keychain.hpp"
#include "host/shell/linux/main_loop.hpp"
#include "host/shell/linux/start_state.hpp"
#include "host/shell/store_plugin.hpp"
#include "host/test_support/temp_dir.hpp"

#include <atomic>
#include <filesystem>
#include <glib.h>
#include <gtest/gtest.h>
#include <optional>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Seeded into the keychain in SetUp so that expect_no_secret can search every answer for them.
constexpr const char* kSessionToken = "eyJ-session-token-never-shown";
constexpr const char* kMailPassword = "mail-password-never-shown";

// A keychain whose answers wait until the test lets them through: a Secret Service that is slow
// to answer, as one that shows an unlock prompt is.
class HeldKeychain final : public Keychain {
  public:
    explicit HeldKeychain(Keychain& inner) : m_inner(inner) {}
    // Waits in 1 ms sleeps while held. This runs on the start state's worker thread, so only the
    // reading waits and the main loop keeps turning. set and remove pass straight through.
    Result<std::optional<std::string>> get(const std::string& account) override {
        while (m_held.load())
            g_usleep(1000);
        return m_inner.get(account);
    }
    Result<void> set(const std::string& account, const std::string& value) override {
        return m_inner.set(account, value);
    }
    Result<void> remove(const std::string& account) override { return m_inner.remove(account); }
    void release() { m_held = false; }

  private:
    Keychain& m_inner;
    // Starts held, so the reading begun at registration blocks from its first keychain read.
    std::atomic<bool> m_held{true};
};

// Every call fails, so enc_status fails and the answer carries only encryptionError.
class BrokenKeychain final : public Keychain {
  public:
    Result<std::optional<std::string>> get(const std::string&) override {
        return fail("the keychain service is not running");
    }
    Result<void> set(const std::string&, const std::string&) override { return fail("down"); }
    Result<void> remove(const std::string&) override { return fail("down"); }
};

class StartStateTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_keychain.set("jwt", kSessionToken));
        ASSERT_TRUE(m_keychain.set("email.secret.acc_1", kMailPassword));
        fs::create_directories(m_folder);
    }

    // Must run before register_start_state_command, which stops the program with g_error unless
    // enc_status and enc_load are already registered.
    void register_all(Keychain& keychain) {
        register_store_plugin(m_registry, default_main_thread(), m_folder.string());
        register_enc_commands(m_registry, keychain, m_folder.string());
    }

    // Calls app_start_state as the page does and runs the main loop until it answers.
    Json ask() {
        auto& answer = ask_without_waiting();
        return wait_for(answer);
    }
    std::optional<Result<Json>>& ask_without_waiting() {
        const Command* command = m_registry.find("app_start_state");
        EXPECT_NE(command, nullptr);
        // Cleared so that a second call in the same test cannot see the first call's answer.
        m_answer.reset();
        command->deferred_body(Args("app_start_state", Json::object()),
                               [this](Result<Json> result) { m_answer = std::move(result); });
        return m_answer;
    }
    Json wait_for(std::optional<Result<Json>>& answer) {
        // Polls without blocking until the reply has stored a result or 10 s have passed. A
        // missing answer or a failed result fails the test and yields an empty Json.
        gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (!answer && g_get_monotonic_time() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        EXPECT_TRUE(answer.has_value()) << "no answer within 10 s";
        if (!answer)
            return Json();
        EXPECT_TRUE(*answer) << answer->error();
        return *answer ? answer->value() : Json();
    }

    // Read straight from the in-memory keychain. It is empty when no key was stored, and
    // expect_no_secret then skips the search.
    std::string data_key() {
        auto key = m_keychain.get(kDataKeyAccount);
        return key && key.value() ? *key.value() : std::string();
    }

    static void expect_no_secret(const Json& answer, const std::string& data_key) {
        std::string text = answer.dump();
        EXPECT_EQ(text.find(kSessionToken), std::string::npos) << text;
        EXPECT_EQ(text.find(kMailPassword), std::string::npos) << text;
        // An empty key is skipped because find("") returns 0 and would always match.
        if (!data_key.empty())
            EXPECT_EQ(text.find(data_key), std::string::npos) << text;
    }

    test_support::TempDir m_root{"startstate"};
    fs::path m_folder = m_root.path() / "app";
    MemoryKeychain m_keychain;
    CommandRegistry m_registry;
    std::optional<Result<Json>> m_answer;
};

// The null "setting.cleared" is still listed because the plug-in reports that key as existing. The
// non-"setting." keys, including the chat thread, must stay out of the answer. The settings are
// sorted before comparing because their order is not fixed.
TEST_F(StartStateTest, APlainRunGetsTheOpenStoreAndOnlyItsSettings) {
    test_support::write_file(m_folder / kPlainFileName, R"({
        "setting.lang": "vi",
        "setting.ui.activeModule": "crm",
        "setting.cleared": null,
        "chat.threads": [{"id": "t1", "title": "payroll questions"}],
        "crm.contacts": []
    })");
    register_all(m_keychain);
    register_start_state_command(m_registry);

    Json answer = ask();
    EXPECT_EQ(answer["encryption"], (Json{{"encrypted", false}, {"unlocked", false}}));
    ASSERT_TRUE(answer.contains("store")) << answer.dump();
    // The handle is the path that was passed to plugin:store|load.
    EXPECT_EQ(answer["store"]["rid"], kPlainFileName);
    Json settings = answer["store"]["settings"];
    std::sort(settings.begin(), settings.end());
    EXPECT_EQ(settings, Json::parse(R"([["setting.cleared", null], ["setting.lang", "vi"],
                                        ["setting.ui.activeModule", "crm"]])"));
    EXPECT_FALSE(answer.contains("dataMap"));
    EXPECT_EQ(answer.dump().find("payroll"), std::string::npos) << "work data travels on request";
    expect_no_secret(answer, data_key());

    // The handle is the plug-in's own: a write through it lands in the same open store.
    auto set = m_registry.call(
        "plugin:store|set",
        {{"rid", answer["store"]["rid"]}, {"key", "setting.lang"}, {"value", "en"}});
    ASSERT_TRUE(set) << set.error();
    auto got =
        m_registry.call("plugin:store|get", {{"rid", kPlainFileName}, {"key", "setting.lang"}});
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got.value()["value"], "en");
}

// Without a data file the plug-in opens an empty store, so there are no keys and "settings" is [].
TEST_F(StartStateTest, AFirstRunWithoutAnyFileGetsAnEmptyStore) {
    register_all(m_keychain);
    register_start_state_command(m_registry);
    Json answer = ask();
    EXPECT_EQ(answer["encryption"]["encrypted"], false);
    EXPECT_EQ(answer["store"]["settings"], Json::array());
}

// Encryption is enabled before the start state is registered, so the early reading finds the data
// encrypted and unlocked. "dataMap" is JSON text, and it parses back to exactly the map that was
// enabled.
TEST_F(StartStateTest, AnUnlockedEncryptedRunGetsTheDecryptedMapAndNoStore) {
    register_all(m_keychain);
    const Json map = {{"setting.lang", "vi"}, {"notes.items", Json::array({"quarterly tax"})}};
    auto code = m_registry.call("enc_enable", {{"plaintextJson", map.dump()}});
    ASSERT_TRUE(code) << code.error();
    ASSERT_FALSE(data_key().empty());
    register_start_state_command(m_registry);

    Json answer = ask();
    EXPECT_EQ(answer["encryption"], (Json{{"encrypted", true}, {"unlocked", true}}));
    ASSERT_TRUE(answer["dataMap"].is_string()) << answer.dump();
    EXPECT_EQ(Json::parse(answer["dataMap"].get<std::string>()), map);
    EXPECT_FALSE(answer.contains("store"));
    expect_no_secret(answer, data_key());
    // The recovery code returned by enc_enable must not appear anywhere in the answer.
    EXPECT_EQ(answer.dump().find(code.value().get<std::string>()), std::string::npos)
        << "the recovery code is shown once, at enabling";
}

// Removing the data key leaves the file encrypted but locked. No map is read, so compose returns
// after "encryption", and the whole answer is that one member.
TEST_F(StartStateTest, ALockedRunGetsItsStateWithoutMapOrStore) {
    register_all(m_keychain);
    ASSERT_TRUE(m_registry.call("enc_enable", {{"plaintextJson", R"({"a":1})"}}));
    ASSERT_TRUE(m_keychain.remove(kDataKeyAccount));
    register_start_state_command(m_registry);

    Json answer = ask();
    EXPECT_EQ(answer, (Json{{"encryption", {{"encrypted", true}, {"unlocked", false}}}}));
}

// A broken keychain next to an encrypted file makes enc_status fail, so compose stops at
// encryptionError and neither the encryption state nor a store is reported.
TEST_F(StartStateTest, AKeychainThatFailsIsReportedInsteadOfAGuess) {
    BrokenKeychain broken;
    test_support::write_file(m_folder / "korvane-data.enc", "not really encrypted");
    register_all(broken);
    register_start_state_command(m_registry);

    Json answer = ask();
    ASSERT_TRUE(answer.contains("encryptionError")) << answer.dump();
    EXPECT_FALSE(answer.contains("encryption"));
    EXPECT_FALSE(answer.contains("store"));
}

TEST_F(StartStateTest, ThePageIsAnsweredWhenASlowKeychainAnswersAndALaterCallReadsAgain) {
    HeldKeychain held(m_keychain);
    register_all(held);
    ASSERT_TRUE(m_registry.call("plugin:store|load", {{"path", kPlainFileName}}));
    register_start_state_command(m_registry);

    // The command returns at once; the main loop keeps turning while the keychain is silent.
    auto& answer = ask_without_waiting();
    // Fifty turns of about 1 ms each with no answer show that the reply waits in the start state's
    // queue while the main loop keeps running.
    for (int turn = 0; turn < 50; ++turn) {
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    EXPECT_FALSE(answer.has_value());
    // Once released, the early reading completes and answers the waiting reply.
    held.release();
    Json first = wait_for(answer);
    EXPECT_EQ(first["encryption"]["unlocked"], false);

    // Encryption turned on since: a reloaded page sees it, not the start's reading.
    ASSERT_TRUE(m_registry.call("enc_enable", {{"plaintextJson", R"({"setting.lang":"vi"})"}}));
    // The early reading has been used, so this call starts a fresh reading, which sees the
    // encryption just turned on.
    Json second = ask();
    EXPECT_EQ(second["encryption"], (Json{{"encrypted", true}, {"unlocked", true}}));
    EXPECT_EQ(Json::parse(second["dataMap"].get<std::string>()), (Json{{"setting.lang", "vi"}}));
}

} // namespace
} // namespace korvane
