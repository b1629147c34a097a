/*
 * Implements DiskFiles on top of a FileCalls table, so open, read, write, fsync, close, rename,
 * unlink and link can be replaced in tests, while mkdir, stat, lstat, fstat and chmod are called
 * directly. Errors become Result failures whose text is an optional step prefix followed by the
 * system's description of errno. That errno is copied before any cleanup call can overwrite it.
 * atomic_replace writes a fresh temporary file beside the target, flushes and closes it, renames
 * it over the target and then flushes the folder. set_aside and keep_copy give a file a new name,
 * trying numbered suffixes, and then flush the folder.
 */
#include "host/enc/disk_files.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvane {
namespace {

// Large writes go in pieces: Linux moves at most about 2 GiB per call anyway.
constexpr std::size_t kMaxWriteBytes = std::size_t{1} << 30;
// The minimum amount the read buffer grows by once a file turns out longer than its stat size.
// Growth is at least the current size, so large buffers double.
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 20;

// Builds a failure whose text is `prefix` followed by the system's description of error_number.
// Callers pass an errno value they copied before making any other call.
Error errno_error(int error_number, const std::string& prefix = {}) {
    return fail(prefix + errno_text(error_number));
}

} // namespace

std::string errno_text(int error_number) {
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return ::strerror_r(error_number, buffer, sizeof buffer);
}

// The table used outside tests: each entry forwards to the system call of the same name, except
// rename_no_replace.
FileCalls posix_file_calls() {
    return FileCalls{
        .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .read = [](int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); },
        .write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        .fsync = [](int fd) { return ::fsync(fd); },
        .close = [](int fd) { return ::close(fd); },
        .rename = [](const char* from, const char* to) { return ::rename(from, to); },
        .rename_no_replace =
            [](const char* from, const char* to) {
                // renameat2 with RENAME_NOREPLACE refuses an existing `to` atomically, with
                // EEXIST. Any failure other than an unsupported flag or call is returned as it is.
                if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
                    return 0;
                }
                if (errno != EINVAL && errno != ENOSYS) {
                    return -1;
                }
                // File systems without the flag: look first, accepting the tiny window.
                struct stat existing {};
                // lstat is used so that a symbolic link at `to`, even one pointing nowhere, counts
                // as an existing name.
                if (::lstat(to, &existing) == 0) {
                    errno = EEXIST;
                    return -1;
                }
                return ::rename(from, to);
            },
        .unlink = [](const char* path) { return ::unlink(path); },
        .link = [](const char* from, const char* to) { return ::link(from, to); },
    };
}

// Only the file name is used, never the folder: "/d/data.enc" gives ".data.enc.tmp-".
// atomic_replace adds the folder in front.
std::string DiskFiles::temp_name_prefix_for(const std::string& path) {
    return "." + std::filesystem::path(path).filename().string() + ".tmp-";
}

Result<void> DiskFiles::create_private_folder(const std::string& folder) const {
    if (folder.empty()) {
        return errno_error(ENOENT);
    }
    // Each prefix that ends at a separator, then the whole path; mkdir -p with mode 0700.
    std::size_t next = folder.find('/', 1);
    while (true) {
        const std::string prefix = folder.substr(0, next);
        // Mode 0700 applies only to folders made here; an existing folder keeps its mode.
        if (::mkdir(prefix.c_str(), 0700) != 0) {
            const int error_number = errno;
            struct stat info {};
            if (error_number != EEXIST) {
                return errno_error(error_number);
            }
            // mkdir reports EEXIST for any existing name, a regular file included. stat then tells
            // whether the name really is a folder, and a file gives ENOTDIR.
            if (::stat(prefix.c_str(), &info) != 0) {
                return errno_error(errno);
            }
            if (!S_ISDIR(info.st_mode)) {
                return errno_error(ENOTDIR);
            }
        }
        if (next == std::string::npos) {
            return {};
        }
        next = folder.find('/', next + 1);
    }
}

