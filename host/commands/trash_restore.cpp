/*
 * Lists, reads and acts on the records in the Trash's info folder. Each record is a small text
 * file whose [Trash Info] group holds the percent-encoded original path of the item stored under
 * the same name in the files folder. new_trash_records compares the record names from before and
 * after trashing to match new records to trashed paths. restore_from_trash checks the record path
 * and the original place, moves the item back without replacing anything, and then deletes the
 * record.
 */
#include "host/commands/trash_restore.hpp"

#include "host/commands/fs_io.hpp"
#include "host/commands/fs_paths.hpp"
#include "host/core/utf8.hpp"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

constexpr std::string_view kRecordSuffix = ".trashinfo";
// A record is a few lines; anything much larger is not one.
constexpr std::uint64_t kRecordLimit = 64 * 1024;

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool item_exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Trims spaces and tabs at both ends and carriage returns at the end, so lines with CRLF endings
// still match the header.
std::string trimmed_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return std::string(line);
}

Error unreadable_record() {
    return fail("Couldn't put back: the Trash's record of this item is unreadable.");
}

} // namespace

std::set<std::string> trash_record_names(const std::string& trash_dir) {
    std::set<std::string> names;
    // A missing or unreadable info folder gives an empty set, not an error.
    std::unique_ptr<DIR, CloseDir> dir(::opendir(join_path(trash_dir, "info").c_str()));
    if (!dir)
        return names;
    while (const dirent* item = ::readdir(dir.get())) {
        std::string_view name = item->d_name;
        // A name that is exactly the suffix has no item name, so it is skipped.
        if (ends_with(name, kRecordSuffix) && name.size() > kRecordSuffix.size())
            names.emplace(name);
    }
    return names;
}

Result<std::string> read_trash_record(const std::string& info_file) {
    // One byte over the limit is asked for, so that an oversized record can be told apart from one
    // of exactly the limit: reading 65537 bytes means the file is too large.
    auto bytes = read_file_prefix(info_file, kRecordLimit + 1);
    if (!bytes) {
        // Only a missing record gets its own sentence; any other read failure keeps the system's
        // description.
        if (!item_exists(info_file))
            return fail("Couldn't put back: the Trash has no record of this item; it may have "
                        "been put back or emptied already.");
        return fail("Couldn't put back: " + bytes.error());
    }
    if (bytes->size() > kRecordLimit)
        return unreadable_record();
    std::string_view text = *bytes;
    bool in_group = false;
    bool seen_header = false;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string line = trimmed_line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The record's group must come first; a later group ends it.
            if (seen_header && in_group)
                break;
            seen_header = true;
            in_group = line == "[Trash Info]";
            if (!in_group)
                return unreadable_record();
            continue;
        }
        if (!in_group)
            return unreadable_record();
        // Other keys in the group are skipped. The first Path= line decides the result, and a
        // group with none falls through to unreadable.
        if (line.rfind("Path=", 0) != 0)
            continue;
        bool ok = false;
        std::string path = percent_decode_strict(std::string_view(line).substr(5), ok);
        // The decoded path must be absolute and free of NUL bytes, because it is later split and
        // used as a file-system path.
        if (!ok || path.empty() || path.front() != '/' || contains_nul(path))
            return unreadable_record();
        return path;
    }
    return unreadable_record();
}

std::vector<TrashRecord> new_trash_records(const std::string& trash_dir,
                                           const std::set<std::string>& before,
                                           const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::string>> found; // original, record
    // Only records that appeared since the before snapshot are read; unreadable ones are dropped
    // without a word.
    for (const auto& name : trash_record_names(trash_dir)) {
        if (before.count(name) != 0)
            continue;
        std::string info_file = join_path(join_path(trash_dir, "info"), name);
        if (auto original = read_trash_record(info_file))
            found.emplace_back(*original, info_file);
    }
    std::vector<TrashRecord> records;
    // Results follow the order of paths. Each record is used at most once, so two requests for the
    // same original take two different records, and a path with no matching record is left out.
    for (const auto& path : paths) {
        for (auto& [original, info_file] : found) {
            if (!info_file.empty() && original == path) {
                records.push_back({to_utf8_lossy(path), to_utf8_lossy(info_file)});
                info_file.clear(); // taken
                break;
            }
        }
    }
    return records;
}

