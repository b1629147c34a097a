/*
 * Tests every file command through a CommandRegistry filled by register_fs_commands, with a
 * FakeTrash in place of the desktop Trash and a fresh temporary folder for each test. Small scoped
 * helpers change process-wide state — the umask, one environment variable, the file size limit and
 * the SIGXFSZ handler — and put it back in their destructors. Refusals that rest on file modes run
 * as an unprivileged user in a forked child when the tests run as the superuser. Error sentences
 * are compared word for word, so these tests fix the exact text of each failure.
 */
#include "host/commands/fs_commands.hpp"
#include "host/test_support/temp_dir.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace korvane {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The UTF-8 bytes of U+FFFD, which to_utf8_lossy puts in place of invalid bytes.
const std::string kReplacementChar = "\xEF\xBF\xBD";

// Uses lstat, so a dangling link counts as present.
bool exists_no_follow(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
mode_t permission_bits(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sorted because directory order is unspecified.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void set_modified(const std::string& path, time_t seconds) {
    // Both access and modification times get the same value; AT_SYMLINK_NOFOLLOW changes a link
    // itself rather than its target.
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class ScopedUmask {
  public:
    // umask returns the previous mask, which the destructor puts back.
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

  private:
    mode_t m_previous;
};

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_previous = old;
        // A null value unsets the variable, which is how a test removes HOME altogether.
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    // The name is kept as a pointer, not copied, so it must outlive the object; callers pass
    // literals.
    const char* m_name;
    std::optional<std::string> m_previous;
};

// Makes writes past `bytes` fail with EFBIG for this process (even for root), which is how a
// write is made to fail half-way.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
        // Without ignoring SIGXFSZ, a write past the limit would end the test process instead of
        // failing with EFBIG.
        m_previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        // The old limit and handler are restored in that order when the scope ends.
        std::signal(SIGXFSZ, m_previous_handler);
    }

  private:
    rlimit m_previous{};
    void (*m_previous_handler)(int) = nullptr;
};

class FakeTrash final : public Trash {
  public:
    // Each call is recorded before anything else, so even a failing request shows up in requests.
    Result<void> move_to_trash(const std::vector<std::string>& paths) override {
        requests.push_back(paths);
        if (failure)
            return fail(*failure);
        // Like the desktop's Trash: the item under files/, its record under info/.
        for (const auto& path : paths) {
            // With no dir set, the items are left where they are and no record is written.
            if (dir.empty())
                break;
            // Takes the text after the last '/', so the fake handles only paths that do not end in
            // a slash.
            std::string name = path.substr(path.rfind('/') + 1);
            std::filesystem::create_directories(dir + "/files");
            std::filesystem::create_directories(dir + "/info");
            // Moving the item means a later lstat of the original path fails, as it would after a
            // real trash.
            std::filesystem::rename(path, dir + "/files/" + name);
            write_file(dir + "/info/" + name + ".trashinfo",
                       "[Trash Info]\nPath=" + encoded(path) +
                           "\nDeletionDate=2026-12-13T10:00:00\n");
        }
        return {};
    }
    std::string home_trash_dir() const override { return dir; }
    // Escapes only space and percent, enough for the names in these tests: "50% b.txt" becomes
    // "50%25%20b.txt".
    static std::string encoded(const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ')
                out += "%20";
            else if (c == '%')
                out += "%25";
            else
                out += c;
        }
        return out;
    }
    std::vector<std::vector<std::string>> requests;
    // The home Trash folder; empty: items vanish without a record.
    std::string dir;
    std::optional<std::string> failure;
};

// File modes do not stop the superuser, so a test of a refusal that rests on a mode hands its
// files to an unprivileged user and runs the check as that user in a child process.
constexpr uid_t kUnprivilegedUser = 65534; // nobody

// Opens the temporary root to 0755 so the unprivileged user can reach the files, then hands each
// listed path to that user. Does nothing unless running as the superuser.
void give_to_unprivileged_user_when_superuser(const std::filesystem::path& root,
                                              std::initializer_list<std::filesystem::path> paths) {
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    for (const auto& path : paths)
        ASSERT_EQ(::chown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0) << path;
}

bool as_unprivileged_user_when_superuser(const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The group is dropped before the user, since once setuid succeeds the process can no
        // longer change its group.
        if (::setgid(kUnprivilegedUser) != 0 || ::setuid(kUnprivilegedUser) != 0)
            ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    // Any status other than a normal exit with 0, including a crash, makes the check false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FsCommandsTest : public ::testing::Test {
  protected:
    // trash is declared before registry, so it is destroyed after it, as register_fs_commands
    // requires.
    FsCommandsTest() { register_fs_commands(registry, trash); }

    Result<Json> call(const std::string& name, const Json& args) {
        return registry.call(name, args);
    }
    // The error sentence of a call that must fail.
    std::string error_of(const std::string& name, const Json& args) {
        auto result = registry.call(name, args);
        // gtest evaluates the streamed message only when the expectation fails, so value() is
        // called only on an unexpected success.
        EXPECT_FALSE(result) << name << " " << args.dump() << " succeeded with "
                             << result.value().dump();
        // An empty string on unexpected success makes the caller's comparison fail too.
        return result ? std::string() : result.error();
    }
    Json listing(bool show_hidden) {
        auto result =
            call("list_dir", {{"path", dir.path().string()}, {"showHidden", show_hidden}});
        EXPECT_TRUE(result) << result.error();
        // An empty array on failure lets callers go on without crashing after the expectation is
        // reported.
        return result ? result.value() : Json::array();
    }

    TempDir dir{"korvane-fs"};
    FakeTrash trash;
    CommandRegistry registry;
};

