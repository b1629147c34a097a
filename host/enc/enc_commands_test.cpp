/*
 * Drives the encryption commands by name through a CommandRegistry, as the page would, and then
 * checks the answers, the file names left in the data folder, the raw encrypted bytes and the
 * keychain entry. Each Harness builds a fresh temporary folder, a FakeKeychain and
 * ScriptedFileCalls that can fail, observe or interrupt single file operations. Table-driven tests
 * build a new Harness for each case, so no held map, keychain state or injected fault carries over
 * between cases. Several tests register a second registry over the same folder and keychain,
 * either to stand in for the next start of the program or to give a save its own faulty file
 * calls.
 */
#include "host/crypto/backup.hpp"
#include "host/crypto/base64.hpp"
#include "host/crypto/recovery_code.hpp"
#include "host/crypto/store.hpp"
#include "host/enc/enc_commands.hpp"
#include "host/enc/enc_test_support.hpp"
#include "host/test_support/temp_dir.hpp"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using enc_testing::FakeKeychain;
using enc_testing::names_in;
using enc_testing::ScriptedFileCalls;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The non-ASCII text lets the tests check that the plaintext never shows up in the encrypted bytes
// and that UTF-8 comes back byte for byte from a load.
constexpr const char* kJson =
    R"({"chat.threads":[{"id":"c_1","title":"Báo giá — 10.000 ₫"}],"setting.lang":"vi"})";
// Error texts are compared exactly with EXPECT_EQ, so any change of wording in the store has to be
// made here too.
constexpr const char* kKeyMissing =
    "this machine's key is missing — unlock with your recovery code";
constexpr const char* kCodeMismatch = "that recovery code does not match this file";
// names_in must return exactly one of these sets, so a leftover temporary file, marker or kept
// copy makes the comparison fail.
const std::set<std::string> kOnlyEncrypted = {"korvane-data.enc"};
const std::set<std::string> kOnlyPlain = {"korvane-data.json"};
const std::set<std::string> kEncryptedAndKept = {"korvane-data.enc",
                                                 "korvane-data.json.before-encryption"};

// Base64 of `size` copies of `fill`: 32 bytes give 44 characters (11 groups of 3 bytes), the
// length a stored key must have, while 16 or 33 give keys of the wrong length.
std::string key_text(std::uint8_t fill, std::size_t size = 32) {
    return crypto::base64_encode(crypto::Bytes(size, fill));
}

// The commands over a fresh app data folder that does not exist yet, an in-memory keychain and
// file calls that fail on request.
struct Harness {
    // The folder is two levels below the temporary directory and is not created here, so the first
    // command that needs it must create it itself.
    Harness() : folder(temp.path() / "share" / "au.com.brelinq.marrowfen") {
        // Registers through the overload that takes file calls, so faults and hooks added to
        // `files` reach the store.
        register_enc_commands(registry, keychain, folder.string(), files.calls());
    }

    // On failure it records the error and answers a placeholder string, so the test goes on and
    // later comparisons fail visibly rather than stopping at value().
    Json ok(const std::string& name, const Json& args = Json::object()) {
        auto result = registry.call(name, args);
        EXPECT_TRUE(result) << name << ": " << result.error();
        return result ? result.value() : Json("<failed>");
    }
    // The mirror of ok: it records an unexpected success and answers a placeholder, otherwise the
    // exact error text.
    std::string error_of(const std::string& name, const Json& args = Json::object()) {
        auto result = registry.call(name, args);
        EXPECT_FALSE(result) << name << " succeeded";
        return result ? std::string("<no error>") : result.error();
    }
    std::string enable(const std::string& json = kJson) {
        return ok("enc_enable", {{"plaintextJson", json}}).get<std::string>();
    }
    fs::path encrypted_file() const { return folder / "korvane-data.enc"; }
    fs::path plain_file() const { return folder / "korvane-data.json"; }
    // Turns the keychain's Base64 text back into a key, so a test can open or reseal the encrypted
    // file without the commands; value_or("") keeps decoding going after a missing entry has
    // already been recorded.
    crypto::Key stored_key() {
        auto text = keychain.entry("data-key");
        EXPECT_TRUE(text.has_value());
        return crypto::Key::from_bytes(crypto::base64_decode(text.value_or("")).value()).value();
    }
    // Raw bytes of the encrypted file, for before-and-after comparisons that must match exactly.
    crypto::Bytes file_bytes() const {
        const std::string text = read_file(encrypted_file());
        return {text.begin(), text.end()};
    }

    // Members are initialized in declaration order, so `temp` exists before `folder` is built from
    // its path, and the constructor body registers only once every member is ready.
    TempDir temp{"korvane-enc"};
    fs::path folder;
    FakeKeychain keychain;
    ScriptedFileCalls files;
    CommandRegistry registry;
};

// Checks each command's worker kind and the order of its argument keys against a fixed table.
TEST(EncCommands, AreRegisteredWithTheirArgumentsAndThreads) {
    Harness h;
    const std::tuple<const char*, RunsOn, std::vector<std::string>> expected[] = {
        {"enc_status", RunsOn::Main, {}},
        {"enc_enable", RunsOn::Background, {"plaintextJson"}},
        {"enc_load", RunsOn::Main, {}},
        {"enc_save", RunsOn::Background, {"plaintextJson"}},
        {"enc_save_changes", RunsOn::Background, {"held", "values", "removed"}},
        {"enc_unlock_recovery", RunsOn::Main, {"recoveryCode"}},
        {"enc_replace_unreadable", RunsOn::Background, {"plaintextJson"}},
        {"backup_encrypt", RunsOn::Main, {"plaintextJson", "password"}},
        {"backup_decrypt", RunsOn::Background, {"blobB64", "password"}},
    };
    // The count check makes sure no command is registered beyond the nine in the table.
    EXPECT_EQ(h.registry.names().size(), std::size(expected));
    for (const auto& [name, runs_on, keys] : expected) {
        const Command* command = h.registry.find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->runs_on, runs_on) << name;
        std::vector<std::string> got;
        for (const auto& arg : command->args) {
            got.push_back(arg.key);
        }
        EXPECT_EQ(got, keys) << name;
    }
}

