#include "host/commands/fs_io.hpp"

#include "host/commands/fs_paths.hpp"
#include "host/core/unique_fd.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace korvane {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
constexpr int kMaxLinkHops = 40; // the kernel's own limit for one path

// Unlinks a file this code created unless the operation completed, so a failure leaves no
// half-written file behind.
class RemoveUnlessKept {
  public:
    explicit RemoveUnlessKept(std::string path) : m_path(std::move(path)) {}
    RemoveUnlessKept(const RemoveUnlessKept&) = delete;
    RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
    ~RemoveUnlessKept() {
        if (!m_kept)
            ::unlink(m_path.c_str());
    }
    void keep() { m_kept = true; }

  private:
    std::string m_path;
    bool m_kept = false;
};

Error errno_error() {
    return fail(system_error_text(errno));
}

UniqueFd open_file(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

// A FIFO is opened without blocking so that a missing peer fails instead of hanging the main
// thread; reads and writes then block as usual.
UniqueFd open_without_waiting(const std::string& path, int flags, mode_t mode = 0) {
    UniqueFd fd = open_file(path, flags | O_NONBLOCK, mode);
    if (fd.valid()) {
        int status = ::fcntl(fd.get(), F_GETFL);
        if (status >= 0)
            ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

Result<std::string> read_link(const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return errno_error();
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The path a write through `path` lands on: symbolic links followed to the end. A path that
// does not exist (or a dangling link's target) is where the new file will be.
Result<std::string> follow_links(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? Result<std::string>(path) : errno_error();
        if (!S_ISLNK(info.st_mode))
            return path;
        auto target = read_link(path);
        if (!target)
            return fail(target.error());
        if (!target->empty() && target->front() == '/')
            path = std::move(*target);
        else
            path = join_path(parent_of(path).value_or(""), *target);
    }
    return fail(system_error_text(ELOOP));
}

struct TempFile {
    UniqueFd fd;
    std::string path;
};

// A new, empty file with a unique name in `folder`, created with `mode` (less the umask). On
// failure `error_number` tells why.
Result<TempFile> create_temp_file(const std::string& folder, mode_t mode, int& error_number) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".korvane-write-";
        for (int i = 0; i < 12; ++i)
            name.push_back(kDigits[random() % kDigits.size()]);
        std::string path = join_path(folder, name);
        UniqueFd fd = open_file(path, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd.valid())
            return TempFile{std::move(fd), std::move(path)};
        if (errno != EEXIST) {
            error_number = errno;
            return errno_error();
        }
    }
    error_number = EEXIST;
    return fail(system_error_text(EEXIST));
}

// Makes a finished rename survive a crash. The data is already safe; a folder that cannot be
// synced (some network file systems) does not make the write fail.
void sync_folder(const std::string& folder) {
    UniqueFd fd = open_file(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    if (fd.valid())
        ::fsync(fd.get());
}

// Devices and pipes have no contents to lose and cannot be replaced by a rename.
Result<void> write_to_special_file(const std::string& path, std::string_view content) {
    UniqueFd fd = open_without_waiting(path, O_WRONLY | O_TRUNC);
    if (!fd.valid() || !write_all(fd.get(), content) || fd.close() != 0)
        return errno_error();
    return {};
}

// Overwrites a regular file through its own inode: its links, mode, owner and extended
// attributes all stay. Not atomic, so it is used only where a replace by rename cannot be.
Result<void> write_in_place(const std::string& path, std::string_view content, bool secret) {
    UniqueFd fd = open_file(path, O_WRONLY);
    if (!fd.valid())
        return errno_error();
    if (secret && ::fchmod(fd.get(), 0600) != 0)
        return errno_error();
    if (::ftruncate(fd.get(), 0) != 0 || !write_all(fd.get(), content) || ::fsync(fd.get()) != 0 ||
        fd.close() != 0)
        return errno_error();
    return {};
}

// Copies the extended attributes the user can set (tags, origins, labels) from the old file to
// its replacement; ones that cannot be copied (security labels) are left to the system.
void copy_extended_attributes(const std::string& from, int to) {
    UniqueFd source = open_file(from, O_RDONLY | O_NONBLOCK);
    if (!source.valid())
        return;
    ssize_t size = ::flistxattr(source.get(), nullptr, 0);
    if (size <= 0)
        return;
    std::string names(static_cast<std::size_t>(size), '\0');
    size = ::flistxattr(source.get(), names.data(), names.size());
    if (size <= 0)
        return;
    names.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < names.size();) {
        std::string name(names.c_str() + at);
        at += name.size() + 1;
        ssize_t length = ::fgetxattr(source.get(), name.c_str(), nullptr, 0);
        if (length < 0)
            continue;
        std::string value(static_cast<std::size_t>(length), '\0');
        length = ::fgetxattr(source.get(), name.c_str(), value.data(), value.size());
        if (length < 0)
            continue;
        [[maybe_unused]] int ignored =
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(length), 0);
    }
}