const Json* entry_named(const Json& entries, const std::string& name) {
    for (const auto& entry : entries)
        if (entry.at("name") == name)
            return &entry;
    return nullptr;
}

std::vector<std::string> entry_names(const Json& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.at("name").get<std::string>());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- list_dir ----

TEST_F(FsCommandsTest, ListDirDescribesFilesAndFolders) {
    write_file(dir / "notes.txt", "hello");
    // Fixed sizes and times let the whole entry be compared; the folder's size is read with lstat
    // because it depends on the file system.
    set_modified(dir / "notes.txt", 1700000000);
    ASSERT_EQ(::mkdir((dir / "Sub").c_str(), 0755), 0);
    set_modified(dir / "Sub", 1600000000);
    struct stat folder_info {};
    ASSERT_EQ(::lstat((dir / "Sub").c_str(), &folder_info), 0);

    Json entries = listing(false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(*entry_named(entries, "notes.txt"), (Json{{"name", "notes.txt"},
                                                        {"path", dir / "notes.txt"},
                                                        {"is_dir", false},
                                                        {"size", 5},
                                                        {"modified", 1700000000},
                                                        {"ext", "txt"}}));
    EXPECT_EQ(*entry_named(entries, "Sub"), (Json{{"name", "Sub"},
                                                  {"path", dir / "Sub"},
                                                  {"is_dir", true},
                                                  {"size", folder_info.st_size},
                                                  {"modified", 1600000000},
                                                  {"ext", ""}}));
}

TEST_F(FsCommandsTest, ListDirAnswersTextWithTheKeysInTheirDocumentedOrder) {
    write_file(dir / "say \"hi\".txt", "abc");
    set_modified(dir / "say \"hi\".txt", 1700000000);
    const Command* command = registry.find("list_dir");
    ASSERT_NE(command, nullptr);
    auto args = registry.decode(*command, Json{{"path", dir.path().string()}});
    ASSERT_TRUE(args) << args.error();

    auto text = registry.run_as_text(*command, *args);

    ASSERT_TRUE(text) << text.error();
    std::string path = Json(dir / "say \"hi\".txt").dump();
    // The quotes in the name must come out escaped in both name and path; dumping the path through
    // Json gives its expected escaping.
    EXPECT_EQ(*text, R"([{"name":"say \"hi\".txt","path":)" + path +
                         R"(,"is_dir":false,"size":3,"modified":1700000000,"ext":"txt"}])");
}

TEST_F(FsCommandsTest, ListDirOfAFolderPathEndingInSlashJoinsWithOneSlash) {
    write_file(dir / "a.md", "");
    // A trailing slash on the listed folder must not double the slash in each entry's path.
    auto result = call("list_dir", {{"path", dir.path().string() + "/"}});
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->at(0).at("path"), dir / "a.md");
}

TEST_F(FsCommandsTest, ListDirHidesDotNamesUnlessAsked) {
    for (const char* name : {".DS_Store", ".env", "visible.txt"})
        write_file(dir / name, "x");
    ASSERT_EQ(::mkdir((dir / ".git").c_str(), 0755), 0);

    // A null showHidden counts as absent, which falls back to false.
    const std::pair<Json, std::vector<std::string>> cases[] = {
        {Json{{"path", dir.path().string()}}, {"visible.txt"}},
        {Json{{"path", dir.path().string()}, {"showHidden", nullptr}}, {"visible.txt"}},
        {Json{{"path", dir.path().string()}, {"showHidden", false}}, {"visible.txt"}},
        {Json{{"path", dir.path().string()}, {"showHidden", true}},
         {".DS_Store", ".env", ".git", "visible.txt"}},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.dump());
        auto result = call("list_dir", args);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(entry_names(*result), expected);
    }
}

