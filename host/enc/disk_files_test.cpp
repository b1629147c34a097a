/*
 * Exercises DiskFiles both on real files in a temporary folder and through ScriptedFileCalls,
 * which logs the calls it receives and can make a chosen call fail with a chosen errno. The
 * real-file tests check contents, modes, the names left in the folder, and use from several
 * threads at once. The scripted tests check the order of system calls in atomic_replace and what
 * each failing step leaves behind. Error texts are compared in full, so the expected strings are
 * the system's descriptions of each errno.
 */
#include "host/enc/disk_files.hpp"
#include "host/enc/enc_test_support.hpp"
#include "host/test_support/temp_dir.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace korvane {
namespace {

namespace fs = std::filesystem;

using enc_testing::names_in;
using enc_testing::ScriptedFileCalls;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

crypto::ByteView bytes_of(const std::string& text) {
    return crypto::as_bytes(text);
}

// Keeps only the permission and special bits, with the file type masked off, so results compare
// directly with 0600 or 0700.
mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Covers a new file, empty content, a 3 MiB content, and a shorter one after it. After each
// replace, only the target may remain in the folder.
TEST(DiskFiles, AtomicReplaceCreatesOrReplacesAndLeavesNoTemporaryFile) {
    TempDir temp{"korvane-enc"};
    const auto target = temp.path() / "korvane-data.enc";
    DiskFiles files;
    const std::string contents[] = {"first version", "", std::string(3 << 20, 'x'), "last"};
    for (const auto& content : contents) {
        auto replaced = files.atomic_replace(target, bytes_of(content));
        ASSERT_TRUE(replaced) << replaced.error();
        EXPECT_EQ(read_file(target), content);
        EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"korvane-data.enc"});
    }
    // The data map is the owner's alone, whatever the umask allows.
    const mode_t mask = ::umask(0);
    EXPECT_TRUE(files.atomic_replace(target, bytes_of("with an open umask")));
    ::umask(mask);
    // umask can only clear bits, so with it at 0 the file has exactly the 0600 passed to open.
    EXPECT_EQ(mode_of(target), 0600u);
}

// A temporary file left by a save that was killed, or one that another process is writing, is
// never opened again: each save makes a new one.
TEST(DiskFiles, AtomicReplaceLeavesOtherSavesTemporaryFilesAlone) {
    TempDir temp{"korvane-enc"};
    const auto target = temp.path() / "korvane-data.enc";
    // The first two names follow the temporary pattern. The second carries this process's id and
    // counter 0, so an attempt may land on it; O_EXCL then fails with EEXIST and the next counter
    // value is tried. The third name does not match the prefix at all.
    const std::string others[] = {".korvane-data.enc.tmp-1-0",
                                  ".korvane-data.enc.tmp-" + std::to_string(::getpid()) + "-0",
                                  "korvane-data.tmp"};
    for (const auto& name : others) {
        write_file(temp.path() / name, "someone else's " + name);
    }
    ASSERT_TRUE(DiskFiles().atomic_replace(target, bytes_of("new")));
    EXPECT_EQ(read_file(target), "new");
    for (const auto& name : others) {
        EXPECT_EQ(read_file(temp.path() / name), "someone else's " + name);
    }
}

// Many writers on one file, each with its own DiskFiles (as two processes would be): every
// replace succeeds and the file is always one writer's whole content.
TEST(DiskFiles, ConcurrentReplacesNeverMixOrFail) {
    TempDir temp{"korvane-enc"};
    const auto target = temp.path() / "korvane-data.enc";
    constexpr int kWriters = 6;
    constexpr int kRounds = 40;
    // Each writer and round gets its own letter and length, ending in "#writer/round". A mix of
    // two writes therefore shows up as a letter change before '#', or as a missing '#'.
    auto content_of = [](int writer, int round) {
        return std::string(20000 + 997 * round, static_cast<char>('a' + writer)) + "#" +
               std::to_string(writer) + "/" + std::to_string(round);
    };
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!done) {
            const std::string now = read_file(target);
            // An empty read is skipped rather than counted as mixed.
            if (now.empty()) {
                continue;
            }
            const char letter = now.front();
            const auto hash = now.find('#');
            // A whole content has every byte before the first '#' equal to the first byte.
            if (hash == std::string::npos || now.find_first_not_of(letter) != hash) {
                ++mixed;
            }
        }
    });
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&, writer] {
            DiskFiles files;
            for (int round = 0; round < kRounds; ++round) {
                if (!files.atomic_replace(target, bytes_of(content_of(writer, round)))) {
                    ++failures;
                }
            }
        });
    }
    // The reader is stopped only after every writer has joined, so it samples the file during all
    // 240 saves.
    for (auto& thread : writers) {
        thread.join();
    }
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mixed, 0);
    const std::string last = read_file(target);
    bool is_a_last_write = false;
    for (int writer = 0; writer < kWriters; ++writer) {
        // Each writer's final write is round kRounds - 1, so whichever rename came last left one
        // of these contents.
        is_a_last_write = is_a_last_write || last == content_of(writer, kRounds - 1);
    }
    EXPECT_TRUE(is_a_last_write);
    // None of the 240 saves left a temporary file behind.
    EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"korvane-data.enc"});
}

