#include "host/app/single_instance.hpp"
#include "host/test_support/temp_dir.hpp"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::TempDir;
using test_support::write_file;

// Answers requests on a thread of its own, as the main loop does in the program.
class Answering {
  public:
    explicit Answering(PrimaryInstance& primary) : m_primary(primary) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd ready{m_primary.listen_fd(), POLLIN, 0};
                if (::poll(&ready, 1, 20) > 0)
                    m_primary.answer_one([this] { ++shown; });
            }
        });
    }
    ~Answering() {
        m_stop = true;
        m_thread.join();
    }
    std::atomic<int> shown{0};

  private:
    PrimaryInstance& m_primary;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(SingleInstance, TheFirstStartHoldsTheFolderAndASecondOneHandsOver) {
    TempDir temp{"korvane-instance"};
    const std::string folder = (temp.path() / "share" / "au.com.brelinq.marrowfen").string();
    auto first = claim_data_folder(folder, 2s);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(first->primary);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder + "/korvane.lock").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);

    Answering answering(*first->primary);
    for (int start = 1; start <= 3; ++start) {
        auto second = claim_data_folder(folder, 5s);
        ASSERT_TRUE(second) << second.error();
        EXPECT_FALSE(second->primary);
        EXPECT_EQ(answering.shown, start);
    }
}

TEST(SingleInstance, FoldersAreIndependent) {
    TempDir temp{"korvane-instance"};
    auto one = claim_data_folder((temp.path() / "one").string(), 1s);
    auto two = claim_data_folder((temp.path() / "two").string(), 1s);
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->primary);
    EXPECT_TRUE(two->primary);
}

// A program that holds the folder and never answers (hung, or closing with its loop stopped):
// the later start gives up with a sentence instead of running beside it.
TEST(SingleInstance, AProgramThatDoesNotAnswerIsNeverJoinedByASecond) {
    TempDir temp{"korvane-instance"};
    const std::string folder = (temp.path() / "app").string();
    auto first = claim_data_folder(folder, 1s);
    ASSERT_TRUE(first && first->primary);
    for (bool listening : {true, false}) {
        if (!listening)
            first->primary->stop_listening();
        const auto started = std::chrono::steady_clock::now();
        auto second = claim_data_folder(folder, 600ms);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), "Korvane is already running with this data folder (" + folder +
                                      ") and did not answer.");
        EXPECT_GE(std::chrono::steady_clock::now() - started, 600ms);
    }
}

// A start during the first program's close waits for it to end and then takes over.
TEST(SingleInstance, AStartWhileTheFirstIsClosingTakesOverWhenItEnds) {
    TempDir temp{"korvane-instance"};
    const std::string folder = (temp.path() / "app").string();
    auto first = claim_data_folder(folder, 1s);
    ASSERT_TRUE(first && first->primary);
    first->primary->stop_listening();
    auto second = std::async(std::launch::async, [&] { return claim_data_folder(folder, 5s); });
    std::this_thread::sleep_for(300ms);
    first->primary.reset();
    auto claimed = second.get();
    ASSERT_TRUE(claimed) << claimed.error();
    EXPECT_TRUE(claimed->primary);
}

// What a killed program leaves behind (its lock file, its socket file) does not hold the
// folder: the lock went with the process.
TEST(SingleInstance, LeftoversOfAKilledProgramDoNotHoldTheFolder) {
    TempDir temp{"korvane-instance"};
    const std::string folder = (temp.path() / "app").string();
    fs::create_directories(folder);
    write_file(folder + "/korvane.lock", "12345\n");
    write_file(folder + "/korvane.sock", "");
    auto claimed = claim_data_folder(folder, 1s);
    ASSERT_TRUE(claimed) << claimed.error();
    ASSERT_TRUE(claimed->primary);
    Answering answering(*claimed->primary);
    auto second = claim_data_folder(folder, 2s);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(answering.shown, 1);
}

// Socket addresses hold about a hundred bytes; data folders can be longer.
TEST(SingleInstance, WorksInAFolderWithAPathLongerThanASocketAddress) {
    TempDir temp{"korvane-instance"};
    const std::string folder =
        (temp.path() / std::string(90, 'h') / std::string(90, 'd') / "au.com.brelinq.marrowfen")
            .string();
    auto first = claim_data_folder(folder, 1s);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(first->primary);
    Answering answering(*first->primary);
    auto second = claim_data_folder(folder, 2s);
    ASSERT_TRUE(second) << second.error();
    EXPECT_FALSE(second->primary);
    EXPECT_EQ(answering.shown, 1);
}

// A folder the user cannot write to (a read-only medium, another user's files): the program
// starts and can read; with nothing it could change, there is nothing to lock.
TEST(SingleInstance, AFolderThatCannotBeWrittenIsClaimedWithoutALock) {
    TempDir temp{"korvane-instance"};
    const fs::path folder = temp.path() / "app";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms(0555));
    fs::permissions(temp.path(), fs::perms(0755));
    Result<InstanceClaim> claimed = fail("did not run");
    // As a user without file privileges, so that the bits apply even to root.
    std::thread as_user([&] {
        ::setfsuid(65534);
        claimed = claim_data_folder(folder.string(), 1s);
        ::setfsuid(0);
    });
    as_user.join();
    ASSERT_TRUE(claimed) << claimed.error();
    ASSERT_TRUE(claimed->primary);
    EXPECT_EQ(claimed->primary->listen_fd(), -1);
    EXPECT_FALSE(fs::exists(folder / "korvane.lock"));
}

TEST(SingleInstance, FoldersThatCannotBeUsedAreReported) {
    TempDir temp{"korvane-instance"};
    write_file(temp.path() / "a-file", "x");
    auto claimed = claim_data_folder((temp.path() / "a-file" / "app").string(), 1s);
    ASSERT_FALSE(claimed);
    EXPECT_EQ(claimed.error(), "Couldn't create the folder " +
                                   (temp.path() / "a-file" / "app").string() + ": Not a directory");
}

TEST(SingleInstance, LeftoverTemporaryFilesOfSavesAreRemovedAndNothingElse) {
    TempDir temp{"korvane-instance"};
    const std::vector<std::string> leftovers = {
        ".korvane-data.enc.tmp-4242-0", ".korvane-data.json.tmp-17-3",
        ".korvane-data.enabling.tmp-9-12", "korvane-data.tmp"};
    const std::vector<std::string> kept = {"korvane-data.enc",
                                           "korvane-data.json",
                                           "korvane-data.json.before-encryption",
                                           "korvane-data.json.corrupt-20261213-101010",
                                           ".korvane-data.enc.tmp-notes",
                                           "notes.tmp-1-2",
                                           ".tmp-"};
    for (const auto& name : leftovers)
        write_file(temp.path() / name, "x");
    for (const auto& name : kept)
        write_file(temp.path() / name, "x");
    fs::create_directory(temp.path() / ".folder.tmp-1-1");
    remove_leftover_temporary_files(temp.path().string());
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(temp.path() / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(temp.path() / name)) << name;
    EXPECT_TRUE(fs::exists(temp.path() / ".folder.tmp-1-1"));
}

} // namespace
} // namespace korvane