// stat follows symbolic links, so a link to nothing reads as false. Errors other than ENOENT are
// returned as failures, not as false.
Result<bool> DiskFiles::exists(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    if (errno == ENOENT) {
        return false;
    }
    return errno_error(errno);
}

Result<crypto::Bytes> DiskFiles::read(const std::string& path, std::size_t limit) const {
    int fd = -1;
    do {
        // The open is retried while a signal interrupts it; O_CLOEXEC keeps the descriptor out of
        // child processes.
        fd = m_calls.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno_error(errno);
    }
    // One byte beyond the expected size, so that the read which finds the end needs no
    // reallocation; the loop still reads until the end in case the file grew.
    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        expected = static_cast<std::size_t>(info.st_size);
    }
    // The buffer is sized from fstat, plus one byte. A 10-byte file with no limit gets 11 bytes:
    // the first read fills 10, and the second asks for 1 and gets 0. With limit 96 on a 5 MiB file
    // the buffer is 96 bytes, and the loop stops at filled == limit without looking for the end. A
    // failed fstat or a size of zero starts the buffer at 1 byte.
    crypto::Bytes content(std::min(expected, limit - 1) + 1);
    std::size_t filled = 0;
    while (filled < limit) {
        if (filled == content.size()) {
            // A full buffer below the limit means the file is longer than fstat said, so the
            // buffer grows by at least kReadChunkBytes.
            content.resize(content.size() + std::max(kReadChunkBytes, content.size()));
        }
        const ssize_t got =
            m_calls.read(fd, content.data() + filled, std::min(content.size(), limit) - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error_number = errno;
            // close may set errno, so the read's errno was saved first.
            m_calls.close(fd);
            return errno_error(error_number);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    m_calls.close(fd);
    // Drops the spare byte and any growth that was never filled.
    content.resize(filled);
    return content;
}

Result<void> DiskFiles::remove(const std::string& path) const {
    // A missing file counts as success, so a removal can be repeated.
    if (m_calls.unlink(path.c_str()) != 0 && errno != ENOENT) {
        return errno_error(errno);
    }
    return {};
}

Result<std::string> DiskFiles::set_aside(const std::string& path, const std::string& tag) const {
    const std::string base = path + "." + tag;
    // Tries <path>.<tag> first, then the suffixes -2 up to -1000. EEXIST moves on to the next
    // name; any other error stops the loop. If all 1000 names are taken, the result is EEXIST.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (m_calls.rename_no_replace(path.c_str(), target.c_str()) == 0) {
            // The copy holds the data map: owner only, whatever mode it had before.
            (void)::chmod(target.c_str(), 0600);
            // An empty parent means the name is in the working folder, which is then flushed as
            // ".".
            std::string folder = std::filesystem::path(path).parent_path().string();
            (void)flush_folder(folder.empty() ? std::string(".") : folder);
            return target;
        }
        if (errno != EEXIST) {
            return errno_error(errno);
        }
    }
    return errno_error(EEXIST);
}

Result<std::optional<std::string>> DiskFiles::keep_copy(const std::string& path,
                                                        const std::string& tag) const {
    const std::string base = path + "." + tag;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A hard link shares one inode with `path`, so the chmod below changes the mode of `path`
        // as well.
        if (m_calls.link(path.c_str(), target.c_str()) == 0) {
            (void)::chmod(target.c_str(), 0600);
            std::string folder = std::filesystem::path(path).parent_path().string();
            (void)flush_folder(folder.empty() ? std::string(".") : folder);
            return std::optional<std::string>(target);
        }
        // These codes mean the file system or the file cannot take another hard link. Returning
        // nullopt tells the caller to fall back; it is not a failure.
        if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK) {
            return std::optional<std::string>();
        }
        if (errno != EEXIST) {
            return errno_error(errno);
        }
    }
    return errno_error(EEXIST);
}