TEST(EncCommands, StatusReportsTheFileAndTheKeyIndependently) {
    struct Case {
        std::optional<std::string> stored;
        bool file;
        const char* expected; // the JSON answer, or the error
    };
    const std::string valid = key_text(7);
    // The key entry is checked whether or not a file exists: a leftover key with no file counts as
    // unlocked, surrounding whitespace is trimmed, and a bad key fails the status even without a
    // file.
    const Case cases[] = {
        {std::nullopt, false, R"({"encrypted":false,"unlocked":false})"},
        {valid, false, R"({"encrypted":false,"unlocked":true})"}, // a leftover key
        {" \t" + valid + "\n", false, R"({"encrypted":false,"unlocked":true})"},
        {std::nullopt, true, R"({"encrypted":true,"unlocked":false})"},
        {valid, true, R"({"encrypted":true,"unlocked":true})"},
        {key_text(7, 16), true, "stored key has the wrong length"},
        {key_text(7, 33), false, "stored key has the wrong length"},
        {"", true, "stored key has the wrong length"},
        {"not base64!", true, "stored key is corrupt: invalid Base64 character at offset 3"},
        {valid.substr(1), true, "stored key is corrupt: Base64 text length is not a multiple of 4"},
        {valid.substr(0, 20) + " " + valid.substr(20), false,
         "stored key is corrupt: invalid Base64 character at offset 20"},
    };
    // A new Harness for each case keeps keychain entries and files from one case out of the next.
    for (const auto& [stored, file, expected] : cases) {
        SCOPED_TRACE(stored.value_or("<no entry>"));
        Harness h;
        if (stored) {
            h.keychain.put("data-key", *stored);
        }
        if (file) {
            fs::create_directories(h.folder);
            write_file(h.encrypted_file(), "anything");
        }
        // Called directly rather than through ok or error_of, since some cases succeed and others
        // fail; the answer's dump and the error text are compared against one column.
        auto status = h.registry.call("enc_status", Json::object());
        EXPECT_EQ(status ? status->dump() : status.error(), expected);
        if (!file) {
            // A fresh install gets its folder, private to the user.
            EXPECT_EQ(fs::status(h.folder).permissions(), fs::perms::owner_all);
        }
    }

    // A keychain read failure comes back as the status error with its text unchanged.
    Harness h;
    h.keychain.get_failure = "Cannot autolaunch D-Bus without X11 $DISPLAY";
    EXPECT_EQ(h.error_of("enc_status"), "Cannot autolaunch D-Bus without X11 $DISPLAY");
}

