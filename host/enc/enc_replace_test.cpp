// enc_replace_unreadable: a restore on a machine that cannot open its encrypted file keeps that
// file aside and encrypts the restored map under a new key and recovery code.

#include "host/crypto/base64.hpp"
#include "host/enc/enc_commands.hpp"
#include "host/enc/enc_test_support.hpp"
#include "host/test_support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using enc_testing::FakeKeychain;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

constexpr const char* kBefore = R"({"crm.contacts":[{"name":"Nguyễn Văn A"}]})";
constexpr const char* kRestored = R"({"crm.contacts":[{"name":"Trần Thị B"}],"setting.lang":"vi"})";

struct Machine {
    Machine() : folder(temp.path() / "au.com.brelinq.marrowfen") {
        register_enc_commands(registry, keychain, folder.string());
        auto enabled = registry.call("enc_enable", {{"plaintextJson", kBefore}});
        EXPECT_TRUE(enabled) << enabled.error();
        first_code = enabled ? enabled->get<std::string>() : "";
        original = read_file(encrypted_file());
    }
    fs::path encrypted_file() const { return folder / "korvane-data.enc"; }
    // Every file the folder holds whose name begins with "korvane-data.enc.unreadable-".
    std::vector<fs::path> kept_aside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("korvane-data.enc.unreadable-"))
                found.push_back(entry.path());
        return found;
    }

    TempDir temp{"korvane-enc-replace"};
    fs::path folder;
    FakeKeychain keychain;
    CommandRegistry registry;
    std::string first_code;
    std::string original;
};

using Breakage = void (*)(Machine&);

class ReplaceUnreadable : public ::testing::TestWithParam<std::pair<const char*, Breakage>> {};

TEST_P(ReplaceUnreadable, KeepsTheFileAsideAndEncryptsTheRestoredMapUnderANewCode) {
    Machine m;
    GetParam().second(m);
    const std::string broken = read_file(m.encrypted_file());
    ASSERT_FALSE(m.registry.call("enc_load", Json::object()));

    auto replaced = m.registry.call("enc_replace_unreadable", {{"plaintextJson", kRestored}});
    ASSERT_TRUE(replaced) << replaced.error();
    const std::string code = replaced->get<std::string>();
    EXPECT_EQ(code.size(), 29u);
    EXPECT_NE(code, m.first_code);

    // The restored map is what this machine opens now, and the new code opens it elsewhere.
    auto loaded = m.registry.call("enc_load", Json::object());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->get<std::string>(), kRestored);
    ASSERT_TRUE(m.keychain.remove("data-key"));
    auto recovered = m.registry.call("enc_unlock_recovery", {{"recoveryCode", code}});
    ASSERT_TRUE(recovered) << recovered.error();
    EXPECT_EQ(recovered->get<std::string>(), kRestored);

    // The unreadable file is kept, byte for byte.
    auto kept = m.kept_aside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read_file(kept[0]), broken);
}

INSTANTIATE_TEST_SUITE_P(
    Breakages, ReplaceUnreadable,
    ::testing::Values(
        std::pair<const char*, Breakage>{"NoKey",
                                         [](Machine& m) { (void)m.keychain.remove("data-key"); }},
        std::pair<const char*, Breakage>{
            "AnotherKey",
            [](Machine& m) {
                (void)m.keychain.set("data-key", crypto::base64_encode(crypto::Bytes(32, 7)));
            }},
        std::pair<const char*, Breakage>{
            "KeyNotBase64", [](Machine& m) { (void)m.keychain.set("data-key", "not a key!"); }},
        std::pair<const char*, Breakage>{"DamagedByte",
                                         [](Machine& m) {
                                             std::string bytes = m.original;
                                             bytes[bytes.size() - 5] ^= 0x01;
                                             write_file(m.encrypted_file(), bytes);
                                         }}),
    [](const auto& info) { return std::string(info.param.first); });

TEST(ReplaceUnreadable, RefusesAFileThisMachineCanOpenAndChangesNothing) {
    Machine m;
    EXPECT_EQ(m.registry.call("enc_replace_unreadable", {{"plaintextJson", kRestored}}).error(),
              "the data file can be read — nothing was replaced");
    EXPECT_EQ(read_file(m.encrypted_file()), m.original);
    EXPECT_TRUE(m.kept_aside().empty());
}

TEST(ReplaceUnreadable, FailsWithoutAnEncryptedFile) {
    TempDir temp{"korvane-enc-replace"};
    FakeKeychain keychain;
    CommandRegistry registry;
    register_enc_commands(registry, keychain, (temp.path() / "data").string());
    EXPECT_FALSE(registry.call("enc_replace_unreadable", {{"plaintextJson", kRestored}}));
    EXPECT_FALSE(fs::exists(temp.path() / "data" / "korvane-data.enc"));
}

} // namespace
} // namespace korvane