TEST(DiskFiles, SetAsideKeepsEveryEarlierCopyAndMakesItPrivate) {
    TempDir temp{"korvane-enc"};
    const auto plain = temp.path() / "korvane-data.json";
    DiskFiles files;
    // Each round recreates the plain file with mode 0644. set_aside must then pick the next free
    // name, -2 and then -3, and reset the mode to 0600.
    for (int copy = 1; copy <= 3; ++copy) {
        write_file(plain, "map " + std::to_string(copy));
        std::filesystem::permissions(plain, std::filesystem::perms(0644));
        auto moved = files.set_aside(plain, "before-encryption");
        ASSERT_TRUE(moved) << moved.error();
        const std::string expected_name = "korvane-data.json.before-encryption" +
                                          (copy == 1 ? std::string() : "-" + std::to_string(copy));
        EXPECT_EQ(fs::path(*moved).filename(), expected_name);
        EXPECT_EQ(read_file(*moved), "map " + std::to_string(copy));
        EXPECT_EQ(mode_of(*moved), 0600u);
    }
    EXPECT_FALSE(fs::exists(plain));
    EXPECT_EQ(names_in(temp.path()).size(), 3u);
    // The file is gone, so rename_no_replace fails with ENOENT on the first name. That ends the
    // loop with this error instead of trying further suffixes.
    EXPECT_EQ(files.set_aside(plain, "before-encryption").error(), "No such file or directory");
}

// The order that makes a replace safe: the data is flushed before the rename, and the folder
// after it, so the new name is on disk too.
TEST(DiskFiles, AtomicReplaceFlushesTheFileBeforeAndTheFolderAfterTheRename) {
    TempDir temp{"korvane-enc"};
    ScriptedFileCalls calls;
    auto replaced = DiskFiles(calls.calls())
                        .atomic_replace(temp.path() / "korvane-data.enc", bytes_of("content"));
    ASSERT_TRUE(replaced) << replaced.error();
    const std::string folder = temp.path().filename().string();
    // The file's fsync and close come before the rename, and the folder's open, fsync and close
    // come after it. Any other order fails the comparison.
    const std::vector<std::string> expected = {
        "open korvane-data.enc.tmp",
        "write korvane-data.enc.tmp",
        "fsync korvane-data.enc.tmp",
        "close korvane-data.enc.tmp",
        "rename korvane-data.enc.tmp>korvane-data.enc",
        "open " + folder,
        "fsync " + folder,
        "close " + folder,
    };
    EXPECT_EQ(calls.log(), expected);
}

TEST(DiskFiles, FailedStepsKeepTheOldFileRemoveTheTemporaryAndNeverRenameUnflushedData) {
    struct Case {
        ScriptedFileCalls::Fault fault;
        const char* error;
    };
    // One fault per case, covering every step from creating the temporary file to renaming it.
    // After an open fault there is nothing to remove; every other case must unlink the temporary
    // file. Only the rename case reaches the rename, which then fails.
    const Case cases[] = {
        {{"open", "korvane-data.enc.tmp", EACCES}, "cannot create temp file: Permission denied"},
        {{"write", "korvane-data.enc.tmp", ENOSPC},
         "cannot write temp file: No space left on device"},
        {{"write", "korvane-data.enc.tmp", EDQUOT}, "cannot write temp file: Disk quota exceeded"},
        {{"fsync", "korvane-data.enc.tmp", EIO}, "fsync failed: Input/output error"},
        {{"close", "korvane-data.enc.tmp", EIO},
         "cannot replace the data file: Input/output error"},
        {{"rename", "korvane-data.enc.tmp", EXDEV},
         "cannot replace the data file: Invalid cross-device link"},
    };
    for (const auto& [fault, error] : cases) {
        SCOPED_TRACE(error);
        TempDir temp{"korvane-enc"};
        const auto target = temp.path() / "korvane-data.enc";
        write_file(target, "old content");
        ScriptedFileCalls calls;
        calls.add_fault(fault);

        auto replaced = DiskFiles(calls.calls()).atomic_replace(target, bytes_of("new content"));
        ASSERT_FALSE(replaced);
        EXPECT_EQ(replaced.error(), error);
        // Every failure happens before a rename succeeds, so the target keeps its old bytes.
        EXPECT_EQ(read_file(target), "old content");
        EXPECT_EQ(names_in(temp.path()), std::set<std::string>{"korvane-data.enc"});
        const auto log = calls.log();
        const bool renamed = std::find(log.begin(), log.end(),
                                       "rename korvane-data.enc.tmp>korvane-data.enc") != log.end();
        EXPECT_EQ(renamed, fault.operation == "rename"); // attempted only by the rename case
    }
}