// Enable with a plain file present: the plain file must be kept under another name, not removed.
TEST(EncCommands, EnableEncryptsTheMapAndKeepsThePlainFileAside) {
    Harness h;
    fs::create_directories(h.folder);
    write_file(h.plain_file(), kJson);

    const std::string code = h.enable();
    // The code must be six hyphen-separated groups of four characters, each from the character
    // class in the pattern.
    EXPECT_TRUE(std::regex_match(code, std::regex("([A-HJKMNP-Z2-9]{4}-){5}[A-HJKMNP-Z2-9]{4}")))
        << code;
    // The encrypted file, and the plain file under a name no run reads, kept until the user
    // removes it: no temporary, no marker.
    EXPECT_EQ(names_in(h.folder), kEncryptedAndKept);
    EXPECT_EQ(read_file(h.folder / "korvane-data.json.before-encryption"), kJson);
    for (const char* name : {"korvane-data.enc", "korvane-data.json.before-encryption"}) {
        // Both the encrypted file and the kept plain copy are readable and writable by the owner
        // only.
        EXPECT_EQ(fs::status(h.folder / name).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
    }
    // Neither the plaintext nor the recovery code may appear in the file's bytes.
    const std::string on_disk = read_file(h.encrypted_file());
    EXPECT_EQ(on_disk.find("Báo giá"), std::string::npos);
    EXPECT_EQ(on_disk.find(code), std::string::npos);
    // The key is in the keychain as 44 characters of Base64 and opens the file.
    EXPECT_EQ(h.keychain.entry("data-key").value_or("").size(), 44u);
    // Opening the file with crypto::open_store and the keychain's key shows the two belong
    // together, independently of enc_load.
    const auto opened = crypto::open_store(h.file_bytes(), h.stored_key());
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(std::string(opened->begin(), opened->end()), kJson);

    EXPECT_EQ(h.ok("enc_load"), kJson);
    EXPECT_EQ(h.ok("enc_status").dump(), R"({"encrypted":true,"unlocked":true})");
}

// A second enable is refused before it touches the file, the key or a plain file written after the
// first enable.
TEST(EncCommands, EnableTwiceFailsAndChangesNothing) {
    Harness h;
    h.enable(R"({"first":true})");
    const auto file_before = h.file_bytes();
    const auto key_before = h.keychain.entry("data-key");
    // A plain file written after the first enable shows that a refused enable does not move or
    // read it aside.
    write_file(h.plain_file(), R"({"written":"later"})");

    EXPECT_EQ(h.error_of("enc_enable", {{"plaintextJson", kJson}}), "encryption is already on");
    EXPECT_EQ(h.file_bytes(), file_before);
    EXPECT_EQ(h.keychain.entry("data-key"), key_before);
    EXPECT_EQ(read_file(h.plain_file()), R"({"written":"later"})");
    EXPECT_EQ(h.ok("enc_load"), R"({"first":true})");
}

TEST(EncCommands, TheRecoveryCodeUnlocksWhatWasSavedLast) {
    Harness h;
    const std::string code = h.enable(R"({"v":1})");
    const auto enabled = h.file_bytes();
    const auto key_entry = h.keychain.entry("data-key");

    // The first whole save in this registry is named "map-1": the save counter starts at zero and
    // is incremented before use, and enable does not count.
    EXPECT_EQ(h.ok("enc_save", {{"plaintextJson", R"({"v":2,"note":"đã lưu"})"}}), "map-1");
    const auto saved = h.file_bytes();
    // Salt and wrapped key are carried over: that is what keeps the code valid.
    EXPECT_TRUE(std::equal(enabled.begin(), enabled.begin() + 84, saved.begin()));
    EXPECT_NE(saved, enabled);

    // Another machine, or a lost keychain entry: locked.
    ASSERT_TRUE(h.keychain.remove("data-key"));
    EXPECT_EQ(h.ok("enc_status").dump(), R"({"encrypted":true,"unlocked":false})");
    EXPECT_EQ(h.error_of("enc_load"), kKeyMissing);
    // A save without the key is refused too and leaves the file untouched, as the next check
    // shows.
    EXPECT_EQ(h.error_of("enc_save", {{"plaintextJson", "{}"}}), kKeyMissing);
    EXPECT_EQ(h.file_bytes(), saved);

    // Whitespace around the code is ignored.
    EXPECT_EQ(h.ok("enc_unlock_recovery", {{"recoveryCode", "  " + code + "\n"}}),
              R"({"v":2,"note":"đã lưu"})");
    // The unlock stores back exactly the entry text enable wrote, so the recovery code restores
    // the original key rather than making a new one.
    EXPECT_EQ(h.keychain.entry("data-key"), key_entry);
    EXPECT_EQ(h.ok("enc_load"), R"({"v":2,"note":"đã lưu"})");
}

// Must stay identical to the text enc_save_changes fails with, since it is compared exactly.
constexpr const char* kNotHeld =
    "the data map is not held for a save of its changes — save it whole";

// Builds the three arguments of enc_save_changes; `removed` defaults to an empty array.
Json changes(const std::string& held, const Json& values, const Json& removed = Json::array()) {
    return {{"held", held}, {"values", values}, {"removed", removed}};
}

TEST(EncCommands, ASaveOfChangesLaysThemOverTheMapTheLastWholeSaveWrote) {
    Harness h;
    h.enable(R"({"v":1})");
    const std::string whole =
        R"({"notes.items":[{"id":"n1","body":"Gọi lại"}],"accounting.tx":[1,2],"gone":true})";
    const Json name = h.ok("enc_save", {{"plaintextJson", whole}});
    ASSERT_TRUE(name.is_string());

    // Removing a key that is not in the map ("never there") is no error; a successful save of
    // changes answers null.
    EXPECT_EQ(h.ok("enc_save_changes",
                   changes(name,
                           {{"notes.items", R"([{"id":"n1","body":"Gọi lại \"ngay\""}])"},
                            {"setting.lang", R"("vi")"}},
                           {"gone", "never there"})),
              nullptr);
    // The next one builds on that, under the same name.
    EXPECT_EQ(h.ok("enc_save_changes", changes(name, {{"accounting.tx", "[3]"}})), nullptr);
    // The held map puts the whole map together in key order.
    EXPECT_EQ(Json::parse(h.ok("enc_load").get<std::string>()),
              Json::parse(
                  R"({"accounting.tx":[3],)"
                  R"("notes.items":[{"id":"n1","body":"Gọi lại \"ngay\""}],"setting.lang":"vi"})"));
    // A later whole save holds its own map under a new name; the old name is refused.
    const Json next = h.ok("enc_save", {{"plaintextJson", R"({"a":1})"}});
    EXPECT_NE(next, name);
    EXPECT_EQ(h.error_of("enc_save_changes", changes(name, {{"b", "2"}})), kNotHeld);
    EXPECT_EQ(h.ok("enc_save_changes", changes(next, {{"b", "2"}})), nullptr);
    EXPECT_EQ(Json::parse(h.ok("enc_load").get<std::string>()), Json::parse(R"({"a":1,"b":2})"));
}

TEST(EncCommands, ALoadHoldsTheMapItReadForTheFirstSaveOfChanges) {
    Harness h;
    h.enable(R"({"a":1,"b":[2]})");
    // Right after enable nothing is held, since enable drops the held map, so even the name
    // "loaded" is refused.
    EXPECT_EQ(h.error_of("enc_save_changes", changes("loaded", {{"a", "2"}})), kNotHeld);
    // The load holds its text under "loaded"; the first save of changes below splits it, on its
    // own worker.
    EXPECT_EQ(h.ok("enc_load"), R"({"a":1,"b":[2]})");
    EXPECT_EQ(h.ok("enc_save_changes", changes("loaded", {{"a", "2"}}, {"b"})), nullptr);
    EXPECT_EQ(h.ok("enc_save_changes", changes("loaded", {{"c", "3"}})), nullptr);
    EXPECT_EQ(Json::parse(h.ok("enc_load").get<std::string>()), Json::parse(R"({"a":2,"c":3})"));
    // A whole save holds its own map instead.
    ASSERT_EQ(h.ok("enc_save", {{"plaintextJson", R"({"z":0})"}}), "map-1");
    EXPECT_EQ(h.error_of("enc_save_changes", changes("loaded", {{"a", "4"}})), kNotHeld);
}

