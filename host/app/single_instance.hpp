#pragma once
// One running program per user data folder. The first start takes an exclusive lock on a file
// in the app data folder and keeps it for the life of the process; the system drops it when the
// process ends, however it ends. A later start that finds the lock taken asks the running one,
// through a socket beside the lock file, to bring its window to the front, and then exits.
//
// Both live in the data folder, so two users, or two homes of one user (as tests use), each get
// their own program, whatever desktop session they share.

#include "host/core/result.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace korvane {

inline constexpr const char* kInstanceLockName = "korvane.lock";
inline constexpr const char* kHandoverSocketName = "korvane.sock";

// The lock and the listening socket of the running program. Closing both (on destruction)
// lets the next start take over.
class PrimaryInstance {
  public:
    PrimaryInstance(int lock_fd, int listen_fd, std::string folder);
    PrimaryInstance(const PrimaryInstance&) = delete;
    PrimaryInstance& operator=(const PrimaryInstance&) = delete;
    ~PrimaryInstance();

    // Becomes readable when a later start knocks; then call answer_one. -1 when the folder
    // cannot be written (nothing to guard, nobody to answer).
    int listen_fd() const { return m_listen_fd; }
    // Takes one waiting request, calls `show` for it and tells the caller it was shown. Never
    // blocks for long: a caller that sends nothing within a second is dropped.
    void answer_one(const std::function<void()>& show);
    // Stops answering: later starts wait for the lock instead of being told "shown" by a
    // program that is closing.
    void stop_listening();

  private:
    int m_lock_fd;
    int m_listen_fd;
    std::string m_folder;
};

struct InstanceClaim {
    // Set when this process is the one program for the folder.
    std::unique_ptr<PrimaryInstance> primary;
    // Otherwise the running program has been asked to show its window and said it did.
};

// Creates the folder (0700) when missing and claims it. A folder this user cannot write to is
// claimed without a lock (no program can change its files). Waits up to `patience` for a program
// that holds the folder but does not answer yet (starting) or any more (closing). Fails when
// the folder cannot be used, or with "Korvane is already running with this data folder (<path>)
// and did not answer." when the time runs out.
Result<InstanceClaim> claim_data_folder(const std::string& folder,
                                        std::chrono::milliseconds patience);

// Removes the temporary files of saves that a killed process left in the folder. Only the
// primary instance may call it: no other process of this user writes there.
void remove_leftover_temporary_files(const std::string& folder);

} // namespace korvane
