/*
 * Loads a store held as one JSON object in one file, and saves it by writing a private temporary
 * file beside it, flushing it, then renaming it over the original. Loading goes through read_file:
 * read_whole_file gets the bytes and the stat, and parse_store rejects text that is too deep or is
 * not an object. A file that does not parse is renamed aside by move_aside rather than lost. Each
 * read or write that succeeds records a FileStamp, and write_snapshot compares it with the file on
 * disk to notice outside changes. snapshot() and written() split a save so the write itself can
 * run elsewhere, and save() does both in order.
 */
#include "host/shell/kv_store.hpp"

#include "host/core/json_parse.hpp"
#include "host/shell/json_shape.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string errno_text(int error) {
    return std::strerror(error);
}

// A change in any field makes two stamps unequal, including a rename over the file, which brings a
// new inode. Seconds are scaled by 1'000'000'000, so 5 s plus 20 ns becomes 5'000'000'020.
kv_detail::FileStamp stamp_of(const struct stat& info) {
    return {static_cast<std::uintmax_t>(info.st_dev), static_cast<std::uintmax_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // A negative descriptor means there is nothing to close: either the open failed or close_now
    // already closed it.
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    // Closes now so that a failing close (delayed write errors on some file systems) is seen.
    int close_now() {
        int result = ::close(m_fd);
        // Marking it closed keeps the destructor from closing the same number again, which may by
        // then belong to another open file.
        m_fd = -1;
        return result;
    }

  private:
    int m_fd;
};

// exists is false only when open reported ENOENT, and then bytes and info stay empty.
struct ReadOutcome {
    bool exists = false;
    std::string bytes;
    struct stat info {};
};

// The bytes and the stat come from one descriptor, so both describe the same opened file. A
// missing file is not an error, but any other open, fstat or read failure is.
Result<ReadOutcome> read_whole_file(const fs::path& path) {
    ReadOutcome outcome;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return outcome;
        return fail("Couldn't read the store file " + path.string() + ": " + errno_text(errno));
    }
    outcome.exists = true;
    if (::fstat(fd.get(), &outcome.info) != 0)
        return fail("Couldn't read the store file " + path.string() + ": " + errno_text(errno));
    // st_size only sizes the reservation. The loop reads until read returns 0, so a file that
    // changes length meanwhile still yields what was read.
    outcome.bytes.reserve(static_cast<std::size_t>(outcome.info.st_size));
    std::array<char, 65536> buffer{};
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail("Couldn't read the store file " + path.string() + ": " + errno_text(errno));
        if (count == 0)
            break;
        outcome.bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return outcome;
}

// Gives a value only for a JSON object within the depth limit. Every other input gives nullopt,
// which callers treat as a damaged file.
std::optional<Json> parse_store(const std::string& bytes) {
    // Checked before parsing: copying or saving a document nested far deeper than any map the
    // app writes would run out of stack. Such a file is kept aside like any other that does
    // not parse.
    if (json_nests_deeper_than(bytes, kMaxJsonDepth))
        return std::nullopt;
    // The bridge's parser: it keeps every object's key order in linear time, where the
    // document parser's ordered objects look up each key from the start.
    auto parsed = parse_json(bytes);
    // Valid JSON that is not an object, such as an array or a string, counts as unreadable too.
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return std::move(parsed.value());
}

