/*
 * Tests putting Trash items back, using a real freedesktop-style Trash built in a temporary
 * folder. Each test writes items under files/ and records under info/, calls restore_from_trash or
 * the registered command, and checks both the answer and what moved on disk. The fixture limits
 * the reachable scope to one home folder beside the Trash, so refusals for places outside it can
 * be tested. Failed restores are also checked to leave the item, its record and the original place
 * untouched.
 */
#include "host/commands/trash_restore.hpp"
#include "host/test_support/temp_dir.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A Trash that trashes nothing and answers the test's folder as its home Trash, so the registered
// command restores from the temporary Trash.
class FolderTrash final : public Trash {
  public:
    explicit FolderTrash(std::string dir) : m_dir(std::move(dir)) {}
    Result<void> move_to_trash(const std::vector<std::string>&) override { return {}; }
    std::string home_trash_dir() const override { return m_dir; }

  private:
    std::string m_dir;
};

class TrashRestoreTest : public ::testing::Test {
  protected:
    // home must exist before fs::canonical runs, since canonical fails on a missing path; scope
    // keeps both the path as given and its resolved form.
    TrashRestoreTest() {
        fs::create_directories(home);
        fs::create_directories(trash / "files");
        fs::create_directories(trash / "info");
        scope.roots = {home.string()};
        scope.resolved_roots = {fs::canonical(home).string()};
    }

    // An item in the Trash as the desktop leaves it: the item under files/ and its record.
    std::string trashed(const std::string& name, const std::string& record_text) {
        write_file(trash / "files" / name, "contents of " + name);
        // The record is named after the item plus .trashinfo, as the layout needs, and its path is
        // returned for the caller to pass to restore.
        std::string info = (trash / "info" / (name + ".trashinfo")).string();
        write_file(info, record_text);
        return info;
    }
    // encoded_path goes into the record as given, so callers percent-encode it themselves.
    static std::string record(const std::string& encoded_path) {
        return "[Trash Info]\nPath=" + encoded_path + "\nDeletionDate=2026-12-13T10:00:00\n";
    }
    Result<std::string> restore(const std::string& info) {
        return restore_from_trash(info, trash.string(), scope, resolve_real_path);
    }
    std::string error_of(const std::string& info) {
        auto result = restore(info);
        // The message reads result.value() only when the expectation fails, that is when the
        // restore wrongly succeeded, so there is a value to read; answering an empty string then
        // also makes the caller's comparison fail.
        EXPECT_FALSE(result) << info << " was put back at " << result.value();
        return result ? std::string() : result.error();
    }

    // Declared before home and trash, which are built from it, because members are initialized in
    // declaration order.
    TempDir root{"korvane-restore"};
    fs::path home = root.path() / "home";
    fs::path trash = root.path() / "data" / "Trash";
    PathScope scope;
};

TEST_F(TrashRestoreTest, PutsAnItemBackWhereItWasAndDropsItsRecord) {
    // The original folder must exist, because a record whose folder is gone is refused.
    fs::create_directories(home / "Work Notes");
    // Spaces, a percent sign and non-ASCII letters are percent-encoded in the record.
    std::string name = "a b%c Đã.txt";
    // The encoded path must decode to exactly home/Work Notes/NAME, which is what the result is
    // compared with.
    std::string info =
        trashed(name, record((home / "Work%20Notes").string() + "/a%20b%25c%20%C4%90%C3%A3.txt"));

    auto result = restore(info);

    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, (home / "Work Notes" / name).string());
    EXPECT_EQ(read_file(home / "Work Notes" / name), "contents of " + name);
    EXPECT_FALSE(fs::exists(trash / "files" / name));
    // The record is dropped after the restore, so the same record cannot put the item back twice.
    EXPECT_FALSE(fs::exists(info));
}

TEST_F(TrashRestoreTest, PutsAFolderBackWithEverythingInIt) {
    // The folder is trashed by hand because trashed() writes only a file; restore must move the
    // whole tree.
    fs::create_directories(trash / "files" / "Old Projects" / "inner");
    write_file(trash / "files" / "Old Projects" / "inner" / "plan.md", "plan");
    std::string info = (trash / "info" / "Old Projects.trashinfo").string();
    write_file(info, record((home / "Old%20Projects").string()));

    ASSERT_TRUE(restore(info));
    EXPECT_EQ(read_file(home / "Old Projects" / "inner" / "plan.md"), "plan");
}