TEST_F(FsCommandsTest, ListDirShowsALinkToAFolderAsTheLinkItself) {
    ASSERT_EQ(::mkdir((dir / "real-folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real-folder", (dir / "shortcut").c_str()), 0);
    ASSERT_EQ(::symlink("missing-target", (dir / "dangling").c_str()), 0);

    Json entries = listing(false);
    const Json* link = entry_named(entries, "shortcut");
    ASSERT_NE(link, nullptr);
    // Entries describe links themselves: is_dir is false and size is the length of the link's
    // target text, 11 for "real-folder" and 14 for "missing-target".
    EXPECT_EQ(link->at("is_dir"), false);
    EXPECT_EQ(link->at("size"), std::string("real-folder").size());
    const Json* dangling = entry_named(entries, "dangling");
    ASSERT_NE(dangling, nullptr);
    EXPECT_EQ(dangling->at("size"), std::string("missing-target").size());
    EXPECT_EQ(entry_named(entries, "real-folder")->at("is_dir"), true);
}

TEST_F(FsCommandsTest, ListDirExtensionRules) {
    // The extension is the lower-cased text after the last dot. A leading dot alone or a trailing
    // dot gives none, and lower-casing reaches non-ASCII letters too.
    const std::pair<const char*, const char*> cases[] = {
        {"README", ""},           {".env", ""},       {"Photo.JPG", "jpg"},
        {"a.tar.gz", "gz"},       {"ends-with.", ""}, {"BÁO CÁO.ĐOCX", "đocx"},
        {".config.YAML", "yaml"},
    };
    for (const auto& [name, ext] : cases)
        write_file(dir / name, "");
    Json entries = listing(true);
    for (const auto& [name, ext] : cases) {
        SCOPED_TRACE(name);
        const Json* entry = entry_named(entries, name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->at("ext"), ext);
    }
}

TEST_F(FsCommandsTest, ListDirModifiedBefore1970IsZero) {
    write_file(dir / "old.txt", "");
    // One day before the epoch must list as 0, not wrap around as an unsigned number.
    set_modified(dir / "old.txt", -86400);
    EXPECT_EQ(listing(false).at(0).at("modified"), 0);
}

TEST_F(FsCommandsTest, ListDirReplacesInvalidUtf8InNamesAndThatPathIsNotFound) {
    write_file(dir / "bad\xFFname.txt", "x");
    Json entries = listing(false);
    ASSERT_EQ(entries.size(), 1u);
    // The shown name and path hold the replacement character instead of byte 0xFF, so reading that
    // path back fails as not found.
    std::string shown = "bad" + kReplacementChar + "name.txt";
    EXPECT_EQ(entries[0].at("name"), shown);
    EXPECT_EQ(entries[0].at("path"), dir / shown);
    EXPECT_EQ(entries[0].at("ext"), "txt");

    EXPECT_EQ(error_of("read_text_file", {{"path", entries[0].at("path")}}),
              "Couldn't read file: No such file or directory");
}

TEST_F(FsCommandsTest, ListDirOfEmptyFolderIsEmptyArray) {
    auto result = call("list_dir", {{"path", dir.path().string()}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), Json::array());
}

TEST_F(FsCommandsTest, ListDirFailures) {
    write_file(dir / "file.txt", "");
    // An empty path fails in opendir with ENOENT. A path with a NUL inside is refused before any
    // system call, since c_str would cut it at the NUL and list the folder before it.
    const std::pair<std::string, const char*> cases[] = {
        {dir / "missing", "Couldn't read folder: No such file or directory"},
        {dir / "file.txt", "Couldn't read folder: Not a directory"},
        {"", "Couldn't read folder: No such file or directory"},
        {dir.path().string() + std::string("\0/etc", 5),
         "Couldn't read folder: The path contains a NUL character"},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(error_of("list_dir", {{"path", path}}), message) << path;
}

// ---- read_text_file ----

TEST_F(FsCommandsTest, ReadTextFileKeepsAtMostMaxBytes) {
    // Byte 200000 falls inside the three-byte euro sign that starts at byte 199998.
    std::string content = std::string(199998, 'a') + "\xE2\x82\xAC" + std::string(99999, 'b');
    // 199998 plus 3 plus 99999 makes 300000.
    ASSERT_EQ(content.size(), 300000u);
    write_file(dir / "big.txt", content);

    // The default limit of 200000 cuts the euro sign after two of its three bytes, which become
    // one replacement character; 200001 keeps it whole. Limits above the size, up to the largest
    // uint64, return the whole file.
    const std::pair<Json, std::string> cases[] = {
        {Json{{"path", dir / "big.txt"}}, std::string(199998, 'a') + kReplacementChar},
        {Json{{"path", dir / "big.txt"}, {"maxBytes", nullptr}},
         std::string(199998, 'a') + kReplacementChar},
        {Json{{"path", dir / "big.txt"}, {"maxBytes", 200001u}},
         std::string(199998, 'a') + "\xE2\x82\xAC"},
        {Json{{"path", dir / "big.txt"}, {"maxBytes", 0u}}, ""},
        {Json{{"path", dir / "big.txt"}, {"maxBytes", 5u}}, "aaaaa"},
        // As the page sends it: JSON text, where a positive number decodes as unsigned.
        {Json::parse(Json{{"path", dir / "big.txt"}, {"maxBytes", 3}}.dump()), "aaa"},
        {Json{{"path", dir / "big.txt"}, {"maxBytes", 1000000u}}, content},
        {Json{{"path", dir / "big.txt"}, {"maxBytes", std::numeric_limits<std::uint64_t>::max()}},
         content},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.contains("maxBytes") ? args["maxBytes"].dump() : "no maxBytes");
        auto result = call("read_text_file", args);
        ASSERT_TRUE(result) << result.error();
        // EXPECT_TRUE rather than EXPECT_EQ, so a failure prints only the size instead of hundreds
        // of thousands of characters.
        EXPECT_TRUE(result.value() == expected) << "size " << result->get<std::string>().size();
    }
}

TEST_F(FsCommandsTest, ReadTextFileReplacesInvalidBytes) {
    // Seven bytes: two invalid bytes, "ok", a NUL and a valid two-byte é. Only the invalid bytes
    // are replaced; the NUL is kept.
    write_file(dir / "binary.bin", std::string("\xFF\xFEok\0\xC3\xA9", 7));
    auto result = call("read_text_file", {{"path", dir / "binary.bin"}});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value(), kReplacementChar + kReplacementChar + std::string("ok\0\xC3\xA9", 5));
}

TEST_F(FsCommandsTest, ReadTextFileFailures) {
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    EXPECT_EQ(error_of("read_text_file", {{"path", dir / "missing.txt"}}),
              "Couldn't read file: No such file or directory");
    EXPECT_EQ(error_of("read_text_file", {{"path", dir / "folder"}, {"maxBytes", 10u}}),
              "Couldn't read file: Is a directory");
    // A limit of 0 still opens the file, so a missing file fails rather than answering empty text.
    EXPECT_EQ(error_of("read_text_file", {{"path", dir / "missing.txt"}, {"maxBytes", 0u}}),
              "Couldn't read file: No such file or directory");
    // A negative number is refused by argument decoding before read_text_file runs.
    EXPECT_EQ(error_of("read_text_file", {{"path", dir / "x"}, {"maxBytes", -1}}),
              "Command read_text_file needs the argument maxBytes as an unsigned integer.");
}

