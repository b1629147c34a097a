/*
 * Tests KvStore against real files in temporary folders. They cover round trips of every JSON
 * kind, key order through save and load, and owner-only modes. They also cover keeping damaged or
 * over-deep files aside without losing their bytes or earlier copies, re-reading a file another
 * program damaged, reloading, and failures that leave the disk unchanged. Permission tests run
 * their body through run_without_file_privileges so that permission bits apply under root, and
 * they skip when that is not possible.
 */
#include "host/shell/kv_store.hpp"
#include "host/test_support/temp_dir.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Sorting makes comparisons independent of directory order. Comparing whole listings also catches
// stray temporary files.
std::vector<fs::path> folder_listing(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` as a user without file privileges, so that permission bits apply even when the
// tests run as root: a thread of its own with another file-system uid, which drops the file
// capabilities for that thread only. False when that is not possible here.
bool run_without_file_privileges(const std::function<void()>& body) {
    // Without root, permission bits already apply, so the body runs on this thread.
    if (::geteuid() != 0) {
        body();
        return true;
    }
    bool switched = false;
    std::thread worker([&] {
        // Only this worker thread's file-system uid changes, to kNobody.
        constexpr uid_t kNobody = 65534;
        ::setfsuid(kNobody);
        // setfsuid returns the previous value and rejects -1 as a new id, so calling it with -1
        // reads back the current uid to confirm the switch.
        switched = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
        if (switched)
            body();
        ::setfsuid(0);
    });
    // Joined before returning, so switched and whatever the body set are read only after the
    // thread has ended.
    worker.join();
    return switched;
}

TEST(KvStore, MissingFileGivesEmptyStoreAndRoundTripsEveryKindOfValue) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "nested" / "store.json";

    auto store = KvStore::load(path);
    ASSERT_TRUE(store) << store.error();
    EXPECT_EQ(store->length(), 0u);
    EXPECT_FALSE(store->moved_aside());

    const std::string unicode_key = "khách hàng 🙂";
    store->set("text", "xin chào");
    store->set("number", 42.5);
    store->set("list", Json::array({1, "two", nullptr}));
    store->set("record", Json{{"id", "c_1"}, {"tags", Json::array()}});
    store->set("nothing", nullptr);
    store->set(unicode_key, "đồng");
    store->set("gone", true);
    EXPECT_TRUE(store->remove("gone"));
    EXPECT_FALSE(store->remove("gone"));
    // Six keys remain after the removal, which the later counts check.
    ASSERT_TRUE(store->save()) << "first save";

    // The parent folder was created private to the user.
    EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    auto again = KvStore::load(path);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->object(), store->object());
    EXPECT_EQ(again->length(), 6u);
    EXPECT_TRUE(again->has("nothing"));
    ASSERT_TRUE(again->get("nothing"));
    EXPECT_TRUE(again->get("nothing")->is_null());
    EXPECT_FALSE(again->get("absent"));
    EXPECT_EQ(again->get(unicode_key), Json("đồng"));

    auto keys = again->keys();
    EXPECT_EQ(keys.size(), 6u);
    EXPECT_NE(std::find(keys.begin(), keys.end(), unicode_key), keys.end());
    auto entries = again->entries();
    ASSERT_EQ(entries.size(), 6u);
    // entries() must line up with keys() and values() index by index.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, keys[i]);
        EXPECT_EQ(entries[i].second, again->values()[i]);
    }

    // The file is one JSON object and no temporary file is left beside it.
    EXPECT_TRUE(Json::parse(read_file(path)).is_object());
    // Only the store file remains: the temporary file was renamed, not copied.
    EXPECT_EQ(folder_listing(path.parent_path()), std::vector<fs::path>{"store.json"});

    // An empty object also saves and loads back as zero entries.
    again->clear();
    ASSERT_TRUE(again->save());
    EXPECT_EQ(KvStore::load(path)->length(), 0u);
}

// The page relies on the order of what it stores (the oldest of its bounded drafts is the first
// key), so objects come back with their keys as they were set: from the store, and from the file
// after a save and a load. Compared as text, which sees the order.
TEST(KvStore, ObjectsKeepTheirKeyOrderThroughSaveAndLoad) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "order.json";
    // Keys run from id_99 down to id_0, so any reordering by name would change the text.
    std::string many = "{";
    for (int i = 99; i >= 0; --i)
        many += "\"id_" + std::to_string(i) + "\":" + std::to_string(i) + (i > 0 ? "," : "}");
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"setting.zoom", "1.25"},
        {"chat.drafts",
         R"({"zz":{"input":"oldest","attached":[]},"mm":{"input":"b"},"aa":{"y":1,"b":2}})"},
        {"crm.contacts", R"([{"name":"An","id":"c_2","address":{"street":"x","city":"y"}}])"},
        {"a.read", many},
    };
    auto store = KvStore::load(path);
    ASSERT_TRUE(store) << store.error();
    for (const auto& [key, text] : stored)
        store->set(key, Json::parse(text));

    // dump() text shows key order, so this checks order as well as content.
    auto expect_as_stored = [&](const KvStore& read, const std::string& when) {
        SCOPED_TRACE(when);
        for (const auto& [key, text] : stored) {
            auto value = read.get(key);
            ASSERT_TRUE(value) << key;
            EXPECT_EQ(value->dump(), text) << key;
        }
        auto entries = read.entries();
        ASSERT_EQ(entries.size(), stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(entries[i].first, stored[i].first);
            EXPECT_EQ(entries[i].second.dump(), stored[i].second) << stored[i].first;
        }
    };
    expect_as_stored(*store, "as set");
    ASSERT_TRUE(store->save());
    std::string file_text;
    // The expected file is the stored texts joined in insertion order without spaces, plus the
    // newline that write_snapshot appends.
    for (const auto& [key, text] : stored)
        file_text += (file_text.empty() ? "{\"" : ",\"") + key + "\":" + text;
    EXPECT_EQ(read_file(path), file_text + "}\n");
    auto loaded = KvStore::load(path);
    ASSERT_TRUE(loaded) << loaded.error();
    expect_as_stored(*loaded, "loaded from the file");

    // Replacing a value keeps the key's place; a removed key set again comes last.
    loaded->set("chat.drafts", Json::parse(R"({"mm":{"input":"b"},"new":{"input":"c"}})"));
    loaded->remove("setting.zoom");
    loaded->set("setting.zoom", 1.5);
    // setting.zoom was removed and set again, so it moves from first to last.
    EXPECT_EQ(loaded->keys(),
              (std::vector<std::string>{"chat.drafts", "crm.contacts", "a.read", "setting.zoom"}));
}

// The file holds the data map: its owner's alone, however open the umask, and also when the
// file it replaces was readable by others.
TEST(KvStore, SavedFilesAreReadableByTheirOwnerOnly) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "korvane-data.json";
    write_file(path, R"({"a": 1})");
    // The old file is readable by others before the save.
    fs::permissions(path, fs::perms(0644));
    auto store = KvStore::load(path);
    ASSERT_TRUE(store);
    store->set("b", 2);
    // With umask 0 nothing narrows the mode, so a 0600 result can only come from the mode the save
    // asks for.
    const mode_t mask = ::umask(0);
    auto saved = store->save();
    ::umask(mask);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
}

TEST(KvStore, UnreadableFileIsMovedAsideWithItsBytesAndTheStoreStartsEmpty) {
    const std::vector<std::string> damaged = {
        "{\"a\": 1",                 // cut short
        "{\"a\": 1} trailing",       // garbage after the object
        "[1, 2, 3]",                 // valid JSON, but not an object
        "\"just text\"",             //
        "",                          // empty file
        std::string("\x00\xff{", 3), // binary
        // Nested deeper than any map the app writes: copying or saving it would overflow the
        // stack, so it is kept aside like a file that does not parse.
        std::string(100000, '['),
        "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
        "{\"k\":" + std::string(512, '[') + std::string(512, ']') + "}",
    };
    // Each case gets its own folder, so names kept aside never collide across iterations.
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        TempDir folder{"kvstore"};
        const fs::path path = folder.path() / "korvane-data.json";
        write_file(path, bytes);
        // Opened up to others, to show that the copy kept aside is narrowed to 0600.
        fs::permissions(path, fs::perms(0644));

        auto store = KvStore::load(path);
        ASSERT_TRUE(store) << store.error();
        EXPECT_EQ(store->length(), 0u);
        ASSERT_TRUE(store->moved_aside());
        const fs::path aside = *store->moved_aside();
        EXPECT_EQ(fs::status(aside).permissions(), fs::perms(0600));
        EXPECT_EQ(aside.parent_path(), folder.path());
        // rfind at position 0 tests that the name starts with the original name plus the corrupt
        // suffix.
        EXPECT_EQ(aside.filename().string().rfind("korvane-data.json.corrupt-", 0), 0u);
        EXPECT_EQ(read_file(aside), bytes);
        // The original path stays empty until the next save recreates it.
        EXPECT_FALSE(fs::exists(path));

        store->set("fresh", 1);
        ASSERT_TRUE(store->save());
        EXPECT_EQ(KvStore::load(path)->get("fresh"), Json(1));
        // The save makes a new file and leaves the copy aside unchanged, byte for byte.
        EXPECT_EQ(read_file(aside), bytes);
    }
}

// The same content with 512 brackets is moved aside in the damaged cases, so 511 sits just within
// the depth limit and must survive a save as well as a load.
TEST(KvStore, AFileNestedUpToTheLimitLoadsAndSaves) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "korvane-data.json";
    const std::string deepest = std::string(511, '[') + std::string(511, ']');
    write_file(path, "{\"k\":" + deepest + "}");
    auto store = KvStore::load(path);
    ASSERT_TRUE(store) << store.error();
    EXPECT_FALSE(store->moved_aside());
    store->set("other", 1);
    ASSERT_TRUE(store->save());
    auto again = KvStore::load(path);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->moved_aside());
    EXPECT_EQ(again->get("k")->dump(), deepest);
}

TEST(KvStore, MovingAsideNeverReplacesAnEarlierCopy) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "s.json";
    // Occupy the names a move could pick in the next few seconds.
    std::vector<fs::path> decoys;
    std::time_t now = std::time(nullptr);
    // Names for this second and the next two are taken, so even if the clock ticks before the
    // move, move_aside must fall back to a numbered name.
    for (int second = 0; second < 3; ++second) {
        std::time_t at = now + second;
        std::tm local{};
        localtime_r(&at, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        decoys.push_back(folder.path() / ("s.json.corrupt-" + std::string(stamp)));
        write_file(decoys.back(), "earlier copy " + std::to_string(second));
    }
    write_file(path, "not json");

    auto store = KvStore::load(path);
    ASSERT_TRUE(store) << store.error();
    ASSERT_TRUE(store->moved_aside());
    EXPECT_EQ(read_file(*store->moved_aside()), "not json");
    for (std::size_t i = 0; i < decoys.size(); ++i) {
        // The kept copy must differ from every decoy, and each decoy must keep its own text.
        EXPECT_NE(*store->moved_aside(), decoys[i]);
        EXPECT_EQ(read_file(decoys[i]), "earlier copy " + std::to_string(i));
    }
}

TEST(KvStore, SaveKeepsAFileThatSomeoneElseDamagedSinceItWasRead) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "s.json";
    write_file(path, R"({"a": 1})");
    auto store = KvStore::load(path);
    ASSERT_TRUE(store);

    // The size changes, so the stamp no longer matches and the save reads the file again.
    write_file(path, "half-written by another program");
    store->set("b", 2);
    ASSERT_TRUE(store->save());

    ASSERT_TRUE(store->moved_aside());
    EXPECT_EQ(read_file(*store->moved_aside()), "half-written by another program");
    // The save writes the store's own entries, not anything from the damaged file.
    EXPECT_EQ(Json::parse(read_file(path)), (Json{{"a", 1}, {"b", 2}}));
}

TEST(KvStore, ReloadReadsWhatIsOnDiskNow) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "s.json";
    auto store = KvStore::load(path);
    ASSERT_TRUE(store);
    // reload drops this change, which was never saved.
    store->set("unsaved", 1);

    write_file(path, R"({"outside": "yes"})");
    ASSERT_TRUE(store->reload());
    EXPECT_EQ(store->object(), (Json{{"outside", "yes"}}));

    // A file deleted since the load gives an empty store, just as a missing file does on load.
    fs::remove(path);
    ASSERT_TRUE(store->reload());
    EXPECT_EQ(store->length(), 0u);
}

TEST(KvStore, SaveIntoAReadOnlyFolderFailsAndLeavesTheOldFile) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "s.json";
    const std::string old_bytes = R"({"kept": true})";
    write_file(path, old_bytes);
    auto store = KvStore::load(path);
    ASSERT_TRUE(store);
    store->set("kept", false);
    // The folder loses write permission, so the temporary file cannot be created.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);

    // Starts as a failure, so a run that never happened cannot pass as success.
    Result<void> saved = fail("did not run");
    if (!run_without_file_privileges([&] { saved = store->save(); }))
        GTEST_SKIP() << "cannot drop file privileges here";

    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("Couldn't save the store file " + path.string() + ": "),
              std::string::npos)
        << saved.error();
    EXPECT_EQ(read_file(path), old_bytes);
    // No temporary file is left behind.
    EXPECT_EQ(folder_listing(folder.path()), std::vector<fs::path>{"s.json"});
}

TEST(KvStore, FileThatCannotBeReadIsAnErrorNotMovedAside) {
    TempDir folder{"kvstore"};
    const fs::path path = folder.path() / "s.json";
    write_file(path, R"({"secret": 1})");
    // The file has no permission bits while the folder stays listable, so open fails with a
    // permission error rather than ENOENT.
    fs::permissions(path, fs::perms::none);
    fs::permissions(folder.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);

    Result<KvStore> store = fail("did not run");
    if (!run_without_file_privileges([&] { store = KvStore::load(path); }))
        GTEST_SKIP() << "cannot drop file privileges here";

    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().rfind("Couldn't read the store file " + path.string() + ": ", 0), 0u);
    // A read failure never moves the file aside; only a parse failure does.
    EXPECT_EQ(folder_listing(folder.path()), std::vector<fs::path>{"s.json"});
}

} // namespace
} // namespace korvane