TEST_F(TrashRestoreTest, RefusesWhenSomethingTookTheOriginalPlace) {
    std::string info = trashed("report.txt", record((home / "report.txt").string()));
    // The original place is taken after trashing, so the restore must fail without overwriting it
    // and must keep the Trash entry for a later try.
    write_file(home / "report.txt", "a newer report");

    EXPECT_EQ(error_of(info),
              "Couldn't put back report.txt: something with that name is there now.");
    EXPECT_EQ(read_file(home / "report.txt"), "a newer report");
    EXPECT_EQ(read_file(trash / "files" / "report.txt"), "contents of report.txt");
    EXPECT_TRUE(fs::exists(info));

    // A dangling link holds the name as well.
    fs::remove(home / "report.txt");
    // fs::exists follows the link and reports false for it, so the check for a taken place must
    // look at the name itself, not at what it points to.
    fs::create_symlink(home / "nowhere", home / "report.txt");
    EXPECT_EQ(error_of(info),
              "Couldn't put back report.txt: something with that name is there now.");
}

TEST_F(TrashRestoreTest, RefusesRecordsThatAreMissingOrMalformed) {
    const std::string missing_text = "Couldn't put back: the Trash has no record of this item; it "
                                     "may have been put back or emptied already.";
    // No record file exists at this path at all.
    EXPECT_EQ(error_of((trash / "info" / "gone.txt.trashinfo").string()), missing_text);

    const std::string unreadable =
        "Couldn't put back: the Trash's record of this item is unreadable.";
    std::string good_path = (home / "x.txt").string();
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case overwrites the same x.txt item and record, and the loop then checks that nothing
    // moved. A Path counts only inside the [Trash Info] group. The last case has a valid Path and
    // is refused for its size alone.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"no group", "Path=" + good_path + "\n"},
        {"another group", "[Desktop Entry]\nPath=" + good_path + "\n"},
        {"no Path", "[Trash Info]\nDeletionDate=2026-12-13T10:00:00\n"},
        {"Path in a later group", "[Trash Info]\n[Other]\nPath=" + good_path + "\n"},
        {"broken escape", "[Trash Info]\nPath=" + good_path + "%2\n"},
        {"not hex", "[Trash Info]\nPath=" + (home / "x%zz.txt").string() + "\n"},
        {"NUL", "[Trash Info]\nPath=" + (home / "x%00.txt").string() + "\n"},
        {"relative", "[Trash Info]\nPath=x.txt\n"},
        {"empty Path", "[Trash Info]\nPath=\n"},
        {"far too long", "[Trash Info]\nPath=" + good_path + "\n#" + std::string(70000, 'x')},
    };
    for (const auto& test : cases) {
        std::string info = trashed("x.txt", test.text);
        EXPECT_EQ(error_of(info), unreadable) << test.what;
        EXPECT_TRUE(fs::exists(trash / "files" / "x.txt")) << test.what;
        EXPECT_FALSE(fs::exists(home / "x.txt")) << test.what;
    }
    // Windows line ends, comments and blank lines are fine.
    std::string info =
        trashed("x.txt", "# kept by the desktop\r\n\r\n[Trash Info]\r\nPath=" + good_path + "\r\n");
    // Comment lines, blank lines and a trailing \r on each line are accepted, and the restore then
    // moves x.txt home.
    EXPECT_TRUE(restore(info));
    EXPECT_TRUE(fs::exists(home / "x.txt"));
}

TEST_F(TrashRestoreTest, RefusesRecordsOutsideTheTrashAndItemsNoLongerThere) {
    const std::string not_trash = "Couldn't put back: that is not an item in the Trash.";
    write_file(root.path() / "fake.trashinfo", record((home / "fake").string()));
    write_file(root.path() / "fake", "planted");
    // Each path is refused with the same sentence: a record outside info/, one reached through
    // '..' or a doubled slash, a name with nothing before .trashinfo, a record under files/, one
    // without the suffix, a relative path, and one with an embedded NUL. Passing the length 14
    // keeps that NUL, where a plain C-string constructor would stop at it.
    for (const std::string& info :
         {(root.path() / "fake.trashinfo").string(),
          (trash / "info" / "..").string() + "/fake.trashinfo",
          (trash / "info" / ".trashinfo").string(), (trash / "files" / "x.trashinfo").string(),
          (trash / "info" / "x.txt").string(), (trash / "info").string() + "//x.trashinfo",
          std::string("relative.trashinfo"),
          (trash / "info").string() + std::string("/x\0y.trashinfo", 14)})
        EXPECT_EQ(error_of(info), not_trash) << info;
    // The planted record names home/fake, so nothing may appear there.
    EXPECT_FALSE(fs::exists(home / "fake"));

    // A well-formed record whose item under files/ is missing.
    std::string info = (trash / "info" / "lost.txt.trashinfo").string();
    write_file(info, record((home / "lost.txt").string()));
    EXPECT_EQ(error_of(info), "Couldn't put back lost.txt: it is no longer in the Trash.");
}

