/*
 * Tests hash_files and its registered command on files written under a temporary home folder,
 * which is the scope's only root. Each test writes its fixtures through the fixture's file helper,
 * then calls hash with a 16-byte first block, so even short strings run past it and the whole-file
 * read is taken. The tests check that digests match exactly when bytes match, and that each of the
 * two digest forms appears when expected. They also check that a failing path gets its own
 * sentence without stopping the others, and that the command answers in order on a background
 * worker.
 */
#include "host/commands/content_hash.hpp"
#include "host/test_support/temp_dir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

// A small first block keeps the fixtures small while the whole-file path is still taken.
constexpr std::size_t kBlock = 16;

class HashFilesTest : public ::testing::Test {
  protected:
    // Both the root as written and its canonical form are set, because hash_files checks each path
    // in both forms; canonical resolves any link in the temporary folder's own path, so resolved
    // paths still fall under a root.
    HashFilesTest() {
        fs::create_directories(home);
        scope.roots = {home.string()};
        scope.resolved_roots = {fs::canonical(home).string()};
    }

    // Creates missing parent folders first, so names such as "a/IMG_7001.jpg" work, and returns
    // the full path as text for hash.
    std::string file(const std::string& name, std::string_view bytes) {
        fs::path path = home / name;
        fs::create_directories(path.parent_path());
        write_file(path, bytes);
        return path.string();
    }

    std::vector<FileDigest> hash(const std::vector<std::string>& paths) {
        return hash_files(paths, scope, resolve_real_path, kBlock);
    }

    // home lies inside root, so root itself stays outside the scope and gives tests a place for an
    // outside file.
    TempDir root{"korvane-hash"};
    fs::path home = root.path() / "home";
    PathScope scope;
};

struct PairCase {
    const char* label;
    std::string first;
    std::string second;
    bool equal;
};

TEST_F(HashFilesTest, EqualDigestsExactlyForEqualBytes) {
    const std::string head(kBlock, 'h');
    const std::vector<PairCase> cases = {
        {"equal small files", "same bytes", "same bytes", true},
        {"equal files longer than the first block", head + "tail", head + "tail", true},
        {"same size, different small contents", "photo AAAA", "photo BBBB", false},
        {"same size, first block differs", std::string(kBlock, 'a') + "tail",
         std::string(kBlock, 'b') + "tail", false},
        {"first block equal, tail differs", head + "tail-1", head + "tail-2", false},
        {"first block equal, only the last byte differs", head + std::string(40, 'x') + "1",
         head + std::string(40, 'x') + "2", false},
        {"a file exactly one block long", head, head, true},
    };
    // Each case writes the same two paths again, replacing the previous case's bytes. The two
    // files share a base name in different folders, so only their contents can tell them apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto answers = hash({file("a/IMG_7001.jpg", c.first), file("b/IMG_7001.jpg", c.second)});
        ASSERT_EQ(answers.size(), 2u);
        for (const auto& answer : answers) {
            EXPECT_EQ(answer.error, "");
            EXPECT_NE(answer.digest, "");
        }
        // Compares equality of the two digests rather than their values, because a digest's form
        // depends on whether a whole read was needed.
        EXPECT_EQ(answers[0].digest == answers[1].digest, c.equal);
    }
}

TEST_F(HashFilesTest, ReadsWholeFilesOnlyWhenSizeAndFirstBlockAreShared) {
    const std::string head(kBlock, 'h');
    // head is 16 'h' bytes. one and three are each 19 bytes with the same first block, so both
    // must be read whole. two is also 19 bytes but its first block differs. four is 20 bytes, a
    // size no other file has.
    auto answers =
        hash({file("one.bin", head + "one"), file("two.bin", std::string(kBlock, 'x') + "two"),
              file("three.bin", head + "one"), file("four.bin", head + "four")});
    // Equal files are read whole: their digest is the SHA-256 of all their bytes.
    EXPECT_EQ(answers[0].digest, answers[2].digest);
    // 64 hex characters mark a whole-file SHA-256 rather than the "first:" form.
    EXPECT_EQ(answers[0].digest.size(), 64u);
    // A file whose size and first block no other file shares is answered from its first block.
    EXPECT_EQ(answers[1].digest.rfind("first:19:", 0), 0u) << answers[1].digest;
    EXPECT_EQ(answers[3].digest.rfind("first:20:", 0), 0u) << answers[3].digest;
    EXPECT_NE(answers[1].digest, answers[3].digest);
}