// The page receives the listing as text; each entry's keys come in the documented order.
TEST_F(FsCommandsTest, ListDirWritesEachEntrysKeysInTheirDocumentedOrder) {
    write_file(dir / "Photo.JPG", "x");
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    const Command* command = registry.find("list_dir");
    ASSERT_NE(command, nullptr);
    auto args = registry.decode(*command, {{"path", dir.path().string()}});
    ASSERT_TRUE(args);
    auto text = registry.run_as_text(*command, args.value());
    ASSERT_TRUE(text) << text.error();
    // Json keeps the keys in the order of the text.
    auto parsed = Json::parse(*text);
    ASSERT_EQ(parsed.size(), 2u);
    for (const auto& entry : parsed) {
        std::vector<std::string> keys;
        for (const auto& item : entry.items())
            keys.push_back(item.key());
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"name", "path", "is_dir", "size", "modified", "ext"}));
    }
}

// ---- write_text_file ----

TEST_F(FsCommandsTest, WriteTextFileCreatesANewFileWithUmaskBits) {
    // Under umask 027 a new file must come out 0640.
    ScopedUmask mask(027);
    auto result = call("write_text_file", {{"path", dir / "new.txt"}, {"content", "Xin chào"}});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value(), nullptr);
    EXPECT_EQ(read_file(dir / "new.txt"), "Xin chào");
    EXPECT_EQ(permission_bits(dir / "new.txt"), 0640u);
    // Only new.txt remains, so no temporary file is left behind.
    EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"new.txt"});
}

TEST_F(FsCommandsTest, WriteTextFileReplacesContentsAndKeepsPermissionBits) {
    // The old text is longer than the new, so any leftover tail would show in the read.
    write_file(dir / "doc.txt", "a much longer old text than the new one");
    ASSERT_EQ(::chmod((dir / "doc.txt").c_str(), 0604), 0);
    ASSERT_TRUE(call("write_text_file", {{"path", dir / "doc.txt"}, {"content", "short"}}));
    EXPECT_EQ(read_file(dir / "doc.txt"), "short");
    EXPECT_EQ(permission_bits(dir / "doc.txt"), 0604u);
    ASSERT_TRUE(call("write_text_file", {{"path", dir / "doc.txt"}, {"content", ""}}));
    EXPECT_EQ(read_file(dir / "doc.txt"), "");
    EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"doc.txt"});
}