// A folder that refuses new entries (read-only, or a mount that is): the file itself may still
// be writable.
bool folder_refuses_new_files(int error_number) {
    return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

} // namespace

std::string system_error_text(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

Result<std::string> read_file_prefix(const std::string& path, std::uint64_t limit) {
    UniqueFd fd = open_without_waiting(path, O_RDONLY);
    if (!fd.valid())
        return errno_error();
    struct stat info {};
    std::string bytes;
    if (::fstat(fd.get(), &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(info.st_size))));
    std::uint64_t remaining = limit;
    while (remaining > 0) {
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunkBytes));
        std::size_t had = bytes.size();
        bytes.resize(had + want);
        ssize_t got = ::read(fd.get(), bytes.data() + had, want);
        if (got < 0) {
            bytes.resize(had);
            if (errno == EINTR)
                continue;
            return errno_error();
        }
        bytes.resize(had + static_cast<std::size_t>(got));
        if (got == 0)
            break;
        remaining -= static_cast<std::uint64_t>(got);
    }
    return bytes;
}

Result<void> replace_file_contents(const std::string& path, std::string_view content, bool secret) {
    if (path.empty())
        return fail(system_error_text(ENOENT));
    auto target = follow_links(path);
    if (!target)
        return fail(target.error());

    struct stat existing {};
    bool exists = ::stat(target->c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return errno_error();
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return fail(system_error_text(EISDIR));
        if (!S_ISREG(existing.st_mode))
            return write_to_special_file(*target, content);
        // A rename needs only the folder's permission; a read-only file must stay refused.
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
            return errno_error();
        // A file with other names keeps them all only when its own inode is written.
        if (existing.st_nlink > 1)
            return write_in_place(*target, content, secret);
        // A secret's old contents stop being readable by others before anything else happens.
        if (secret && ::chmod(target->c_str(), 0600) != 0)
            return errno_error();
    }

    std::string folder = parent_of(*target).value_or("");
    // A secret is created private; other new files get 0666 less the umask.
    int temp_error = 0;
    auto temp = create_temp_file(folder, secret ? 0600 : 0666, temp_error);
    if (!temp) {
        if (exists && folder_refuses_new_files(temp_error))
            return write_in_place(*target, content, secret);
        return fail(temp.error());
    }
    RemoveUnlessKept cleanup(temp->path);
    int fd = temp->fd.get();
    if (exists) {
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            // Only the superuser can hand the file back to its owner; for anyone else the
            // replaced file becomes theirs, as after any save by rename.
            [[maybe_unused]] int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
        }
        copy_extended_attributes(*target, fd);
        if (::fchmod(fd, secret ? 0600 : existing.st_mode & 07777) != 0)
            return errno_error();
    }
    if (!write_all(fd, content) || ::fsync(fd) != 0 || temp->fd.close() != 0)
        return errno_error();
    if (::rename(temp->path.c_str(), target->c_str()) != 0)
        return errno_error();
    cleanup.keep();
    sync_folder(folder);
    return {};
}

Result<void> copy_file_to_new(const std::string& from, const std::string& to) {
    UniqueFd source = open_without_waiting(from, O_RDONLY);
    if (!source.valid())
        return errno_error();
    struct stat info {};
    if (::fstat(source.get(), &info) != 0)
        return errno_error();
    if (S_ISDIR(info.st_mode))
        return fail(system_error_text(EISDIR));
    if (!S_ISREG(info.st_mode))
        return fail("Not a regular file");

    // O_EXCL: an item that appeared at the target since the caller looked is never replaced.
    UniqueFd copy = open_file(to, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!copy.valid())
        return errno_error();
    RemoveUnlessKept cleanup(to);
    std::string chunk(kChunkBytes, '\0');
    for (;;) {
        ssize_t got = ::read(source.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno_error();
        }
        if (got == 0)
            break;
        if (!write_all(copy.get(), std::string_view(chunk.data(), static_cast<std::size_t>(got))))
            return errno_error();
    }
    if (::fchmod(copy.get(), info.st_mode & 07777) != 0 || copy.close() != 0)
        return errno_error();
    cleanup.keep();
    return {};
}

} // namespace korvane