TEST_F(TrashRestoreTest, PutsBackOnlyIntoAFolderStillInScope) {
    // The shared tail of every scope refusal; the item's name comes before it.
    const std::string outside_text = ": its folder is outside the places Korvane may reach.";
    fs::path outside = root.path() / "outside";
    fs::create_directories(outside);

    // The target folder exists but is not under home.
    std::string info = trashed("a.txt", record((outside / "a.txt").string()));
    EXPECT_EQ(error_of(info), "Couldn't put back a.txt" + outside_text);
    EXPECT_FALSE(fs::exists(outside / "a.txt"));

    // A folder that now is a link leading out of the home folder.
    fs::create_symlink(outside, home / "linked");
    // home/linked exists only as a link to outside, so the check must resolve links before
    // comparing with the scope.
    info = trashed("b.txt", record((home / "linked" / "b.txt").string()));
    EXPECT_EQ(error_of(info), "Couldn't put back b.txt" + outside_text);
    EXPECT_FALSE(fs::exists(outside / "b.txt"));

    // The path's text begins with home but climbs out of it with '..', so it is refused.
    info = trashed("c.txt", record((home / "sub" / ".." / ".." / "outside" / "c.txt").string()));
    EXPECT_EQ(error_of(info), "Couldn't put back c.txt" + outside_text);

    // A missing folder is reported with its full path and is not created; the item stays in the
    // Trash.
    info = trashed("d.txt", record((home / "Deleted Folder" / "d.txt").string()));
    EXPECT_EQ(error_of(info), "Couldn't put back d.txt: its folder " +
                                  (home / "Deleted Folder").string() + " is gone.");
    EXPECT_FALSE(fs::exists(home / "Deleted Folder"));
    EXPECT_TRUE(fs::exists(trash / "files" / "d.txt"));
}

TEST_F(TrashRestoreTest, FindsTheRecordsThatAppearedForTheTrashedPaths) {
    trashed("old.txt", record((home / "old.txt").string()));
    // Taken before the new items are trashed; only names absent from this set count as new.
    auto before = trash_record_names(trash.string());
    EXPECT_EQ(before, std::set<std::string>{"old.txt.trashinfo"});

    std::string second = trashed("b b.txt", record((home / "b%20b.txt").string()));
    std::string first = trashed("a.txt", record((home / "a.txt").string()));
    trashed("other.txt", record((home / "other.txt").string())); // trashed by someone else
    // An unreadable record is skipped; it does not fail the whole search.
    trashed("broken.txt", "not a record");

    // Results follow the order of the paths asked for, not the order trashed, so a.txt comes first
    // though b b.txt was trashed before it. elsewhere.txt has no record and is left out, and the
    // record holding b%20b.txt matches "b b.txt" after decoding.
    auto records = new_trash_records(trash.string(), before,
                                     {(home / "a.txt").string(), (home / "elsewhere.txt").string(),
                                      (home / "b b.txt").string()});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].original, (home / "a.txt").string());
    EXPECT_EQ(records[0].info_file, first);
    EXPECT_EQ(records[1].original, (home / "b b.txt").string());
    EXPECT_EQ(records[1].info_file, second);
    // A Trash folder that does not exist gives an empty set, not an error.
    EXPECT_TRUE(trash_record_names((root.path() / "no trash").string()).empty());
}

TEST_F(TrashRestoreTest, TheCommandRestoresFromTheTrashItIsGiven) {
    // The command takes its Trash folder from the Trash object given at registration.
    FolderTrash folder_trash(trash.string());
    CommandRegistry registry;
    register_trash_restore_command(registry, folder_trash, scope);
    std::string info = trashed("a.txt", record((home / "a.txt").string()));

    auto result = registry.call("restore_from_trash", {{"trashInfo", info}});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value(), (home / "a.txt").string());
    EXPECT_TRUE(fs::exists(home / "a.txt"));

    // The first call dropped the record, so the same record now counts as missing.
    auto again = registry.call("restore_from_trash", {{"trashInfo", info}});
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().find("no record"), std::string::npos) << again.error();
    // trashInfo is required, so an object without it is refused before the body runs.
    EXPECT_FALSE(registry.call("restore_from_trash", Json::object()));
}

} // namespace
} // namespace korvane