TEST_F(FsCommandsTest, WriteTextFileThroughALinkKeepsTheLink) {
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    write_file(dir / "real/target.txt", "old");
    // One link points at an existing file and one at a file not yet made; writing through either
    // must leave the link in place.
    ASSERT_EQ(::symlink("real/target.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink("real/created.txt", (dir / "dangling.txt").c_str()), 0);

    ASSERT_TRUE(call("write_text_file", {{"path", dir / "link.txt"}, {"content", "new"}}));
    ASSERT_TRUE(call("write_text_file", {{"path", dir / "dangling.txt"}, {"content", "made"}}));

    struct stat info {};
    ASSERT_EQ(::lstat((dir / "link.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read_file(dir / "real/target.txt"), "new");
    ASSERT_EQ(::lstat((dir / "dangling.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read_file(dir / "real/created.txt"), "made");
    // The dangling link's target is created inside real, and no other file appears there.
    EXPECT_EQ(names_in(dir / "real"), (std::vector<std::string>{"created.txt", "target.txt"}));
}

TEST_F(FsCommandsTest, WriteTextFileThatFailsHalfWayLeavesTheOldFileWhole) {
    write_file(dir / "precious.txt", "the old contents");
    Result<Json> result = Json();
    {
        // A 64 KiB limit against a 1 MiB write makes the write fail partway with EFBIG. The
        // limit's scope closes before any assertion, so later writes in the test are not limited.
        FileSizeLimit limit(64 * 1024);
        result = call("write_text_file",
                      {{"path", dir / "precious.txt"}, {"content", std::string(1 << 20, 'x')}});
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Couldn't write file: File too large");
    // The old contents are intact and no temporary file is left beside them.
    EXPECT_EQ(read_file(dir / "precious.txt"), "the old contents");
    EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"precious.txt"});
}

TEST_F(FsCommandsTest, WriteTextFileFailures) {
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    EXPECT_EQ(error_of("write_text_file", {{"path", dir / "no/such/dir.txt"}, {"content", "x"}}),
              "Couldn't write file: No such file or directory");
    // Missing parent folders are never created.
    EXPECT_FALSE(exists_no_follow(dir / "no"));
    EXPECT_EQ(error_of("write_text_file", {{"path", dir / "folder"}, {"content", "x"}}),
              "Couldn't write file: Is a directory");
    EXPECT_EQ(error_of("write_text_file", {{"path", ""}, {"content", "x"}}),
              "Couldn't write file: No such file or directory");
    EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(names_in(dir / "folder").empty());
}

// The owner's read-only file is refused, though its folder would allow a replacement by rename.
// The superuser ignores the mode, so then the write runs as an unprivileged owner.
TEST_F(FsCommandsTest, WriteTextFileRefusesAReadOnlyFile) {
    ASSERT_EQ(::mkdir((dir / "mine").c_str(), 0755), 0);
    write_file(dir / "mine/locked.txt", "keep");
    ASSERT_EQ(::chmod((dir / "mine/locked.txt").c_str(), 0444), 0);
    // The folder and file go to the unprivileged user only when running as the superuser;
    // otherwise the current user owns them already.
    give_to_unprivileged_user_when_superuser(dir.path(), {dir / "mine", dir / "mine/locked.txt"});
    EXPECT_TRUE(as_unprivileged_user_when_superuser([&] {
        return error_of("write_text_file", {{"path", dir / "mine/locked.txt"}, {"content", "x"}}) ==
               "Couldn't write file: Permission denied";
    }));
    EXPECT_EQ(read_file(dir / "mine/locked.txt"), "keep");
    EXPECT_EQ(names_in(dir / "mine"), std::vector<std::string>{"locked.txt"});
}

TEST_F(FsCommandsTest, WriteTextFileWithSecretIsPrivateBeforeAnythingIsWritten) {
    ScopedUmask mask(022);
    // A new file: created 0600, never readable by others even for a moment.
    ASSERT_TRUE(call("write_text_file",
                     {{"path", dir / "code.txt"}, {"content", "AAAA-BBBB"}, {"secret", true}}));
    // Umask 022 would give 0644, so 0600 can only come from secret.
    EXPECT_EQ(permission_bits(dir / "code.txt"), 0600u);
    EXPECT_EQ(read_file(dir / "code.txt"), "AAAA-BBBB");
    // An existing, world-readable file becomes 0600.
    write_file(dir / "old.txt", "previous");
    ASSERT_EQ(::chmod((dir / "old.txt").c_str(), 0644), 0);
    ASSERT_TRUE(call("write_text_file",
                     {{"path", dir / "old.txt"}, {"content", "CCCC"}, {"secret", true}}));
    EXPECT_EQ(permission_bits(dir / "old.txt"), 0600u);
    EXPECT_EQ(read_file(dir / "old.txt"), "CCCC");
    // Written in place (a second link), the file itself is made private too.
    ASSERT_EQ(::link((dir / "old.txt").c_str(), (dir / "old-link.txt").c_str()), 0);
    // The mode is reset so the in-place write must make the shared file private again.
    ASSERT_EQ(::chmod((dir / "old.txt").c_str(), 0644), 0);
    ASSERT_TRUE(call("write_text_file",
                     {{"path", dir / "old.txt"}, {"content", "DDDD"}, {"secret", true}}));
    EXPECT_EQ(permission_bits(dir / "old-link.txt"), 0600u);
    EXPECT_EQ(read_file(dir / "old-link.txt"), "DDDD");
    // secret false, or left out, keeps the file's own mode.
    ASSERT_EQ(::chmod((dir / "old.txt").c_str(), 0640), 0);
    ASSERT_TRUE(
        call("write_text_file", {{"path", dir / "old.txt"}, {"content", "E"}, {"secret", false}}));
    EXPECT_EQ(permission_bits(dir / "old.txt"), 0640u);
    // An integer is not accepted where a boolean is required.
    EXPECT_EQ(
        error_of("write_text_file", {{"path", dir / "x.txt"}, {"content", "x"}, {"secret", 1}}),
        "Command write_text_file needs the argument secret as a boolean.");
}

TEST_F(FsCommandsTest, WriteTextFileKeepsHardLinksAndExtendedAttributes) {
    write_file(dir / "shared.txt", "old");
    ASSERT_EQ(::chmod((dir / "shared.txt").c_str(), 0604), 0);
    ASSERT_EQ(::link((dir / "shared.txt").c_str(), (dir / "other-name.txt").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "shared.txt").c_str(), &before), 0);

    ASSERT_TRUE(call("write_text_file", {{"path", dir / "shared.txt"}, {"content", "new text"}}));

    struct stat after {};
    ASSERT_EQ(::stat((dir / "shared.txt").c_str(), &after), 0);
    // The same inode and a link count of 2 show the file was written in place rather than replaced
    // by a new file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(read_file(dir / "other-name.txt"), "new text");
    // The permission bits also survive the in-place write.
    EXPECT_EQ(permission_bits(dir / "shared.txt"), 0604u);
    EXPECT_EQ(names_in(dir.path().string()),
              (std::vector<std::string>{"other-name.txt", "shared.txt"}));

    // A single-link file is replaced by rename; its user attributes go along.
    write_file(dir / "tagged.txt", "old");
    ASSERT_EQ(::setxattr((dir / "tagged.txt").c_str(), "user.korvane.tag", "blue", 4, 0), 0)
        << "the temporary folder's file system must take user attributes";
    ASSERT_TRUE(call("write_text_file", {{"path", dir / "tagged.txt"}, {"content", "new"}}));
    char value[16] = {};
    // The attribute's four bytes must still be there after the replacement.
    EXPECT_EQ(::getxattr((dir / "tagged.txt").c_str(), "user.korvane.tag", value, sizeof value), 4);
    EXPECT_EQ(std::string(value, 4), "blue");
    EXPECT_EQ(read_file(dir / "tagged.txt"), "new");
}

// A writable file in a folder that allows no new entries: no temporary file can be made beside
// it, so it is written in place. Runs as an unprivileged user (the superuser ignores the
// folder's mode), in a child process when the tests run as the superuser.
TEST_F(FsCommandsTest, WriteTextFileInAFolderThatAllowsNoNewFileWritesInPlace) {
    ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0755), 0);
    write_file(dir / "locked/notes.txt", "old");
    ASSERT_EQ(::chmod((dir / "locked/notes.txt").c_str(), 0666), 0);
    // The folder is handed over while still writable, then made 0555 so no entry can be added to
    // it.
    give_to_unprivileged_user_when_superuser(dir.path(), {dir / "locked"});
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    EXPECT_TRUE(as_unprivileged_user_when_superuser([&] {
        return static_cast<bool>(
            call("write_text_file", {{"path", dir / "locked/notes.txt"}, {"content", "new"}}));
    }));
    EXPECT_EQ(read_file(dir / "locked/notes.txt"), "new");
    EXPECT_EQ(names_in(dir / "locked"), std::vector<std::string>{"notes.txt"});
    // Write access is restored so the folder's contents can be deleted afterwards.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0755), 0);
}

TEST_F(FsCommandsTest, WriteTextFileWithoutContentChangesNothing) {
    write_file(dir / "kept.txt", "original");
    // Argument decoding fails before write_text_file runs, so no file is touched or created.
    EXPECT_EQ(error_of("write_text_file", {{"path", dir / "kept.txt"}}),
              "Command write_text_file is missing the argument content.");
    EXPECT_EQ(error_of("write_text_file", {{"path", dir / "fresh.txt"}, {"content", 12}}),
              "Command write_text_file needs the argument content as text.");
    EXPECT_EQ(read_file(dir / "kept.txt"), "original");
    EXPECT_FALSE(exists_no_follow(dir / "fresh.txt"));
}

// ---- create_dir ----

TEST_F(FsCommandsTest, CreateDirTrimsTheNameAndUsesUmaskBits) {
    ScopedUmask mask(022);
    auto result = call("create_dir", {{"path", dir.path().string()}, {"name", "  Reports \t"}});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value(), dir / "Reports");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "Reports").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST_F(FsCommandsTest, CreateDirRefusals) {
    write_file(dir / "taken", "");
    ASSERT_EQ(::symlink("taken", (dir / "link-to-file").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    // Names are trimmed first, so "   " becomes empty and names the parent itself, which exists. A
    // link to a file counts as taken through stat, while the dangling link passes that check and
    // mkdir fails with EEXIST.
    const std::pair<std::string, const char*> cases[] = {
        {"   ", "An item with that name already exists."},
        {"", "An item with that name already exists."},
        {"taken", "An item with that name already exists."},
        {" taken ", "An item with that name already exists."},
        {"link-to-file", "An item with that name already exists."},
        {"dangling", "Couldn't create folder: File exists"},
        {"a/b", "Invalid name."},
        {"../escape", "Invalid name."},
        {".", "Invalid name."},
        {" .. ", "Invalid name."},
        {std::string("x\0y", 3), "Invalid name."},
    };
    for (const auto& [name, message] : cases)
        EXPECT_EQ(error_of("create_dir", {{"path", dir.path().string()}, {"name", name}}), message)
            << "name [" << name << "]";
    // Only the three fixtures remain, so none of the refused names made a folder.
    EXPECT_EQ(names_in(dir.path().string()),
              (std::vector<std::string>{"dangling", "link-to-file", "taken"}));
    // "../escape" must not appear beside the temporary folder.
    EXPECT_FALSE(exists_no_follow(dir.path().string() + "/../escape"));
}

TEST_F(FsCommandsTest, CreateDirNeedsAnExistingParent) {
    EXPECT_EQ(error_of("create_dir", {{"path", dir / "missing"}, {"name", "Reports"}}),
              "Couldn't create folder: No such file or directory");
    EXPECT_FALSE(exists_no_follow(dir / "missing"));
}

// ---- rename_path ----

TEST_F(FsCommandsTest, RenamePathRenamesFilesAndFolders) {
    write_file(dir / "a.txt", "content");
    ASSERT_EQ(::mkdir((dir / "Old Folder").c_str(), 0755), 0);

    // The new name is trimmed, and a trailing slash on from still finds the parent folder.
    auto file = call("rename_path", {{"from", dir / "a.txt"}, {"toName", " b.txt "}});
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file.value(), dir / "b.txt");
    auto folder = call("rename_path", {{"from", dir / "Old Folder/"}, {"toName", "Thư mục"}});
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder.value(), dir / "Thư mục");

    EXPECT_EQ(names_in(dir.path().string()), (std::vector<std::string>{"Thư mục", "b.txt"}));
    EXPECT_EQ(read_file(dir / "b.txt"), "content");
}

TEST_F(FsCommandsTest, RenamePathRefusals) {
    write_file(dir / "a.txt", "a");
    write_file(dir / "b.txt", "b");
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    // Renaming to the current name is refused as well, since the target exists.
    const std::pair<Json, const char*> cases[] = {
        {Json{{"from", dir / "a.txt"}, {"toName", "a.txt"}},
         "An item with that name already exists."},
        {Json{{"from", dir / "a.txt"}, {"toName", "b.txt"}},
         "An item with that name already exists."},
        {Json{{"from", dir / "a.txt"}, {"toName", "  "}}, "An item with that name already exists."},
        // A dangling link is still an item that a rename would destroy.
        {Json{{"from", dir / "a.txt"}, {"toName", "dangling"}},
         "An item with that name already exists."},
        {Json{{"from", dir / "a.txt"}, {"toName", "sub/c.txt"}}, "Invalid name."},
        {Json{{"from", dir / "a.txt"}, {"toName", ".."}}, "Invalid name."},
        {Json{{"from", "/"}, {"toName", "x"}}, "Couldn't find the parent folder."},
        {Json{{"from", ""}, {"toName", "x"}}, "Couldn't find the parent folder."},
        {Json{{"from", dir / "missing.txt"}, {"toName", "c.txt"}},
         "Couldn't rename: No such file or directory"},
        {Json{{"from", dir / "a.txt"}}, "Command rename_path is missing the argument toName."},
        {Json{{"from", dir / "a.txt"}, {"to_name", "c.txt"}},
         "Command rename_path is missing the argument toName."},
    };
    for (const auto& [args, message] : cases)
        EXPECT_EQ(error_of("rename_path", args), message) << args.dump();
    // Every refusal leaves the folder and both files exactly as they were.
    EXPECT_EQ(names_in(dir.path().string()),
              (std::vector<std::string>{"a.txt", "b.txt", "dangling"}));
    EXPECT_EQ(read_file(dir / "a.txt"), "a");
    EXPECT_EQ(read_file(dir / "b.txt"), "b");
}

// ---- move_path ----

TEST_F(FsCommandsTest, MovePathMovesFilesAndFoldersIntoAFolder) {
    ASSERT_EQ(::mkdir((dir / "dest").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    write_file(dir / "folder/inner.txt", "inner");
    write_file(dir / "file.txt", "file");

    auto file = call("move_path", {{"from", dir / "file.txt"}, {"toDir", dir / "dest"}});
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file.value(), dir / "dest/file.txt");
    // Trailing slashes on both from and toDir still give a single-slash target.
    auto folder = call("move_path", {{"from", dir / "folder/"}, {"toDir", dir / "dest/"}});
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder.value(), dir / "dest/folder");

    EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"dest"});
    EXPECT_EQ(read_file(dir / "dest/file.txt"), "file");
    EXPECT_EQ(read_file(dir / "dest/folder/inner.txt"), "inner");
}

TEST_F(FsCommandsTest, MovePathRefusals) {
    ASSERT_EQ(::mkdir((dir / "dest").c_str(), 0755), 0);
    write_file(dir / "file.txt", "mine");
    write_file(dir / "dest/file.txt", "theirs");
    // Moving into the folder the file already sits in finds the file itself at the target and is
    // refused.
    const std::pair<Json, const char*> cases[] = {
        {Json{{"from", dir / "file.txt"}, {"toDir", dir.path().string()}},
         "The destination already has an item with that name."},
        {Json{{"from", dir / "file.txt"}, {"toDir", dir / "dest"}},
         "The destination already has an item with that name."},
        {Json{{"from", "/"}, {"toDir", dir / "dest"}}, "Invalid path."},
        {Json{{"from", ""}, {"toDir", dir / "dest"}}, "Invalid path."},
        {Json{{"from", dir / "dest/.."}, {"toDir", dir / "dest"}}, "Invalid path."},
        {Json{{"from", dir / "file.txt"}, {"toDir", dir / "missing"}},
         "Couldn't move: No such file or directory"},
        {Json{{"from", dir / "gone.txt"}, {"toDir", dir / "dest"}},
         "Couldn't move: No such file or directory"},
    };
    for (const auto& [args, message] : cases)
        EXPECT_EQ(error_of("move_path", args), message) << args.dump();
    EXPECT_EQ(read_file(dir / "file.txt"), "mine");
    EXPECT_EQ(read_file(dir / "dest/file.txt"), "theirs");
}

// ---- copy_path ----

TEST_F(FsCommandsTest, CopyPathCopiesContentsAndPermissionBits) {
    ASSERT_EQ(::mkdir((dir / "dest").c_str(), 0755), 0);
    std::string content;
    // Bytes from i times 7919 mod 251, so the copy is checked on varied binary data rather than
    // one repeated byte.
    for (unsigned i = 0; i < 300000; ++i)
        content.push_back(static_cast<char>(i * 7919 % 251));
    write_file(dir / "tool.bin", content);
    ASSERT_EQ(::chmod((dir / "tool.bin").c_str(), 0751), 0);

    auto result = call("copy_path", {{"from", dir / "tool.bin"}, {"toDir", dir / "dest"}});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value(), dir / "dest/tool.bin");
    EXPECT_TRUE(read_file(dir / "dest/tool.bin") == content);
    // The mode 0751 carries over to the copy, execute bits included.
    EXPECT_EQ(permission_bits(dir / "dest/tool.bin"), 0751u);
    EXPECT_TRUE(read_file(dir / "tool.bin") == content);
}