TEST_F(HashFilesTest, KnownDigestOfAWholeFile) {
    // The second identical file shares size and first block with abc.txt, so abc.txt is read whole
    // and answered with the full SHA-256 in hex.
    auto answers = hash({file("abc.txt", "abc"), file("abc2.txt", "abc")});
    EXPECT_EQ(answers[0].digest,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(HashFilesTest, AnUnreadableFileGetsASentenceAndTheOthersStillAnswer) {
    std::string locked = file("locked.jpg", "secret bytes");
    // Mode 0 removes every permission bit, so opening fails for any user the mode binds.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    std::string a = file("a.jpg", "open bytes!!");
    std::string b = file("b.jpg", "open bytes!!");
    std::vector<FileDigest> answers;
    if (::geteuid() == 0) {
        // Root reads any file, so the read is made as an ordinary user, who may still walk to it.
        const auto walkable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
        // The ordinary user must be able to search root and home to reach any file. a and b are
        // made readable by others so that locked is the only path that fails.
        for (const fs::path& folder : {root.path(), home})
            fs::permissions(folder, walkable);
        for (const std::string& open : {a, b})
            fs::permissions(open,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        constexpr uid_t kNobody = 65534;
        // The effective user is switched only around the call and set back right after it.
        ASSERT_EQ(::seteuid(kNobody), 0);
        answers = hash({a, locked, b});
        ASSERT_EQ(::seteuid(0), 0);
    } else {
        answers = hash({a, locked, b});
    }
    ASSERT_EQ(answers.size(), 3u);
    // The failed path keeps its place in the answer and carries the prefix plus the system's text
    // for a refused open.
    EXPECT_EQ(answers[1].path, locked);
    EXPECT_EQ(answers[1].digest, "");
    EXPECT_EQ(answers[1].error, "Couldn't read file: Permission denied");
    EXPECT_EQ(answers[0].error, "");
    // a and b still get equal digests, though the failing path sits between them in the list.
    EXPECT_EQ(answers[0].digest, answers[2].digest);
    EXPECT_NE(answers[0].digest, "");
}

TEST_F(HashFilesTest, RefusesPathsOutsideTheScopeMissingFilesAndFolders) {
    std::string outside = (root.path() / "outside.jpg").string();
    write_file(outside, "same bytes");
    std::string inside = file("inside.jpg", "same bytes");
    fs::create_symlink(outside, home / "link.jpg");
    fs::create_directories(home / "folder");
    // In order: a file outside home; a link inside home to that file; a missing file; a folder; a
    // path through a sub folder that does not exist; and one good file with the same bytes as the
    // outside one.
    auto answers =
        hash({outside, (home / "link.jpg").string(), (home / "gone.jpg").string(),
              (home / "folder").string(), (home / "sub" / ".." / "inside.jpg").string(), inside});
    // Every answer but the last must be an error sentence with the read prefix; the link fails
    // once resolved, and the folder fails as not a regular file.
    for (std::size_t i = 0; i + 1 < answers.size(); ++i) {
        SCOPED_TRACE(answers[i].path);
        EXPECT_EQ(answers[i].digest, "");
        EXPECT_EQ(answers[i].error.rfind("Couldn't read file: ", 0), 0u) << answers[i].error;
    }
    EXPECT_NE(answers[1].error.find("outside the allowed folders"), std::string::npos);
    EXPECT_NE(answers[3].error.find("Not a regular file"), std::string::npos);
    // The one good path is answered, and alone it is not taken for anything's copy.
    EXPECT_EQ(answers.back().error, "");
    EXPECT_NE(answers.back().digest, "");
}

TEST_F(HashFilesTest, TheCommandRunsOnAWorkerAndAnswersInOrder) {
    CommandRegistry registry;
    register_hash_files_command(registry, scope);
    const Command* command = registry.find("hash_files");
    ASSERT_NE(command, nullptr);
    // Background is the worker the header promises for this command.
    EXPECT_EQ(command->runs_on, RunsOn::Background);
    std::string a = file("x/a.txt", "twins");
    std::string b = file("y/a.txt", "twins");
    std::string outside = (root.path() / "nope.txt").string();
    // The outside path sits between two equal files, so an error in the middle must not shift the
    // answers after it.
    auto answer = registry.call("hash_files", Json{{"paths", {a, outside, b}}});
    ASSERT_TRUE(answer) << answer.error();
    ASSERT_EQ(answer->size(), 3u);
    EXPECT_EQ((*answer)[0]["path"], a);
    EXPECT_EQ((*answer)[0]["digest"], (*answer)[2]["digest"]);
    // Each answer object holds either a digest or an error, never both keys.
    EXPECT_FALSE((*answer)[0].contains("error"));
    EXPECT_TRUE((*answer)[1].contains("error"));
    EXPECT_FALSE((*answer)[1].contains("digest"));
    // A paths value that is not a list fails the call as a whole rather than path by path.
    EXPECT_FALSE(registry.call("hash_files", Json{{"paths", "not a list"}}));
}

} // namespace
} // namespace korvane