TEST(DiskFiles, AFailedFolderFlushIsReportedAfterTheNewFileIsInPlace) {
    TempDir temp{"korvane-enc"};
    const auto target = temp.path() / "korvane-data.enc";
    write_file(target, "old content");
    const std::string folder = temp.path().filename().string();
    // Both faults hit the folder step after the rename: a failed fsync, and a failed open of the
    // folder, which carries the same prefix.
    const std::pair<ScriptedFileCalls::Fault, const char*> cases[] = {
        {{"fsync", folder, EIO}, "fsync failed: Input/output error"},
        {{"open", folder, EACCES}, "fsync failed: Permission denied"},
    };
    for (const auto& [fault, error] : cases) {
        ScriptedFileCalls calls;
        calls.add_fault(fault);
        auto replaced = DiskFiles(calls.calls()).atomic_replace(target, bytes_of("new content"));
        ASSERT_FALSE(replaced);
        EXPECT_EQ(replaced.error(), error);
        EXPECT_EQ(read_file(target), "new content");
        // Restores the old content so the second case starts from the same state as the first.
        write_file(target, "old content");
    }
}

TEST(DiskFiles, ReadReturnsTheWholeFileOrTheSystemsTextAlone) {
    TempDir temp{"korvane-enc"};
    DiskFiles files;
    // The 5 MiB file is above kReadChunkBytes. The buffer is sized from fstat, so the file is read
    // without growing it.
    const std::string big(5 << 20, 'b');
    write_file(temp.path() / "big", big);
    write_file(temp.path() / "empty", "");
    EXPECT_EQ(files.read(temp.path() / "big").value(), crypto::Bytes(big.begin(), big.end()));
    EXPECT_TRUE(files.read(temp.path() / "empty").value().empty());
    // A prefix: what a save needs of the old file.
    EXPECT_EQ(files.read(temp.path() / "big", 96).value(), crypto::Bytes(96, 'b'));
    write_file(temp.path() / "short", "0123456789");
    // A limit above the file size returns only the file's 10 bytes.
    EXPECT_EQ(files.read(temp.path() / "short", 96).value().size(), 10u);
    EXPECT_EQ(files.read(temp.path() / "missing").error(), "No such file or directory");
    // Opening a folder read-only succeeds; the error comes from the read, which fails with EISDIR.
    EXPECT_EQ(files.read(temp.path()).error(), "Is a directory");

    ScriptedFileCalls calls;
    // The injected EIO comes back as the system's text alone, with no prefix.
    calls.add_fault({"read", "big", EIO});
    EXPECT_EQ(DiskFiles(calls.calls()).read(temp.path() / "big").error(), "Input/output error");
}

TEST(DiskFiles, PrivateFolderIsCreatedWithItsParentsForOwnerOnly) {
    TempDir temp{"korvane-enc"};
    // Two missing parents plus the folder itself: one call must create all three levels.
    const auto folder = temp.path() / "share" / "deeper" / "au.com.brelinq.marrowfen";
    DiskFiles files;
    ASSERT_TRUE(files.create_private_folder(folder));
    for (const auto& created : {temp.path() / "share", temp.path() / "share" / "deeper", folder}) {
        EXPECT_EQ(mode_of(created), 0700u) << created;
    }
    // Again: an existing folder is fine and keeps its mode.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec);
    ASSERT_TRUE(files.create_private_folder(folder));
    // 0750 after the second call shows that an existing folder is not changed back to 0700.
    EXPECT_EQ(mode_of(folder), 0750u);
}

TEST(DiskFiles, PrivateFolderReportsTheSystemsTextAlone) {
    TempDir temp{"korvane-enc"};
    write_file(temp.path() / "a-file", "x");
    // mkdir on a file's name gives EEXIST, and the stat check turns that into ENOTDIR. This holds
    // both for the file itself and for a path below it, where the file is met first as a prefix. A
    // 300-character component exceeds the name limit, and an empty path is rejected before any
    // mkdir.
    const std::pair<fs::path, const char*> cases[] = {
        {temp.path() / "a-file" / "below", "Not a directory"},
        {temp.path() / "a-file", "Not a directory"},
        {temp.path() / std::string(300, 'n') / "app", "File name too long"},
        {"", "No such file or directory"},
    };
    for (const auto& [folder, error] : cases) {
        EXPECT_EQ(DiskFiles().create_private_folder(folder).error(), error) << folder;
    }
}

} // namespace
} // namespace korvane
