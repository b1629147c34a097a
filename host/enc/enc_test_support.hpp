#pragma once
// Test support for the encryption commands: an in-memory keychain, folder listings, and file
// calls that log what they do and fail on request. Included by tests only.

#include "host/enc/disk_files.hpp"
#include "host/enc/memory_keychain.hpp"
#include "host/shell/keychain.hpp"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvane::enc_testing {

// An in-memory keychain, safe to call from several threads. A failure text set for an
// operation makes every call of it fail with that text.
class FakeKeychain final : public Keychain {
  public:
    Result<std::optional<std::string>> get(const std::string& account) override {
        if (get_failure)
            return fail(*get_failure);
        return m_entries.get(account);
    }
    Result<void> set(const std::string& account, const std::string& value) override {
        ++m_sets;
        if (set_failure)
            return fail(*set_failure);
        return m_entries.set(account, value);
    }
    Result<void> remove(const std::string& account) override { return m_entries.remove(account); }

    std::optional<std::string> entry(const std::string& account) {
        return m_entries.get(account).value();
    }
    void put(const std::string& account, const std::string& value) {
        (void)m_entries.set(account, value);
    }
    int sets() const { return m_sets; }

    // Set before the calls under test start.
    std::optional<std::string> get_failure;
    std::optional<std::string> set_failure;

  private:
    MemoryKeychain m_entries;
    std::atomic<int> m_sets = 0;
};

// The names in a folder, sorted.
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The real POSIX calls, logged as "operation name" with the file's last path component
// ("rename a>b" for a rename), and failing where a fault says so.
class ScriptedFileCalls {
  public:
    struct Fault {
        std::string operation; // "open", "read", "write", "fsync", "close", "rename",
                               // "rename_no_replace", "unlink", "link"
        std::string name;      // last path component of the file (for rename: the source)
        int error_number;
    };

    ScriptedFileCalls() : m_state(std::make_shared<State>()) {}

    void add_fault(Fault fault) {
        std::lock_guard lock(m_state->mutex);
        m_state->faults.push_back(std::move(fault));
    }
    // Runs before every call, outside the log's lock (it may block).
    void on_call(std::function<void(const std::string& operation, const std::string& name)> hook) {
        m_state->hook = std::move(hook);
    }
    // Sees the bytes of every successful read.
    void
    on_read(std::function<void(const std::string& name, std::uint8_t* data, ssize_t size)> filter) {
        m_state->read_filter = std::move(filter);
    }
    std::vector<std::string> log() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->log;
    }

    FileCalls calls() const {
        auto state = m_state;
        const FileCalls real = posix_file_calls();
        return FileCalls{
            .open =
                [state, real](const char* path, int flags, mode_t mode) {
                    const std::string name = base_name(path);
                    if (!state->enter("open", name)) {
                        return -1;
                    }
                    const int fd = real.open(path, flags, mode);
                    if (fd >= 0) {
                        std::lock_guard lock(state->mutex);
                        state->fd_names[fd] = name;
                    }
                    return fd;
                },
            .read = [state, real](int fd, void* buffer, std::size_t size) -> ssize_t {
                const std::string name = state->name_of(fd);
                if (!state->enter("read", name)) {
                    return -1;
                }
                const ssize_t got = real.read(fd, buffer, size);
                if (got > 0 && state->read_filter) {
                    state->read_filter(name, static_cast<std::uint8_t*>(buffer), got);
                }
                return got;
            },
            .write = [state, real](int fd, const void* data, std::size_t size) -> ssize_t {
                if (!state->enter("write", state->name_of(fd))) {
                    return -1;
                }
                return real.write(fd, data, size);
            },
            .fsync =
                [state, real](int fd) {
                    if (!state->enter("fsync", state->name_of(fd))) {
                        return -1;
                    }
                    return real.fsync(fd);
                },
            .close =
                [state, real](int fd) {
                    const std::string name = state->name_of(fd);
                    {
                        std::lock_guard lock(state->mutex);
                        state->fd_names.erase(fd);
                    }
                    // The descriptor is released even when the close is made to fail.
                    const int closed = real.close(fd);
                    if (!state->enter("close", name)) {
                        return -1;
                    }
                    return closed;
                },
            .rename =
                [state, real](const char* from, const char* to) {
                    if (!state->enter("rename", base_name(from), base_name(to))) {
                        return -1;
                    }
                    return real.rename(from, to);
                },
            .rename_no_replace =
                [state, real](const char* from, const char* to) {
                    if (!state->enter("rename_no_replace", base_name(from), base_name(to))) {
                        return -1;
                    }
                    return real.rename_no_replace(from, to);
                },
            .unlink =
                [state, real](const char* path) {
                    if (!state->enter("unlink", base_name(path))) {
                        return -1;
                    }
                    return real.unlink(path);
                },
            .link =
                [state, real](const char* from, const char* to) {
                    if (!state->enter("link", base_name(from), base_name(to))) {
                        return -1;
                    }
                    return real.link(from, to);
                },
        };
    }

  private:
    struct State {
        std::mutex mutex;
        std::vector<Fault> faults;
        std::vector<std::string> log;
        std::map<int, std::string> fd_names;
        std::function<void(const std::string&, const std::string&)> hook;
        std::function<void(const std::string&, std::uint8_t*, ssize_t)> read_filter;

        std::string name_of(int fd) {
            std::lock_guard lock(mutex);
            auto it = fd_names.find(fd);
            return it == fd_names.end() ? std::string("?") : it->second;
        }
        // Logs the call; false (with errno set) when a fault matches.
        bool enter(const std::string& operation, const std::string& name,
                   const std::string& target = {}) {
            if (hook) {
                hook(operation, name);
            }
            std::lock_guard lock(mutex);
            log.push_back(operation + " " + name + (target.empty() ? "" : ">" + target));
            for (const auto& fault : faults) {
                if (fault.operation == operation && fault.name == name) {
                    errno = fault.error_number;
                    return false;
                }
            }
            return true;
        }
    };

    // The last path component; a save's temporary file ".<name>.tmp-<pid>-<n>" is logged and
    // matched as "<name>.tmp", whatever process and counter made it.
    static std::string base_name(const char* path) {
        std::string name = std::filesystem::path(path).filename().string();
        const auto tmp = name.rfind(".tmp-");
        if (name.size() > 1 && name[0] == '.' && tmp != std::string::npos &&
            name.find_first_not_of("0123456789-", tmp + 5) == std::string::npos) {
            return name.substr(1, tmp + 3);
        }
        return name;
    }

    std::shared_ptr<State> m_state;
};

} // namespace korvane::enc_testing