void sync_folder(const fs::path& folder) {
    // Makes a rename durable. Some file systems refuse fsync on folders; the rename itself has
    // already happened, so there is nothing better to do than carry on.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

// parent_path() is empty for a bare name like store.json, so "." stands in and mkdir, open and
// fsync get a real path.
fs::path parent_folder(const fs::path& path) {
    fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The time has a resolution of one second, so two moves within the same second share a base name,
// and move_aside separates them with a counter.
std::string timestamp_now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

// Renames `from` to `to` only when `to` does not exist.
int rename_no_replace(const fs::path& from, const fs::path& to) {
    // With RENAME_NOREPLACE the existence check and the rename are one kernel step, so a copy
    // another process just made is never overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS mean the flag is unsupported. Any other error, EEXIST included, goes back
    // to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: check first, accepting the tiny window.
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Tries base, then base-2, base-3 and so on up to base-1000, and takes the first free name. Any
// error other than EEXIST ends the loop at once.
Result<fs::path> move_aside(const fs::path& path) {
    const std::string base = path.filename().string() + ".corrupt-" + timestamp_now();
    const fs::path folder = parent_folder(path);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        fs::path target = folder / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        int error = rename_no_replace(path, target);
        if (error == 0) {
            // What it holds may be the data map: the owner's alone, whatever mode it had.
            ::chmod(target.c_str(), 0600);
            // Flushes the folder so that the new name survives a crash.
            sync_folder(folder);
            return target;
        }
        if (error != EEXIST)
            return fail("Couldn't move the unreadable store file " + path.string() +
                        " aside: " + errno_text(error));
    }
    return fail("Couldn't move the unreadable store file " + path.string() +
                " aside: too many earlier copies.");
}

// Returns at once when the folder already exists. Otherwise it creates each component from the
// root down with mode 0700, and treats EEXIST as success for ancestors that already exist.
Result<void> make_folders(const fs::path& folder) {
    struct stat existing {};
    if (::stat(folder.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return {};
    fs::path partial;
    for (const auto& part : folder) {
        partial /= part;
        // Skips the root of an absolute path and the empty last element that a trailing slash
        // produces.
        if (part == "/" || part.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return fail("Couldn't create the folder " + partial.string() + ": " +
                        errno_text(errno));
    }
    return {};
}

// write may take fewer bytes than asked: if 100 are asked and 60 taken, the next call sends the
// remaining 40.
Result<void> write_all(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(errno_text(errno));
        written += static_cast<std::size_t>(count);
    }
    return {};
}

} // namespace

// A read or move-aside failure returns only the error, so no store ever exists that took an
// unreadable file for an empty one.
Result<KvStore> KvStore::load(std::filesystem::path path) {
    KvStore store(std::move(path));
    if (auto read = store.read_file(); !read)
        return fail(read.error());
    return store;
}

// Shared by load and reload. When the read itself fails, nothing is changed. Otherwise
// m_moved_aside is cleared first, so it reports only this read's move.
Result<void> KvStore::read_file() {
    auto outcome = read_whole_file(m_path);
    if (!outcome)
        return fail(outcome.error());
    m_moved_aside.reset();
    if (!outcome->exists) {
        m_entries = Json::object();
        // With no stamp, a later save treats any file that has appeared since as changed by
        // someone else.
        m_last_seen.reset();
        return {};
    }
    if (auto parsed = parse_store(outcome->bytes)) {
        m_entries = std::move(*parsed);
        m_last_seen = stamp_of(outcome->info);
        return {};
    }
    // If the rename fails, the read fails and m_entries keeps what it held.
    auto moved = move_aside(m_path);
    if (!moved)
        return fail(moved.error());
    m_moved_aside = std::move(moved.value());
    m_entries = Json::object();
    m_last_seen.reset();
    return {};
}

Result<void> KvStore::reload() {
    return read_file();
}

// Returns a copy, so later calls to set do not change it.
std::optional<Json> KvStore::get(const std::string& key) const {
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return *it;
}

void KvStore::set(const std::string& key, Json value) {
    // Replacing a key keeps its place, and a new key goes last, as the tests check.
    m_entries[key] = std::move(value);
}

bool KvStore::has(const std::string& key) const {
    return m_entries.contains(key);
}

bool KvStore::remove(const std::string& key) {
    return m_entries.erase(key) > 0;
}

void KvStore::clear() {
    m_entries = Json::object();
}

void KvStore::reset() {
    clear();
}

// keys, values and entries all walk items() in the object's order, so index i in each refers to
// the same entry.
std::vector<std::string> KvStore::keys() const {
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const auto& [key, value] : m_entries.items())
        out.push_back(key);
    return out;
}

std::vector<Json> KvStore::values() const {
    std::vector<Json> out;
    out.reserve(m_entries.size());
    for (const auto& [key, value] : m_entries.items())
        out.push_back(value);
    return out;
}

std::vector<std::pair<std::string, Json>> KvStore::entries() const {
    std::vector<std::pair<std::string, Json>> out;
    out.reserve(m_entries.size());
    for (const auto& [key, value] : m_entries.items())
        out.emplace_back(key, value);
    return out;
}

std::size_t KvStore::length() const {
    return m_entries.size();
}

// Touches no KvStore. The steps run in this order: serialize, create folders, check for an outside
// change, create a 0600 temporary file, write, fsync, fstat, close, rename, fsync the folder.
Result<KvWritten> write_snapshot(const KvSnapshot& snapshot) {
    const fs::path& path = snapshot.path;
    const std::string failure = "Couldn't save the store file " + path.string() + ": ";
    KvWritten outcome;
    std::string bytes;
    try {
        // dump throws type_error for strings that are not valid UTF-8, so nothing reaches the disk
        // in that case.
        bytes = snapshot.entries.dump();
    } catch (const Json::type_error&) {
        return fail(failure + "a value is not valid UTF-8 text.");
    }
    bytes += '\n';

    const fs::path folder = parent_folder(path);
    if (auto made = make_folders(folder); !made)
        return fail(failure + made.error());

    // Someone else may have written the file since we read it; if what they left does not
    // parse, keep it rather than replace it.
    struct stat current {};
    std::optional<kv_detail::FileStamp> now_seen;
    if (::stat(path.c_str(), &current) == 0)
        now_seen = stamp_of(current);
    // Only a file that exists and differs from the last seen version is read again. An unchanged
    // file is the store's own and is replaced directly.
    if (now_seen && now_seen != snapshot.last_seen) {
        auto found = read_whole_file(path);
        if (!found)
            return fail(failure + found.error());
        if (found->exists && !parse_store(found->bytes)) {
            auto moved = move_aside(path);
            if (!moved)
                return fail(failure + moved.error());
            outcome.moved_aside = std::move(moved.value());
        }
    }

    // The counter is shared by every store in the process and combined with the pid, so concurrent
    // saves choose different names. O_EXCL still refuses a leftover file with the same name.
    static std::atomic<unsigned> temp_counter{0};
    fs::path temp;
    int fd_number = -1;
    for (int attempt = 0; attempt < 100 && fd_number < 0; ++attempt) {
        temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                         "-" + std::to_string(temp_counter++));
        // The new file is created 0600 and renamed over the path, so the saved file ends up
        // owner-only whatever mode the old file had.
        fd_number = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_number < 0 && errno != EEXIST)
            return fail(failure + errno_text(errno));
    }
    if (fd_number < 0)
        return fail(failure + "no free name for a temporary file.");
    FileDescriptor fd(fd_number);

    // Every failure after the temporary file exists removes it, leaving only the old file.
    auto discard = [&](const std::string& reason) {
        ::unlink(temp.c_str());
        return fail(failure + reason);
    };
    if (auto written = write_all(fd.get(), bytes); !written)
        return discard(written.error());
    if (::fsync(fd.get()) != 0)
        return discard(errno_text(errno));
    // Taken before the rename, which keeps device, inode, size and modification time, so the stamp
    // matches what the path holds afterwards.
    struct stat written_info {};
    if (::fstat(fd.get(), &written_info) != 0)
        return discard(errno_text(errno));
    if (fd.close_now() != 0)
        return discard(errno_text(errno));
    // Readers see either the whole old file or the whole new one, never a partial write.
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return discard(errno_text(errno));
    sync_folder(folder);

    outcome.stamp = stamp_of(written_info);
    return outcome;
}

KvSnapshot KvStore::snapshot() const {
    return {m_path, m_entries, m_last_seen};
}

// m_moved_aside changes only when this write moved a file, so an earlier report is otherwise kept.
void KvStore::written(const KvWritten& outcome) {
    m_last_seen = outcome.stamp;
    if (outcome.moved_aside)
        m_moved_aside = outcome.moved_aside;
}

// On failure the store is untouched, and m_last_seen still names the last version it knew.
Result<void> KvStore::save() {
    auto outcome = write_snapshot(snapshot());
    if (!outcome)
        return fail(outcome.error());
    written(outcome.value());
    return {};
}

} // namespace korvane