TEST_F(FsCommandsTest, CopyPathOfALinkCopiesWhatItPointsTo) {
    ASSERT_EQ(::mkdir((dir / "dest").c_str(), 0755), 0);
    write_file(dir / "real.txt", "real");
    ASSERT_EQ(::symlink("real.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_TRUE(call("copy_path", {{"from", dir / "link.txt"}, {"toDir", dir / "dest"}}));
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "dest/link.txt").c_str(), &info), 0);
    // The copy is a regular file holding the target's contents, not a new link.
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(read_file(dir / "dest/link.txt"), "real");
}

TEST_F(FsCommandsTest, CopyPathRefusals) {
    ASSERT_EQ(::mkdir((dir / "dest").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("folder", (dir / "folder-link").c_str()), 0);
    write_file(dir / "file.txt", "mine");
    // "/" is a folder, so the folder refusal comes before the path check; a null toDir counts as a
    // missing argument.
    const std::pair<Json, const char*> cases[] = {
        {Json{{"from", dir / "file.txt"}, {"toDir", dir.path().string()}},
         "The destination already has an item with that name."},
        {Json{{"from", dir / "folder"}, {"toDir", dir / "dest"}},
         "Copying whole folders isn't supported yet."},
        {Json{{"from", dir / "folder-link"}, {"toDir", dir / "dest"}},
         "Copying whole folders isn't supported yet."},
        {Json{{"from", "/"}, {"toDir", dir / "dest"}},
         "Copying whole folders isn't supported yet."},
        {Json{{"from", ""}, {"toDir", dir / "dest"}}, "Invalid path."},
        {Json{{"from", dir / "gone.txt"}, {"toDir", dir / "dest"}},
         "Couldn't copy: No such file or directory"},
        {Json{{"from", dir / "file.txt"}, {"toDir", dir / "missing"}},
         "Couldn't copy: No such file or directory"},
        {Json{{"from", dir / "file.txt"}, {"toDir", nullptr}},
         "Command copy_path is missing the argument toDir."},
    };
    for (const auto& [args, message] : cases)
        EXPECT_EQ(error_of("copy_path", args), message) << args.dump();
    // No refusal left anything in dest.
    EXPECT_TRUE(names_in(dir / "dest").empty());
    EXPECT_EQ(read_file(dir / "file.txt"), "mine");
}

// ---- trash_paths ----

TEST_F(FsCommandsTest, TrashPathsHandsAllPathsToTheTrashInOneRequest) {
    write_file(dir.path() / "a.txt", "a");
    std::filesystem::create_directory(dir.path() / "b folder");
    std::vector<std::string> paths = {dir / "a.txt", dir / "b folder"};
    // With no dir set, the fake leaves no records, so the answer lists nothing.
    auto result = call("trash_paths", {{"paths", paths}});
    ASSERT_TRUE(result) << result.error();
    // No record appeared in the home Trash, so nothing can be put back.
    EXPECT_EQ(result.value(), Json({{"trashed", Json::array()}}));
    // Both paths arrive in a single request, in the order given.
    EXPECT_EQ(trash.requests, std::vector<std::vector<std::string>>{paths});
}

TEST_F(FsCommandsTest, TrashPathsAnswersTheRecordsThatPutEachItemBack) {
    trash.dir = dir / "Trash";
    std::filesystem::create_directories(dir.path() / "Trash" / "info");
    // A record for a.txt already sits in info before the call, so only the records written during
    // the call may be answered.
    write_file(dir / "Trash/info/older.txt.trashinfo",
               "[Trash Info]\nPath=" + (dir / "a.txt") + "\n");
    write_file(dir.path() / "a.txt", "a");
    write_file(dir.path() / "50% b.txt", "b");
    std::vector<std::string> paths = {dir / "a.txt", dir / "50% b.txt"};

    auto result = call("trash_paths", {{"paths", paths}});

    ASSERT_TRUE(result) << result.error();
    // The older record of an item with the same path is not taken for the new one.
    Json expected = {
        {"trashed",
         {{{"path", dir / "a.txt"}, {"trashInfo", dir / "Trash/info/a.txt.trashinfo"}},
          {{"path", dir / "50% b.txt"}, {"trashInfo", dir / "Trash/info/50% b.txt.trashinfo"}}}}};
    EXPECT_EQ(result.value(), expected);
}

TEST_F(FsCommandsTest, TrashPathsWithAMissingItemMovesNothingAndNamesIt) {
    write_file(dir.path() / "a.txt", "a");
    write_file(dir.path() / "b.txt", "b");
    std::string error =
        error_of("trash_paths", {{"paths", {dir / "a.txt", dir / "missing.txt", dir / "b.txt"}}});
    // The sentence names each missing path with its reason and says nothing was moved.
    EXPECT_EQ(error, "Couldn't move to Trash: " + (dir / "missing.txt") +
                         ": No such file or directory; nothing was moved.");
    // No request reached the Trash.
    EXPECT_TRUE(trash.requests.empty());
    // A dangling link is an item of its own and can be trashed.
    std::filesystem::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    EXPECT_TRUE(call("trash_paths", {{"paths", {dir / "dangling"}}}));
}

TEST_F(FsCommandsTest, TrashPathsFailures) {
    write_file(dir.path() / "a.txt", "a");
    trash.failure = "Unable to find or create trash directory";
    EXPECT_EQ(error_of("trash_paths", {{"paths", {dir / "a.txt"}}}),
              "Couldn't move to Trash: Unable to find or create trash directory");
    // The failing request was still made, once.
    ASSERT_EQ(trash.requests.size(), 1u);

    EXPECT_EQ(error_of("trash_paths",
                       {{"paths", {dir / "ok", dir.path().string() + std::string("\0x", 2)}}}),
              "Couldn't move to Trash: The path contains a NUL character");
    EXPECT_EQ(error_of("trash_paths", {{"paths", dir / "a.txt"}}),
              "Command trash_paths needs the argument paths as an array of text.");
    EXPECT_EQ(error_of("trash_paths", Json::object()),
              "Command trash_paths is missing the argument paths.");
    EXPECT_EQ(trash.requests.size(), 1u);
}

// ---- home_dir ----

TEST_F(FsCommandsTest, HomeDirIsHomeFromTheEnvironment) {
    // A HOME value with a space in it is returned as it is.
    ScopedEnv home("HOME", "/home/someone else");
    auto result = call("home_dir", Json::object());
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result.value(), "/home/someone else");
}

TEST_F(FsCommandsTest, HomeDirWithoutHomeAsksTheUserDatabase) {
    passwd* user = ::getpwuid(::geteuid());
    // Skipped when the user database has no entry, since home_dir would then fail.
    if (user == nullptr)
        GTEST_SKIP() << "this user has no entry in the user database";
    std::string expected = user->pw_dir;
    // Both an unset and an empty HOME must fall back to the user database's home folder.
    for (const char* unset_or_empty : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv home("HOME", unset_or_empty);
        auto result = call("home_dir", Json());
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(result.value(), expected);
    }
}

} // namespace
} // namespace korvane