TEST(EncCommands, ASaveOfChangesIsRefusedWhenTheHeldMapMayNoLongerBeTheFiles) {
    struct Case {
        const char* name;
        std::function<void(Harness&, const std::string& code)> between;
    };
    // Each case runs between a whole save of "map-1" and a save of changes under that name, and
    // each must leave nothing held.
    const Case cases[] = {
        {"an untagged whole save of text that is not a map",
         [](Harness& h, const std::string&) {
             // The text is saved but does not split into a map, so the answer is null and the name
             // stays empty after forget.
             EXPECT_EQ(h.ok("enc_save", {{"plaintextJson", "[1,2]"}}), nullptr);
         }},
        {"an unlock with the recovery code (locking the data starts with one)",
         [](Harness& h, const std::string& code) {
             h.ok("enc_unlock_recovery", {{"recoveryCode", code}});
         }},
        {"the key gone from the keychain, as a status sees it",
         [](Harness& h, const std::string&) {
             // The status sees the data locked and drops the held map; removing the entry alone
             // would not.
             ASSERT_TRUE(h.keychain.remove("data-key"));
             h.ok("enc_status");
         }},
        {"a failed save of changes",
         [](Harness& h, const std::string&) {
             // The keychain read fails, so the store's save fails after the changes were set in
             // memory; the failure drops the held map along with them.
             h.keychain.get_failure = "No such secret collection";
             h.error_of("enc_save_changes", changes("map-1", {{"a", "2"}}));
             h.keychain.get_failure.reset();
         }},
    };
    for (const auto& [what, between] : cases) {
        SCOPED_TRACE(what);
        Harness h;
        const std::string code = h.enable(R"({"a":1})");
        ASSERT_EQ(h.ok("enc_save", {{"plaintextJson", R"({"a":1})"}}), "map-1");
        const auto key = h.keychain.entry("data-key");
        between(h, code);
        const auto before = h.file_bytes();
        // The key is back, so nothing but the held map can stop the save.
        h.keychain.put("data-key", key.value_or(""));
        EXPECT_EQ(h.error_of("enc_save_changes", changes("map-1", {{"a", "3"}})), kNotHeld);
        // The refused save of changes leaves the file exactly as it was.
        EXPECT_EQ(h.file_bytes(), before);
    }
}

TEST(EncCommands, ASaveOfChangesWithAValueThatIsNotJsonChangesNothing) {
    Harness h;
    h.enable(R"({"a":1})");
    ASSERT_EQ(h.ok("enc_save", {{"plaintextJson", R"({"a":1,"b":[2]})"}}), "map-1");
    const auto before = h.file_bytes();
    // An incomplete array, an empty string, a number rather than text, and an invalid object: each
    // is refused.
    for (const Json& bad : {Json("[1,"), Json(""), Json(7), Json("{\"x\":}")}) {
        // "b" is valid, so the error names only "a"; all values are checked before any is set, so
        // "b" is not applied either, as the load at the end confirms.
        EXPECT_EQ(h.error_of("enc_save_changes", changes("map-1", {{"b", "[3]"}, {"a", bad}})),
                  "the value of a is not JSON text")
            << bad.dump();
    }
    EXPECT_EQ(h.file_bytes(), before);
    // Still held as it was: a good save of changes goes on from the map before.
    EXPECT_EQ(h.ok("enc_save_changes", changes("map-1", {{"c", "null"}})), nullptr);
    EXPECT_EQ(Json::parse(h.ok("enc_load").get<std::string>()),
              Json::parse(R"({"a":1,"b":[2],"c":null})"));
}

TEST(EncCommands, UnlockRefusesCodesThatDoNotMatchAndLeavesTheKeychainAlone) {
    Harness h;
    const std::string code = h.enable();
    // A valid key that is not this file's: load cannot open the file with it.
    const std::string other_key = key_text(0x42);
    // A well-formed key of the right length that did not seal this file: loading fails the
    // authentication check.
    h.keychain.put("data-key", other_key);
    EXPECT_EQ(h.error_of("enc_load"), "wrong key or the data has been tampered with");

    std::string lower = code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string no_hyphens = code;
    std::erase(no_hyphens, '-');
    // Lowercase, without hyphens, a fresh random code and an empty string are all refused with the
    // same message, so a code must match in case and hyphens as well.
    const std::string wrong_codes[] = {lower, no_hyphens, crypto::new_recovery_code().value(), ""};
    for (const auto& wrong : wrong_codes) {
        EXPECT_EQ(h.error_of("enc_unlock_recovery", {{"recoveryCode", wrong}}), kCodeMismatch)
            << wrong;
    }
    // No refused unlock writes the keychain; the single set counted is the one enable made.
    EXPECT_EQ(h.keychain.entry("data-key"), other_key);
    EXPECT_EQ(h.keychain.sets(), 1); // enable's own

    // The right code repairs the mismatch.
    EXPECT_EQ(h.ok("enc_unlock_recovery", {{"recoveryCode", code}}), kJson);
    EXPECT_EQ(h.ok("enc_load"), kJson);
}

TEST(EncCommands, FilesThatAreMissingOrNotOursAreReported) {
    struct Case {
        std::optional<std::string> file; // contents of korvane-data.enc
        const char* load_error;
        const char* save_and_unlock_error;
    };
    // 96 zero bytes whose first eight are replaced by the given prefix; the load must report it as
    // unsupported version 2.
    std::string version_2(96, '\0');
    version_2.replace(0, 8, std::string("KVNENC1\x02", 8));
    // No file, plain JSON too short to be ours, 200 bytes of foreign text and an unsupported
    // version; save and unlock report the same faults as load apart from a missing file, where
    // they give the system's error text.
    const Case cases[] = {
        {std::nullopt, "no encrypted data file", "No such file or directory"},
        {R"({"plain":"json"})", "encrypted file is truncated", "encrypted file is truncated"},
        {std::string(200, 'K'), "not an Korvane encrypted file", "not an Korvane encrypted file"},
        {version_2, "unsupported encrypted-file version 2", "unsupported encrypted-file version 2"},
    };
    for (const auto& [file, load_error, other_error] : cases) {
        SCOPED_TRACE(load_error);
        Harness h;
        h.keychain.put("data-key", key_text(1));
        fs::create_directories(h.folder);
        if (file) {
            write_file(h.encrypted_file(), *file);
        }
        EXPECT_EQ(h.error_of("enc_load"), load_error);
        EXPECT_EQ(h.error_of("enc_save", {{"plaintextJson", "{}"}}), other_error);
        EXPECT_EQ(h.error_of("enc_unlock_recovery", {{"recoveryCode", "ABCD"}}), other_error);
        // None of the failed calls creates a file in the folder.
        EXPECT_EQ(names_in(h.folder), file ? kOnlyEncrypted : std::set<std::string>{});
        // None of them writes to the keychain either.
        EXPECT_EQ(h.keychain.sets(), 0);
    }
}

