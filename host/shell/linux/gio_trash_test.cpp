/*
 * Tests GioTrash by running it in a copy of this test program, with HOME and XDG_DATA_HOME
 * pointing into a temporary folder. The fixture builds the child's environment and names the
 * registered "gio-trash" child through the test-child variable. It passes the paths one per line
 * in an environment variable and reads back the result file, which holds "" on success or the
 * error sentence. The tests check the trashed layout, the sentence for a partial failure, and
 * restoring through the trash records.
 */
#include "host/commands/trash_restore.hpp"
#include "host/shell/linux/gio_trash.hpp"
#include "host/test_support/temp_dir.hpp"
#include "host/test_support/test_child.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The environment of this process; it is copied into the child's, with HOME and XDG_DATA_HOME
// replaced.
extern char** environ;

namespace gio_trash_tests {
namespace {

namespace fs = std::filesystem;
using korvane::test_support::read_file;
using korvane::test_support::TempDir;
using korvane::test_support::write_file;

// Set only in the child process that GioTrash tests start.
constexpr const char* kPathsVariable = "KORVANE_TRASH_TEST_PATHS";
// Names the file the child writes its answer to, which keeps the answer apart from the child's
// logged output.
constexpr const char* kResultVariable = "KORVANE_TRASH_TEST_RESULT";

// The child's side: trash the listed paths (one per line) and write "" or the error sentence to
// the result file.
int trash_listed_paths() {
    // Exits with 2 when either variable is missing, which the parent's exit-status check reports
    // as a failure.
    const char* listed = std::getenv(kPathsVariable);
    const char* result_file = std::getenv(kResultVariable);
    if (listed == nullptr || result_file == nullptr)
        return 2;
    std::vector<std::string> paths;
    std::istringstream lines(listed);
    // Paths are split on newlines, so each listed path must be free of them.
    for (std::string line; std::getline(lines, line);)
        paths.push_back(line);
    auto result = korvane::GioTrash().move_to_trash(paths);
    write_file(result_file, result ? "" : result.error());
    return 0;
}
// Registered during static initialisation; only the side effect of registering matters, so the
// constant itself goes unused.
[[maybe_unused]] const bool kTrashChildRegistered =
    korvane::test_support::register_test_child("gio-trash", trash_listed_paths);

class GioTrash : public ::testing::Test {
  protected:
    GioTrash() : home(root.path() / "home"), data_home(root.path() / "data") {
        fs::create_directories(home);
        fs::create_directories(data_home);
    }

    // GLib reads HOME and XDG_DATA_HOME once per process, so the trashing runs in a fresh copy
    // of this test program whose Trash is inside the temporary folder. Answers the error
    // sentence, or "" on success.
    std::string trash_in_child(const std::vector<fs::path>& paths) {
        std::string listed;
        for (const auto& path : paths)
            listed += path.string() + "\n";
        fs::path result_file = root.path() / "result.txt";
        fs::path log_file = root.path() / "child.log";

        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            std::string_view text = *variable;
            // rfind at position 0 is a starts-with test. It drops the parent's HOME and
            // XDG_DATA_HOME before the fixture's own values are added.
            if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_DATA_HOME=", 0) != 0)
                variables.emplace_back(text);
        }
        variables.push_back("HOME=" + home.string());
        variables.push_back("XDG_DATA_HOME=" + data_home.string());
        variables.push_back(std::string(kPathsVariable) + "=" + listed);
        variables.push_back(std::string(kResultVariable) + "=" + result_file.string());
        // The value matches the name "gio-trash" registered above with trash_listed_paths.
        variables.push_back(std::string(korvane::test_support::kTestChildVariable) + "=gio-trash");
        // envp points into `variables`, which must stay alive until posix_spawn has run.
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        // /proc/self/exe gives the running test binary, so the child is the same program.
        std::string program = fs::read_symlink("/proc/self/exe").string();
        std::vector<char*> argv = {program.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output goes to child.log and standard error is duplicated onto it,
        // so both can be shown when a check fails.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t child = 0;
        int spawned =
            posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        // When spawning fails there is no child to wait for, so a sentence that no test expects is
        // returned.
        if (spawned != 0)
            return "<not started>";
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(log_file);
        EXPECT_TRUE(fs::exists(result_file)) << read_file(log_file);
        return read_file(result_file);
    }

    TempDir root{"korvane-trash"};
    fs::path home;
    fs::path data_home;
};

TEST_F(GioTrash, MovesFilesAndFoldersIntoTheTrashOfTheDataHome) {
    write_file(home / "report.txt", "numbers");
    fs::create_directories(home / "Old Projects");
    write_file(home / "Old Projects" / "plan.md", "plan");

    // A file and a non-empty folder are trashed in one call; "" means both were moved.
    EXPECT_EQ(trash_in_child({home / "report.txt", home / "Old Projects"}), "");

    EXPECT_FALSE(fs::exists(home / "report.txt"));
    EXPECT_FALSE(fs::exists(home / "Old Projects"));
    fs::path trash = data_home / "Trash";
    EXPECT_EQ(read_file(trash / "files" / "report.txt"), "numbers");
    EXPECT_EQ(read_file(trash / "files" / "Old Projects" / "plan.md"), "plan");
    // The .trashinfo record is what lets the file manager put the item back.
    std::string info = read_file(trash / "info" / "report.txt.trashinfo");
    // The record's Path line must hold the absolute original location.
    EXPECT_NE(info.find("Path=" + (home / "report.txt").string()), std::string::npos) << info;
}

TEST_F(GioTrash, MovesEveryItemItCanAndNamesEachOneLeftInOneLine) {
    write_file(home / "first.txt", "1");
    write_file(home / "third.txt", "3");
    fs::path missing = home / "missing.txt";

    // The missing file sits between two present ones, so the checks show that the item after the
    // failure is still trashed.
    std::string error = trash_in_child({home / "first.txt", missing, home / "third.txt"});

    EXPECT_EQ(error.rfind("1 of 3 items were not moved: ", 0), 0u) << error;
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(data_home / "Trash" / "files" / "first.txt"));
    EXPECT_TRUE(fs::exists(data_home / "Trash" / "files" / "third.txt"));
    EXPECT_FALSE(fs::exists(home / "third.txt"));
}

TEST_F(GioTrash, ItsRecordsPutItemsBackEvenWithSpacesAndPercentSigns) {
    fs::create_directories(home / "Q1 plans");
    // Spaces, a percent sign, a hash and non-ASCII letters exercise how the Path line is written
    // and read back.
    fs::path original = home / "Q1 plans" / "up 100% #1 Đà.txt";
    write_file(original, "plan");
    fs::path trash = data_home / "Trash";

    EXPECT_EQ(trash_in_child({original}), "");
    ASSERT_FALSE(fs::exists(original));

    // The scope's roots limit restoring to the temporary home. After the restore, both the files
    // and info folders of the Trash must be empty.
    auto records = korvane::new_trash_records(trash.string(), {}, {original.string()});
    ASSERT_EQ(records.size(), 1u);
    korvane::PathScope scope;
    scope.roots = {home.string()};
    scope.resolved_roots = {fs::canonical(home).string()};
    auto restored = korvane::restore_from_trash(records[0].info_file, trash.string(), scope,
                                                korvane::resolve_real_path);
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(read_file(original), "plan");
    EXPECT_TRUE(fs::is_empty(trash / "files"));
    EXPECT_TRUE(fs::is_empty(trash / "info"));
}

} // namespace
} // namespace gio_trash_tests