Result<std::string> restore_from_trash(const std::string& info_file, const std::string& trash_dir,
                                       const PathScope& scope, const ResolvePath& resolve) {
    auto record_name = last_component(info_file);
    auto record_folder = parent_of(info_file);
    // The record must be exactly trash_dir/info/<name>.trashinfo with a non-empty name. The last
    // comparison refuses spellings that split the same way, such as one with a trailing or doubled
    // slash.
    if (contains_nul(info_file) || trash_dir.empty() || !record_name || !record_folder ||
        *record_folder != join_path(trash_dir, "info") || !ends_with(*record_name, kRecordSuffix) ||
        record_name->size() == kRecordSuffix.size() ||
        info_file != join_path(*record_folder, *record_name))
        return fail("Couldn't put back: that is not an item in the Trash.");

    auto original = read_trash_record(info_file);
    if (!original)
        return fail(original.error());
    auto name = last_component(*original);
    auto folder = parent_of(*original);
    if (!name || !folder)
        return unreadable_record();
    const std::string start = "Couldn't put back " + to_utf8_lossy(*name) + ": ";

    // The stored item has the record's name without the suffix: info/a.txt.trashinfo pairs with
    // files/a.txt.
    std::string trashed = join_path(
        join_path(trash_dir, "files"),
        std::string_view(*record_name).substr(0, record_name->size() - kRecordSuffix.size()));
    if (!item_exists(trashed))
        return fail(start + "it is no longer in the Trash.");

    // The original place as written and its folder after links must both stay inside the
    // places the page may reach.
    if (!check_written_path(*original, scope))
        return fail(start + "its folder is outside the places Korvane may reach.");
    auto real_folder = resolve(*folder);
    if (!real_folder) {
        return fail(start + "its folder " + to_utf8_lossy(*folder) + " is gone.");
    }
    if (!scope.contains_resolved(join_path(*real_folder, *name)))
        return fail(start + "its folder is outside the places Korvane may reach.");
    struct stat folder_info {};
    if (::stat(real_folder->c_str(), &folder_info) != 0 || !S_ISDIR(folder_info.st_mode))
        return fail(start + "its folder " + to_utf8_lossy(*folder) + " is gone.");

    std::string target = join_path(*real_folder, *name);
    // lstat counts a dangling link as existing, so even a broken link at the target blocks the
    // restore.
    if (item_exists(target))
        return fail(start + "something with that name is there now.");
    // Never replaces: the kernel refuses the move when the name was taken in the meantime.
    if (::renameat2(AT_FDCWD, trashed.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error == EEXIST)
            return fail(start + "something with that name is there now.");
        return fail(start + system_error_text(error));
    }
    // The item is back; a record that cannot be removed only lists a missing item.
    ::unlink(info_file.c_str());
    // The original path is returned to the page as UTF-8 text.
    return to_utf8_lossy(*original);
}

void register_trash_restore_command(CommandRegistry& registry, Trash& trash, PathScope scope) {
    // Runs on the main thread. The scope is moved into the command, while trash is captured by
    // reference and so must outlive the registry.
    registry.add("restore_from_trash", RunsOn::Main, {ArgSpec{"trashInfo", ArgType::Text}},
                 [&trash, scope = std::move(scope)](const Args& args) -> Result<Json> {
                     auto restored = restore_from_trash(
                         args.text("trashInfo"), trash.home_trash_dir(), scope, resolve_real_path);
                     if (!restored)
                         return fail(restored.error());
                     return *restored;
                 });
}

} // namespace korvane