TEST(EncCommands, DecryptedDataMustBeUtf8) {
    Harness h;
    const std::string code = h.enable();
    const std::string invalid = "{\"x\":\"\xff\"}";
    // Resealed with the right key, so authentication passes and only the UTF-8 check can fail.
    auto resealed = crypto::reseal_store(h.file_bytes(), h.stored_key(), crypto::as_bytes(invalid));
    ASSERT_TRUE(resealed);
    write_file(h.encrypted_file(), std::string(resealed->begin(), resealed->end()));
    // The text `{"x":"` takes bytes 0 to 5, so the invalid byte is at offset 6.
    const char* expected = "decrypted data is not valid UTF-8: invalid byte sequence at offset 6";

    EXPECT_EQ(h.error_of("enc_load"), expected);
    const auto key_entry = h.keychain.entry("data-key");
    // With the entry gone, unlocking decrypts the same bytes and fails on the same check.
    ASSERT_TRUE(h.keychain.remove("data-key"));
    EXPECT_EQ(h.error_of("enc_unlock_recovery", {{"recoveryCode", code}}), expected);
    // The key was unwrapped and stored before the text was checked.
    EXPECT_EQ(h.keychain.entry("data-key"), key_entry);
}

TEST(EncCommands, BackupsRoundTripAndTouchNeitherDiskNorKeychain) {
    Harness h;
    const std::string blob =
        h.ok("backup_encrypt", {{"plaintextJson", kJson}, {"password", "mật khẩu"}});
    EXPECT_EQ(blob.substr(0, 8), "S1ZOQkFL"); // "KVNBAK" in Base64: how the UI tells backups
    EXPECT_EQ(h.ok("backup_decrypt", {{"blobB64", blob}, {"password", "mật khẩu"}}), kJson);
    // Whitespace before and after the Base64 text is accepted on decryption.
    EXPECT_EQ(
        h.ok("backup_decrypt", {{"blobB64", "\r\n " + blob + " \n"}, {"password", "mật khẩu"}}),
        kJson);
    // Backups never create the data folder, nor even the directory above it.
    EXPECT_FALSE(fs::exists(h.temp.path() / "share"));
    EXPECT_EQ(h.keychain.sets(), 0);
}

// Each backup error is compared with its exact text, since the page may show or match them.
TEST(EncCommands, BackupErrorsKeepTheirExactTexts) {
    Harness h;
    // A password of one space is accepted for encryption; decrypting with "" or two spaces is then
    // a wrong password, not a missing one.
    const std::string spaced = h.ok("backup_encrypt", {{"plaintextJson", "{}"}, {"password", " "}});
    std::string broken = spaced;
    // A newline in the middle of the Base64 text makes it fail as not a backup, unlike whitespace
    // at the ends.
    broken.insert(40, "\n");
    // 36 bytes of 0x11 behind a fixed 7-byte prefix and a version byte: with version 1 it decodes
    // far enough to fail as a wrong password, with version 2 as unsupported.
    auto header_only = [](std::uint8_t version) {
        crypto::Bytes raw(36, 0x11);
        std::copy_n("KVNBAK1", 7, raw.begin());
        raw[7] = version;
        return crypto::base64_encode(raw);
    };
    // A sealed backup whose plaintext starts with a lead byte followed by '(', which is no
    // continuation byte, so the UTF-8 error is at offset 0.
    const std::string not_utf8 =
        crypto::base64_encode(crypto::encode_backup("pw", crypto::as_bytes("\xc3(")).value());

    struct Case {
        const char* command;
        std::string text;
        std::string password;
        const char* error;
    };
    const Case cases[] = {
        {"backup_encrypt", "{}", "", "a password is required to encrypt the backup"},
        {"backup_decrypt", spaced, "", "wrong password for this backup"},
        {"backup_decrypt", spaced, "  ", "wrong password for this backup"},
        // A plain JSON export given to the decrypter.
        {"backup_decrypt", R"({"chat.threads":[]})", "pw",
         "this file is not an Korvane encrypted backup"},
        {"backup_decrypt", "null", "pw", "not an Korvane encrypted backup"}, // decodes to 3 bytes
        {"backup_decrypt", broken, " ", "this file is not an Korvane encrypted backup"},
        {"backup_decrypt", header_only(1), "pw", "wrong password for this backup"},
        {"backup_decrypt", header_only(2), "pw", "unsupported backup version 2"},
        {"backup_decrypt", not_utf8, "pw",
         "backup is not valid UTF-8: invalid byte sequence at offset 0"},
    };
    for (const auto& [command, text, password, error] : cases) {
        // The text goes under the argument name that each command expects.
        const char* key = std::string(command) == "backup_encrypt" ? "plaintextJson" : "blobB64";
        EXPECT_EQ(h.error_of(command, {{key, text}, {"password", password}}), error) << text;
    }
}

