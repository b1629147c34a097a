#pragma once
// A key-value store kept as one JSON object in one file. Saving replaces the file atomically, and
// a file that does not parse is moved aside rather than overwritten, so a damaged store never
// costs the user its bytes. Keys keep the order they were set in, the store's own and those of
// every object stored, in the store and in its file.

#include "host/core/json.hpp"
#include "host/core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

namespace kv_detail {
// Identifies one version of a file, to notice when someone else replaced or changed it.
struct FileStamp {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
} // namespace kv_detail

// One save of a store, taken on the store's own thread and writable on any other: the entries as
// they were, and the version of the file the store last read or wrote.
struct KvSnapshot {
    std::filesystem::path path;
    Json entries;
    std::optional<kv_detail::FileStamp> last_seen;
};

// What writing a snapshot left behind.
struct KvWritten {
    kv_detail::FileStamp stamp;
    std::optional<std::filesystem::path> moved_aside;
};

// Writes the snapshot beside its file, flushes it to disk and renames it over the file; the
// parent folder is created (0700) when missing. A file that someone else changed since
// `last_seen` and that no longer parses is moved aside first. Touches no store: any thread.
Result<KvWritten> write_snapshot(const KvSnapshot& snapshot);

class KvStore {
  public:
    // Reads the store at `path`. A missing file gives an empty store. A file that cannot be
    // parsed as a JSON object, or nests deeper than kMaxJsonDepth, is renamed to
    // "<name>.corrupt-<YYYYMMDD-HHMMSS>" (with "-N" added when that name is taken) and the store
    // starts empty; `moved_aside()` names where it went. Fails when the file cannot be read
    // ("Couldn't read the store file <path>: <system text>") or cannot be moved aside: a file that
    // exists is never taken for an empty store.
    static Result<KvStore> load(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }
    // Where the last load or reload moved an unreadable file, if it did.
    const std::optional<std::filesystem::path>& moved_aside() const { return m_moved_aside; }

    std::optional<Json> get(const std::string& key) const;
    void set(const std::string& key, Json value);
    bool has(const std::string& key) const;
    // True when the key was present.
    bool remove(const std::string& key);
    void clear();
    // Back to the defaults; this store has none, so the same as clear().
    void reset();

    std::vector<std::string> keys() const;
    std::vector<Json> values() const;
    std::vector<std::pair<std::string, Json>> entries() const;
    std::size_t length() const;
    const Json& object() const { return m_entries; }

    // Replaces the entries with what the file holds now (same rules as load).
    Result<void> reload();
    // Saves in one step: write_snapshot(snapshot()), then written().
    Result<void> save();
    // The entries to save now, for a write on another thread.
    KvSnapshot snapshot() const;
    // Takes note of a finished write of one of this store's snapshots.
    void written(const KvWritten& outcome);

  private:
    explicit KvStore(std::filesystem::path path) : m_path(std::move(path)) {}
    Result<void> read_file();

    std::filesystem::path m_path;
    Json m_entries = Json::object();
    std::optional<std::filesystem::path> m_moved_aside;
    // What the file looked like when we last read or wrote it; nullopt when it did not exist.
    std::optional<kv_detail::FileStamp> m_last_seen;
};

} // namespace korvane