Result<void> DiskFiles::rename_back(const std::string& from, const std::string& to) const {
    // rename_no_replace never overwrites `to`: an existing `to` fails with EEXIST.
    if (m_calls.rename_no_replace(from.c_str(), to.c_str()) != 0) {
        return errno_error(errno);
    }
    return {};
}

Result<void> DiskFiles::atomic_replace(const std::string& path, crypto::ByteView bytes) const {
    // The counter is shared by every DiskFiles in the process, so threads with separate instances
    // still get distinct names; the process id keeps processes apart.
    static std::atomic<unsigned long> temp_counter{0};
    const std::string folder_of_path = std::filesystem::path(path).parent_path().string();
    // The temporary file sits in the target's own folder, so the final rename stays within one
    // file system. For "/d/data.enc" with pid 1234 and counter 0, the name is
    // "/d/.data.enc.tmp-1234-0".
    const std::string prefix = (folder_of_path.empty() ? std::string() : folder_of_path + "/") +
                               temp_name_prefix_for(path);
    std::string temp;
    int fd = -1;
    // Up to 100 names are tried. Only EEXIST moves on to the next counter value; any other open
    // error ends the call.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + std::to_string(::getpid()) + "-" + std::to_string(temp_counter++);
        // O_EXCL: a file of that name (a leftover, or a link planted there) is never written
        // through; the next counter value is tried instead.
        do {
            // The mode 0600 is set at creation, and O_NOFOLLOW refuses a symbolic link as the last
            // part of the path.
            fd = m_calls.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) {
            return errno_error(errno, "cannot create temp file: ");
        }
    }
    // All 100 candidate names already existed.
    if (fd < 0) {
        return errno_error(EEXIST, "cannot create temp file: ");
    }
    // From here on a failure discards the temporary file; errno is taken before cleaning up.
    const auto discard = [&](int error_number, const char* prefix, bool still_open) {
        if (still_open) {
            m_calls.close(fd);
        }
        m_calls.unlink(temp.c_str());
        return errno_error(error_number, prefix);
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        // Each piece is at most kMaxWriteBytes. After a short write only `written` advances, and
        // the loop writes the rest.
        const std::size_t piece = std::min(bytes.size() - written, kMaxWriteBytes);
        const ssize_t done = m_calls.write(fd, bytes.data() + written, piece);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            // A write that moves nothing without an error would loop for ever; call it full.
            return discard(done < 0 ? errno : ENOSPC, "cannot write temp file: ", true);
        }
        written += static_cast<std::size_t>(done);
    }
    // The data must reach the disk before the rename makes it the target.
    if (m_calls.fsync(fd) != 0) {
        return discard(errno, "fsync failed: ", true);
    }
    if (m_calls.close(fd) != 0) {
        // Some file systems report a failed write only at close; the data is not safe.
        return discard(errno, "cannot replace the data file: ", false);
    }
    // rename replaces `path` in one step, so readers see either the whole old file or the whole
    // new one.
    if (m_calls.rename(temp.c_str(), path.c_str()) != 0) {
        return discard(errno, "cannot replace the data file: ", false);
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    // This last flush records the rename itself, that is, the new name in the folder.
    return flush_folder(folder.empty() ? std::string(".") : folder);
}

Result<void> DiskFiles::flush_folder(const std::string& folder) const {
    int fd = -1;
    do {
        // O_DIRECTORY makes the open fail for anything but a folder. fsync on the folder's
        // descriptor commits its entries, such as a new name.
        fd = m_calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A failed open also carries the "fsync failed: " prefix, because it is part of the flush
        // step.
        return errno_error(errno, "fsync failed: ");
    }
    if (m_calls.fsync(fd) != 0) {
        const int error_number = errno;
        m_calls.close(fd);
        return errno_error(error_number, "fsync failed: ");
    }
    m_calls.close(fd);
    return {};
}

} // namespace korvane