// Enable must never end where the map is reachable neither through the keychain key nor
// through a code the user has seen: each failure leaves the plain file as the store.
TEST(EncCommands, EnableFailuresLeaveThePlainFileInCharge) {
    struct Case {
        std::optional<ScriptedFileCalls::Fault> fault;
        bool corrupt_read_back;
        std::optional<std::string> keychain_failure;
        const char* error;
        bool key_stored;
    };
    // The fsync fault is matched against the folder's own name, so it hits the folder sync after
    // the rename.
    const std::string folder_name = "au.com.brelinq.marrowfen";
    // The key goes into the keychain before anything is written (a key without an encrypted
    // file is harmless), so only a keychain failure leaves no key behind.
    const Case cases[] = {
        {std::nullopt, false, "The collection is locked.", "The collection is locked.", false},
        {ScriptedFileCalls::Fault{"write", "korvane-data.enc.tmp", ENOSPC}, false, std::nullopt,
         "cannot write temp file: No space left on device", true},
        {ScriptedFileCalls::Fault{"rename", "korvane-data.enc.tmp", EACCES}, false, std::nullopt,
         "cannot replace the data file: Permission denied", true},
        {ScriptedFileCalls::Fault{"open", "korvane-data.enabling.tmp", ENOSPC}, false, std::nullopt,
         "cannot create temp file: No space left on device", true},
        // After a rename: the new file is in place and must go again.
        {ScriptedFileCalls::Fault{"fsync", folder_name, EIO}, false, std::nullopt,
         "fsync failed: Input/output error", true},
        {ScriptedFileCalls::Fault{"read", "korvane-data.enc", EIO}, false, std::nullopt,
         "cannot read back: Input/output error", true},
        {std::nullopt, true, std::nullopt,
         "verification failed: wrong key or the data has been tampered with", true},
        {ScriptedFileCalls::Fault{"link", "korvane-data.json", EACCES}, false, std::nullopt,
         "cannot move the plaintext file aside: Permission denied", true},
    };
    // Each case starts from a plain file holding kJson and one injected fault.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Harness h;
        fs::create_directories(h.folder);
        write_file(h.plain_file(), kJson);
        if (c.fault) {
            h.files.add_fault(*c.fault);
        }
        if (c.corrupt_read_back) {
            // Flips a bit at offset 100 of what is read back, so the check after writing fails
            // authentication.
            h.files.on_read([](const std::string& name, std::uint8_t* data, ssize_t size) {
                if (name == "korvane-data.enc" && size > 100) {
                    data[100] ^= 1;
                }
            });
        }
        h.keychain.set_failure = c.keychain_failure;

        EXPECT_EQ(h.error_of("enc_enable", {{"plaintextJson", kJson}}), c.error);
        // Whatever failed, only the plain file remains: no encrypted file, temporary, marker or
        // kept copy.
        EXPECT_EQ(names_in(h.folder), kOnlyPlain);
        EXPECT_EQ(read_file(h.plain_file()), kJson);
        // The key is stored before any write, so it stays behind in every case but the keychain
        // failure.
        EXPECT_EQ(h.keychain.entry("data-key").has_value(), c.key_stored);
        h.keychain.get_failure.reset();
        // The status must still say encryption is off, so the next run keeps using the plain file.
        EXPECT_FALSE(h.ok("enc_status")["encrypted"].get<bool>());
    }
}

TEST(EncCommands, FailedSavesKeepTheOldMapAndReportTheError) {
    Harness h;
    h.enable(R"({"v":"old"})");
    const auto before = h.file_bytes();
    const std::pair<ScriptedFileCalls::Fault, const char*> cases[] = {
        {{"open", "korvane-data.enc.tmp", EACCES}, "cannot create temp file: Permission denied"},
        {{"write", "korvane-data.enc.tmp", ENOSPC},
         "cannot write temp file: No space left on device"},
        {{"fsync", "korvane-data.enc.tmp", EIO}, "fsync failed: Input/output error"},
        {{"rename", "korvane-data.enc.tmp", EBUSY},
         "cannot replace the data file: Device or resource busy"},
        {{"read", "korvane-data.enc", EIO}, "Input/output error"},
    };
    // Each fault gets its own ScriptedFileCalls and registry over the same folder and keychain, so
    // the Harness's registry stays free of faults for the checks that follow.
    for (const auto& [fault, error] : cases) {
        ScriptedFileCalls faulty;
        faulty.add_fault(fault);
        CommandRegistry registry;
        register_enc_commands(registry, h.keychain, h.folder.string(), faulty.calls());
        auto saved = registry.call("enc_save", {{"plaintextJson", R"({"v":"new"})"}});
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), error);
        EXPECT_EQ(h.file_bytes(), before);
        // The temporary file is gone after each failure.
        EXPECT_EQ(names_in(h.folder), kOnlyEncrypted);
        EXPECT_EQ(h.ok("enc_load"), R"({"v":"old"})");
    }
    // A keychain failure stops the save before the file is touched.
    h.keychain.get_failure = "No such secret collection";
    EXPECT_EQ(h.error_of("enc_save", {{"plaintextJson", "{}"}}), "No such secret collection");
    EXPECT_EQ(h.file_bytes(), before);
}

// Two workers saving at once: the second must wait until the first has renamed its temporary
// file. The first save holds its temporary file open for a while; a second writer that is not
// kept out would open the same temporary file in that time.
TEST(EncCommands, OverlappingSavesDoNotShareTheTemporaryFile) {
    Harness h;
    h.enable();
    std::mutex mutex;
    std::condition_variable changed;
    int writers = 0;
    int most_writers = 0;
    bool first_entered = false;
    // Counts writers holding the temporary file: an open adds one, a rename or unlink takes one
    // away.
    h.files.on_call([&](const std::string& operation, const std::string& name) {
        if (name != "korvane-data.enc.tmp") {
            return;
        }
        std::unique_lock lock(mutex);
        if (operation == "open") {
            most_writers = std::max(most_writers, ++writers);
            changed.notify_all();
            if (!first_entered) {
                first_entered = true;
                // The first writer waits up to 500 ms for a second one to open; with the store's
                // lock working none comes, and the wait simply times out.
                changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return writers > 1; });
            }
        } else if (operation == "rename" || operation == "unlink") {
            --writers;
        }
    });

    // About a megabyte of padding makes the first save's write take longer.
    const std::string first = R"({"writer":1,"pad":")" + std::string(1 << 20, 'a') + "\"}";
    const std::string second = R"({"writer":2})";
    // Start as failures, so a thread that never assigns its result still fails the checks below.
    Result<Json> first_result = fail("not run");
    Result<Json> second_result = fail("not run");
    std::thread first_thread([&] {
        first_result = h.registry.call("enc_save", {{"plaintextJson", first}});
    });
    {
        // The second save starts only once the first has opened the temporary file.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return first_entered; });
    }
    std::thread second_thread([&] {
        second_result = h.registry.call("enc_save", {{"plaintextJson", second}});
    });
    first_thread.join();
    second_thread.join();

    EXPECT_TRUE(first_result) << first_result.error();
    EXPECT_TRUE(second_result) << second_result.error();
    // No more than one writer was ever inside the temporary file at once.
    EXPECT_EQ(most_writers, 1);
    // The second save began later, so its map is the one left on disk.
    EXPECT_EQ(h.ok("enc_load"), second);
    EXPECT_EQ(names_in(h.folder), kOnlyEncrypted);
}

