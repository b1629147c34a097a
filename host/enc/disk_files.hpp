#pragma once
// The file operations of the encrypted store: the private app data folder, whole-file reads,
// and atomic replacement through a temporary file beside the target. Every system call goes
// through FileCalls so that tests can make any one of them fail; normal runs use the POSIX calls.

#include "host/core/result.hpp"
#include "host/crypto/bytes.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace korvane {

// Each call behaves like its POSIX namesake: on failure it returns -1 and sets errno.
struct FileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void* buffer, std::size_t size)> read;
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    // A rename that fails with EEXIST instead of replacing an existing `to`.
    std::function<int(const char* from, const char* to)> rename_no_replace;
    std::function<int(const char* path)> unlink;
    // A second name for a file; fails with EEXIST when `to` exists.
    std::function<int(const char* from, const char* to)> link;
};

FileCalls posix_file_calls();

// Error texts are the system's description alone ("Permission denied") unless a method says
// otherwise. Safe to use from several threads; it keeps no state besides the calls.
class DiskFiles {
  public:
    explicit DiskFiles(FileCalls calls = posix_file_calls()) : m_calls(std::move(calls)) {}

    // Creates `folder` and any missing parents, each with mode 0700: the folder holds the
    // encrypted data and, while encryption is off, the plain data map. An existing folder is
    // left as it is.
    Result<void> create_private_folder(const std::string& folder) const;

    Result<bool> exists(const std::string& path) const;
    // The whole file, or its first `limit` bytes (fewer when it is shorter).
    Result<crypto::Bytes> read(const std::string& path,
                               std::size_t limit = static_cast<std::size_t>(-1)) const;
    // A missing file counts as removed.
    Result<void> remove(const std::string& path) const;

    // Renames `path` to "<path>.<tag>", or "<path>.<tag>-2", "-3", ... when that name is taken,
    // never replacing a file, and makes the kept copy readable by its owner only. Returns the
    // new path. The caller keeps the copy until the user removes it.
    Result<std::string> set_aside(const std::string& path, const std::string& tag) const;
    // Gives `path` a second name "<path>.<tag>" (or "-2", "-3", ...), leaving `path` itself in
    // place, and makes the file readable by its owner only. Returns the new name, or nullopt
    // when the file system has no hard links (the caller then uses set_aside).
    Result<std::optional<std::string>> keep_copy(const std::string& path,
                                                 const std::string& tag) const;
    // Renames `from` to `to` unless `to` exists ("File exists").
    Result<void> rename_back(const std::string& from, const std::string& to) const;

    // Gives `path` the content `bytes` so that the file is always either the old one or the
    // complete new one, and the new one survives a power cut once this succeeds:
    //   1. create a temporary file of a name no other save uses (temp_name_prefix_for plus this
    //      process's id and a counter), new and readable by its owner only (0600): two
    //      processes or threads saving at once never write into each other's file
    //                        — "cannot create temp file: " + the system's text
    //   2. write all bytes   — "cannot write temp file: " + text
    //   3. flush the file    — "fsync failed: " + text
    //   4. close and rename over `path` — "cannot replace the data file: " + text
    //   5. flush the folder, so the new name is on disk — "fsync failed: " + text
    // A failure in steps 2 to 4 removes the temporary file (it may hold part of the data) and
    // never renames: a file whose flush failed must not replace a good one. A failure in step 5
    // comes after the rename: the new content is in place but not known to be durable.
    Result<void> atomic_replace(const std::string& path, crypto::ByteView bytes) const;

    // Every temporary file of atomic_replace for `path` is named this prefix followed by
    // "<process id>-<counter>": ".korvane-data.enc.tmp-" for ".../korvane-data.enc".
    static std::string temp_name_prefix_for(const std::string& path);

  private:
    Result<void> flush_folder(const std::string& folder) const;

    FileCalls m_calls;
};

// The operating system's one-line description of an errno value.
std::string errno_text(int error_number);

} // namespace korvane
