#include "host/crypto/base64.hpp"
#include "host/enc/enc_commands.hpp"
#include "host/enc/enc_test_support.hpp"
#include "host/shell/linux/secret_keychain.hpp"
#include "host/test_support/temp_dir.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

// The encryption commands against a real Secret Service. Run inside a private session:
//   scripts/with-desktop.sh ./build/korvane_unit_tests --gtest_filter='EncWithSecretKeychain.*'
namespace korvane {
namespace {

using test_support::TempDir;

// The real keychain under account names of this test run only, so that a run inside someone's
// own desktop session never touches their "data-key" entry.
class TestAccounts final : public Keychain {
  public:
    Result<std::optional<std::string>> get(const std::string& account) override {
        return m_real.get(mapped(account));
    }
    Result<void> set(const std::string& account, const std::string& value) override {
        return m_real.set(mapped(account), value);
    }
    Result<void> remove(const std::string& account) override {
        return m_real.remove(mapped(account));
    }
    std::string mapped(const std::string& account) const {
        return "korvane-test-" + std::to_string(::getpid()) + "-" + account;
    }

  private:
    SecretKeychain m_real;
};

class EncWithSecretKeychain : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (bus == nullptr || *bus == '\0') {
            GTEST_SKIP() << "needs a session bus with a Secret Service (scripts/with-desktop.sh)";
        }
        register_enc_commands(registry, keychain, (temp.path() / "app").string());
    }
    void TearDown() override { (void)keychain.remove("data-key"); }

    TestAccounts keychain;
    TempDir temp{"korvane-enc"};
    CommandRegistry registry;
};

TEST_F(EncWithSecretKeychain, EnableOnAWorkerStoresTheKeyThatLoadAndUnlockUse) {
    const std::string json = R"({"setting.lang":"vi","note":"Khóa dữ liệu"})";
    // enc_enable runs on a background worker in the app: store the key from another thread.
    Result<Json> enabled = fail("not run");
    std::thread worker([&] { enabled = registry.call("enc_enable", {{"plaintextJson", json}}); });
    worker.join();
    ASSERT_TRUE(enabled) << enabled.error();
    const std::string code = enabled->get<std::string>();

    SecretKeychain direct;
    auto entry = direct.get(keychain.mapped("data-key"));
    ASSERT_TRUE(entry) << entry.error();
    ASSERT_TRUE(entry->has_value());
    EXPECT_EQ((*entry)->size(), 44u);
    EXPECT_EQ(crypto::base64_decode(**entry).value().size(), 32u);

    EXPECT_EQ(registry.call("enc_status", Json::object())->dump(),
              R"({"encrypted":true,"unlocked":true})");
    EXPECT_EQ(registry.call("enc_load", Json::object()).value(), json);

    ASSERT_TRUE(keychain.remove("data-key"));
    EXPECT_EQ(registry.call("enc_status", Json::object())->dump(),
              R"({"encrypted":true,"unlocked":false})");
    EXPECT_EQ(registry.call("enc_unlock_recovery", {{"recoveryCode", code}}).value(), json);
    EXPECT_EQ(direct.get(keychain.mapped("data-key")).value(), entry.value());
}

TEST_F(EncWithSecretKeychain, MalformedStoredKeysAreReported) {
    const std::pair<std::string, const char*> cases[] = {
        {crypto::base64_encode(crypto::Bytes(16, 9)), "stored key has the wrong length"},
        {"not base64!", "stored key is corrupt: invalid Base64 character at offset 3"},
    };
    for (const auto& [stored, error] : cases) {
        ASSERT_TRUE(keychain.set("data-key", stored));
        auto status = registry.call("enc_status", Json::object());
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error(), error);
    }
}

} // namespace
} // namespace korvane