// Turning encryption on must never take the place of a map it was not given in full: a plain
// file it cannot read, or one with entries the given map lacks, stops it before anything is
// written or stored.
TEST(EncCommands, EnableRefusesAMapThatIsNotTheWholePlainFile) {
    struct Case {
        const char* plain;
        std::optional<ScriptedFileCalls::Fault> fault;
        const char* given;
        const char* error;
    };
    // A plain file that cannot be opened or read, or a given map missing keys the plain file has
    // (or not JSON at all), is refused and names the missing keys.
    const Case cases[] = {
        {R"({"a":1})", ScriptedFileCalls::Fault{"open", "korvane-data.json", EACCES}, "{}",
         "cannot read the plaintext file: Permission denied — nothing was changed"},
        {R"({"a":1})", ScriptedFileCalls::Fault{"read", "korvane-data.json", EIO}, R"({"a":1})",
         "cannot read the plaintext file: Input/output error — nothing was changed"},
        {R"({"a":1,"b":[2]})", std::nullopt, "{}",
         R"(the data to encrypt lacks entries of the plaintext file ("a") — nothing was changed)"},
        {R"({"a":1,"b":[2]})", std::nullopt, R"({"a":5})",
         R"(the data to encrypt lacks entries of the plaintext file ("b") — nothing was changed)"},
        {R"({"a":1})", std::nullopt, "not json",
         R"(the data to encrypt lacks entries of the plaintext file ("a") — nothing was changed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Harness h;
        fs::create_directories(h.folder);
        write_file(h.plain_file(), c.plain);
        if (c.fault) {
            h.files.add_fault(*c.fault);
        }
        EXPECT_EQ(h.error_of("enc_enable", {{"plaintextJson", c.given}}), c.error);
        EXPECT_EQ(names_in(h.folder), kOnlyPlain);
        EXPECT_EQ(read_file(h.plain_file()), c.plain);
        // The refusal comes before the key is stored: the keychain is never written.
        EXPECT_EQ(h.keychain.sets(), 0);
    }

    // What enable can take: more keys than the file (writes not saved yet), a plain file that
    // does not parse (kept aside with the rest), an empty one, none at all.
    const std::pair<std::optional<std::string>, const char*> accepted[] = {
        {R"({"a":1})", R"({"a":2,"new":true})"},
        {"{\"half\": ", R"({"x":1})"},
        {"{}", "{}"},
        {std::nullopt, R"({"x":1})"},
    };
    for (const auto& [plain, given] : accepted) {
        SCOPED_TRACE(given);
        Harness h;
        fs::create_directories(h.folder);
        if (plain) {
            write_file(h.plain_file(), *plain);
        }
        h.enable(given);
        EXPECT_EQ(h.ok("enc_load"), given);
        if (plain) {
            // Whatever the plain file held, parsed or not, it is kept aside byte for byte.
            EXPECT_EQ(read_file(h.folder / "korvane-data.json.before-encryption"), *plain);
        }
    }
}

// A restore that replaces an encrypted file this machine cannot open brings its own map: a plain
// file from an earlier run is no reason to refuse it, and is kept aside like any other.
TEST(EncCommands, ARestoreOverAnUnreadableFileIsNotStoppedByAnOlderPlainFile) {
    Harness h;
    h.enable(R"({"old":1})");
    ASSERT_TRUE(h.keychain.remove("data-key"));
    // A plain file written while the encrypted file could not be opened: the restore must not
    // compare against it.
    write_file(h.plain_file(), R"({"written":"in a run that could not open the file"})");
    const std::string restored = R"({"restored":true})";
    auto code = h.registry.call("enc_replace_unreadable", {{"plaintextJson", restored}});
    ASSERT_TRUE(code) << code.error();
    EXPECT_EQ(h.ok("enc_load"), restored);
    // The older plain file is moved aside to the kept name, not deleted.
    EXPECT_FALSE(fs::exists(h.plain_file()));
    EXPECT_EQ(read_file(h.folder / "korvane-data.json.before-encryption"),
              R"({"written":"in a run that could not open the file"})");
}

// Stops enable at every file call it makes, as a crash or a kill would, then starts again on
// the same folder and keychain: the map is always there, either in the plain file with
// encryption off (the code was never handed out) or, past the last step, encrypted under the
// keychain's key. And encryption can always be turned on again.
TEST(EncCommands, AnEnableCutShortAtAnyStepLeavesTheMapReachable) {
    // Thrown from the file-call hook to abandon enable mid-way, as a crash would.
    struct Crash {};
    std::vector<std::string> steps;
    {
        Harness probe;
        fs::create_directories(probe.folder);
        write_file(probe.plain_file(), kJson);
        probe.enable();
        steps = probe.files.log();
    }
    ASSERT_GT(steps.size(), 20u);
    int undone = 0;
    // Every stop from before the first call up to one past the last, where nothing is interrupted.
    for (std::size_t stop = 0; stop <= steps.size(); ++stop) {
        SCOPED_TRACE(stop < steps.size() ? "before " + steps[stop] : "after the last step");
        Harness h;
        fs::create_directories(h.folder);
        write_file(h.plain_file(), kJson);
        std::size_t calls = 0;
        h.files.on_call([&](const std::string&, const std::string&) {
            // Throws before call number `stop`, so that call and every later one never happen.
            if (calls++ == stop) {
                throw Crash{};
            }
        });
        auto enabled = h.registry.call("enc_enable", {{"plaintextJson", kJson}});
        // Only the uninterrupted run succeeds.
        ASSERT_EQ(enabled.has_value(), stop == steps.size());

        // The next start: same folder, same keychain, new commands.
        CommandRegistry restarted;
        // The restart uses the default overload, so real file calls clean up what the interrupted
        // enable left.
        register_enc_commands(restarted, h.keychain, h.folder.string());
        auto status = restarted.call("enc_status", Json::object());
        ASSERT_TRUE(status) << status.error();
        // Whatever the stop, the first status of the next start removes the marker.
        EXPECT_FALSE(fs::exists(h.folder / "korvane-data.enabling"));
        if ((*status)["encrypted"].get<bool>()) {
            // Only once the marker is gone: enable had finished but for handing out the code.
            EXPECT_TRUE((*status)["unlocked"].get<bool>());
            EXPECT_EQ(restarted.call("enc_load", Json::object()).value(), kJson);
            EXPECT_FALSE(status->contains("notice"));
            EXPECT_EQ(read_file(h.folder / "korvane-data.json.before-encryption"), kJson);
            const auto log = h.files.log();
            // An encrypted result is accepted only if the interrupted run itself got as far as
            // unlinking the marker.
            EXPECT_NE(std::find(log.begin(), log.end(), "unlink korvane-data.enabling"), log.end());
            continue;
        }
        // Counts the stops that ended with encryption off and the plain file in charge.
        ++undone;
        EXPECT_EQ(read_file(h.plain_file()), kJson);
        EXPECT_FALSE(fs::exists(h.encrypted_file()));
        // Turning it on again works and ends encrypted.
        auto again = restarted.call("enc_enable", {{"plaintextJson", kJson}});
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(restarted.call("enc_load", Json::object()).value(), kJson);
    }
    // More than ten of the stops must fall before the marker was removed, so the undo path is
    // really exercised.
    EXPECT_GT(undone, 10);
}

// What a start finds after an enable that was cut short, and what it does about it. Only the
// marker says that no code was handed out; without it a locked file stays locked.
TEST(EncCommands, AStartSetsAsideOnlyAnEncryptedFileWhoseCodeWasNeverHandedOut) {
    struct Case {
        const char* name;
        bool marker;
        bool encrypted;
        std::optional<std::string> plain;
        bool key;
        bool set_aside;
    };
    const Case cases[] = {
        {"marker, file, plain file, key", true, true, kJson, true, true},
        {"marker, file, plain file, no key", true, true, kJson, false, true},
        {"marker, file, damaged plain file", true, true, "{\"cut\": ", true, false},
        {"marker, file, no plain file", true, true, std::nullopt, true, false},
        {"marker, no file", true, false, kJson, true, false},
        {"no marker: a locked store stays locked", false, true, kJson, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A real encrypted file and key, from an enable that finished.
        Harness source;
        source.enable();
        Harness h;
        fs::create_directories(h.folder);
        if (c.encrypted) {
            fs::copy_file(source.encrypted_file(), h.encrypted_file());
        }
        if (c.key) {
            h.keychain.put("data-key", source.keychain.entry("data-key").value());
        }
        if (c.plain) {
            write_file(h.plain_file(), *c.plain);
        }
        if (c.marker) {
            write_file(h.folder / "korvane-data.enabling", "");
        }
        // The marker is left out of the expected names, since the status removes it in every case.
        auto before = names_in(h.folder);
        before.erase("korvane-data.enabling");

        const Json status = h.ok("enc_status");
        EXPECT_FALSE(fs::exists(h.folder / "korvane-data.enabling"));
        // Set aside only with marker, encrypted file and a plain file that parses, whether or not
        // the key is there.
        if (c.set_aside) {
            const std::set<std::string> expected = {"korvane-data.json",
                                                    "korvane-data.enc.unfinished"};
            EXPECT_EQ(names_in(h.folder), expected);
            EXPECT_EQ(read_file(h.folder / "korvane-data.enc.unfinished"),
                      read_file(source.encrypted_file()));
            EXPECT_EQ(status["encrypted"], false);
            EXPECT_EQ(status["notice"],
                      "Turning on encryption did not finish, so your data stays unencrypted in "
                      "korvane-data.json. The unfinished encrypted file was kept as "
                      "korvane-data.enc.unfinished.");
            // The notice stays for the rest of the run, so each view that asks can show it.
            EXPECT_EQ(h.ok("enc_status")["notice"], status["notice"]);
            EXPECT_EQ(read_file(h.plain_file()), *c.plain);
        } else {
            // Otherwise the files stay as they were, apart from the marker.
            EXPECT_EQ(names_in(h.folder), before);
            EXPECT_EQ(status["encrypted"], c.encrypted);
            EXPECT_FALSE(status.contains("notice"));
        }
    }

    // enc_load, the other first call of a run, finishes it off the same way.
    Harness source;
    source.enable();
    Harness h;
    fs::create_directories(h.folder);
    fs::copy_file(source.encrypted_file(), h.encrypted_file());
    write_file(h.plain_file(), kJson);
    write_file(h.folder / "korvane-data.enabling", "");
    // With the file set aside before loading, the load finds no encrypted file.
    EXPECT_EQ(h.error_of("enc_load"), "no encrypted data file");
    EXPECT_TRUE(fs::exists(h.folder / "korvane-data.enc.unfinished"));
}

} // namespace
} // namespace korvane
