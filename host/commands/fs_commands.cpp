/*
 * Implements the file commands as free functions over Args and registers them with the command
 * registry, all to run on the main thread. Most functions refuse a path holding a NUL, then call
 * POSIX directly or through the fs_io, fs_paths and fs_text helpers. Each turns a failure into one
 * sentence: a fixed start such as "Couldn't move: " followed by the system's text for the error
 * number. list_dir builds its answer as JSON text by hand, while the others answer with Json
 * values. trash_paths alone needs state: the Trash passed to register_fs_commands.
 */
#include "host/commands/fs_commands.hpp"

#include "host/commands/fs_io.hpp"
#include "host/commands/fs_paths.hpp"
#include "host/commands/fs_text.hpp"
#include "host/commands/trash_restore.hpp"
#include "host/core/json_text.hpp"
#include "host/core/utf8.hpp"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

// Bytes read_text_file keeps when maxBytes is absent or null.
constexpr std::uint64_t kDefaultReadLimit = 200000;
// Shown after the colon when a path holds a NUL, which no system call could take whole.
constexpr const char* kNulInPath = "The path contains a NUL character";

// Lets DirPtr close the directory stream on every return from list_dir.
struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, CloseDir>;

Error nul_in_path(const std::string& sentence_start) {
    return fail(sentence_start + kNulInPath);
}

// Takes the number as an argument because getpwuid_r reports its error as a return value, not in
// errno.
Error system_failure(const std::string& sentence_start, int error_number) {
    return fail(sentence_start + system_error_text(error_number));
}

// Whether anything is at `path` without following a final link, so a dangling link counts.
bool item_exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Whether `path` leads to something, following links.
bool path_resolves(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// One DirEntry as JSON text, keys in their documented order.
void append_dir_entry(std::string& out, const std::string& folder, const std::string& name,
                      const struct stat& info) {
    // Whole seconds; times before 1970 read as 0.
    std::uint64_t modified = info.st_mtime > 0 ? static_cast<std::uint64_t>(info.st_mtime) : 0;
    // Each value comes from the lstat-style info passed in, so for a link, size is the link's own
    // length and is_dir is false.
    out += "{\"name\":";
    append_json_string(out, name);
    out += ",\"path\":";
    // The path is built from the lossy UTF-8 forms of folder and name, so a name with invalid
    // bytes yields a path that no longer names the real file.
    append_json_string(out, join_path(folder, name));
    out += ",\"is_dir\":";
    out += S_ISDIR(info.st_mode) ? "true" : "false";
    out += ",\"size\":";
    append_json_uint(out, static_cast<std::uint64_t>(info.st_size));
    out += ",\"modified\":";
    append_json_uint(out, modified);
    out += ",\"ext\":";
    append_json_string(out, extension_of(name));
    out += '}';
}

// Answers with JSON text: a listing can hold a hundred thousand items.
Result<std::string> list_dir(const Args& args) {
    const std::string& path = args.text("path");
    // An absent or false showHidden hides every name that starts with a dot, files and folders
    // alike.
    bool show_hidden = args.boolean("showHidden", false);
    if (contains_nul(path))
        return nul_in_path("Couldn't read folder: ");
    DirPtr dir(::opendir(path.c_str()));
    if (!dir)
        return system_failure("Couldn't read folder: ", errno);

    // Converted once for every entry; the raw path was already used for opendir.
    std::string folder = to_utf8_lossy(path);
    std::string entries = "[";
    while (const dirent* item = ::readdir(dir.get())) {
        std::string_view raw_name = item->d_name;
        if (raw_name == "." || raw_name == "..")
            continue;
        if (!show_hidden && raw_name.front() == '.')
            continue;
        struct stat info {};
        // fstatat against the open folder avoids resolving the path text again, and
        // AT_SYMLINK_NOFOLLOW describes a link rather than its target. An item that vanishes or
        // cannot be examined after readdir is left out instead of failing the listing.
        if (::fstatat(::dirfd(dir.get()), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A comma goes before every entry but the first; a size above 1 means something already
        // follows the opening bracket.
        if (entries.size() > 1)
            entries += ',';
        append_dir_entry(entries, folder, to_utf8_lossy(raw_name), info);
    }
    entries += ']';
    return entries;
}

Result<Json> read_text_file(const Args& args) {
    const std::string& path = args.text("path");
    // value_or covers a missing or null maxBytes; a limit of 0 still opens the file but keeps no
    // bytes.
    std::uint64_t limit = args.unsigned_integer("maxBytes").value_or(kDefaultReadLimit);
    if (contains_nul(path))
        return nul_in_path("Couldn't read file: ");
    auto bytes = read_file_prefix(path, limit);
    if (!bytes)
        return fail("Couldn't read file: " + bytes.error());
    // A multi-byte character cut at the limit, or any invalid byte, turns into the replacement
    // character here, so the answer is always valid UTF-8 text.
    return to_utf8_lossy(*bytes);
}

Result<Json> write_text_file(const Args& args) {
    const std::string& path = args.text("path");
    if (contains_nul(path))
        return nul_in_path("Couldn't write file: ");
    // secret defaults to false; replace_file_contents does all the writing, and its error text is
    // only given the prefix.
    auto written = replace_file_contents(path, args.text("content"), args.boolean("secret", false));
    if (!written)
        return fail("Couldn't write file: " + written.error());
    // Success answers JSON null.
    return nullptr;
}

Result<Json> create_dir(const Args& args) {
    const std::string& parent = args.text("path");
    // Whitespace is trimmed before the name is checked, so " Reports " and "Reports" name the same
    // folder.
    std::string_view name = trim_whitespace(args.text("name"));
    if (!is_valid_item_name(name))
        return fail("Invalid name.");
    if (contains_nul(parent))
        return nul_in_path("Couldn't create folder: ");
    // An empty name targets the parent itself, which exists.
    std::string target = join_path(parent, name);
    // stat follows links, so a link to an existing item counts as taken, while a dangling link
    // passes this check and mkdir then fails with EEXIST.
    if (path_resolves(target))
        return fail("An item with that name already exists.");
    // 0777 is narrowed by the umask: with 022 the folder gets 0755.
    if (::mkdir(target.c_str(), 0777) != 0)
        return system_failure("Couldn't create folder: ", errno);
    return target;
}

Result<Json> rename_path(const Args& args) {
    const std::string& from = args.text("from");
    // parent_of runs before the NUL check, so an empty path or "/" gets the parent message first.
    auto parent = parent_of(from);
    if (!parent)
        return fail("Couldn't find the parent folder.");
    std::string_view name = trim_whitespace(args.text("toName"));
    if (!is_valid_item_name(name))
        return fail("Invalid name.");
    if (contains_nul(from))
        return nul_in_path("Couldn't rename: ");
    std::string target = join_path(*parent, name);
    // lstat-based, so a dangling link at the target counts as existing; rename would otherwise
    // replace it silently.
    if (item_exists(target))
        return fail("An item with that name already exists.");
    if (::rename(from.c_str(), target.c_str()) != 0)
        return system_failure("Couldn't rename: ", errno);
    return target;
}

Result<Json> move_path(const Args& args) {
    const std::string& from = args.text("from");
    const std::string& to_dir = args.text("toDir");
    // last_component fails for "", for "/" and for a path ending in "..", which all answer
    // "Invalid path.".
    auto name = last_component(from);
    if (!name)
        return fail("Invalid path.");
    if (contains_nul(from) || contains_nul(to_dir))
        return nul_in_path("Couldn't move: ");
    std::string target = join_path(to_dir, *name);
    // The same lstat-based test as rename_path, since rename would replace an item already at the
    // destination.
    if (item_exists(target))
        return fail("The destination already has an item with that name.");
    if (::rename(from.c_str(), target.c_str()) != 0)
        return system_failure("Couldn't move: ", errno);
    return target;
}

Result<Json> copy_path(const Args& args) {
    const std::string& from = args.text("from");
    const std::string& to_dir = args.text("toDir");
    if (contains_nul(from) || contains_nul(to_dir))
        return nul_in_path("Couldn't copy: ");
    struct stat info {};
    // stat follows links, so a link to a folder is refused like a folder. A failed stat falls
    // through, so a missing source reaches copy_file_to_new and reports that function's error.
    if (::stat(from.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return fail("Copying whole folders isn't supported yet.");
    // Checked after the folder test, so "/" answers with the folder message rather than "Invalid
    // path.".
    auto name = last_component(from);
    if (!name)
        return fail("Invalid path.");
    std::string target = join_path(to_dir, *name);
    if (item_exists(target))
        return fail("The destination already has an item with that name.");
    // copy_file_to_new copies contents and permission bits into a target that must not exist yet.
    auto copied = copy_file_to_new(from, target);
    if (!copied)
        return fail("Couldn't copy: " + copied.error());
    return target;
}

Result<Json> trash_paths(const Args& args, Trash& trash) {
    std::vector<std::string> paths = args.text_array("paths");
    for (const auto& path : paths) {
        if (contains_nul(path))
            return nul_in_path("Couldn't move to Trash: ");
    }
    // Every item is looked at before any is moved: a list with one missing item moves nothing.
    std::string missing;
    for (const auto& path : paths) {
        struct stat info {};
        // lstat, so a dangling link counts as present. Each missing path adds "path: reason", and
        // several are joined by "; ".
        if (::lstat(path.c_str(), &info) != 0)
            missing += (missing.empty() ? "" : "; ") + to_utf8_lossy(path) + ": " +
                       system_error_text(errno);
    }
    if (!missing.empty())
        return fail("Couldn't move to Trash: " + missing + "; nothing was moved.");
    // The records that appear in the home Trash meanwhile let the page put the items back.
    std::string trash_dir = trash.home_trash_dir();
    // Records present before the move; new_trash_records compares against them, so an older record
    // for the same path is not returned as a new one.
    std::set<std::string> before = trash_record_names(trash_dir);
    // All paths go to the Trash in a single request.
    auto trashed = trash.move_to_trash(paths);
    if (!trashed)
        return fail("Couldn't move to Trash: " + trashed.error());
    Json records = Json::array();
    for (const auto& record : new_trash_records(trash_dir, before, paths))
        records.push_back({{"path", record.original}, {"trashInfo", record.info_file}});
    return Json{{"trashed", std::move(records)}};
}

Result<Json> home_dir(const Args&) {
    // An empty HOME is treated as unset.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return to_utf8_lossy(home);

    // sysconf answers -1 when it has no suggestion, and 16384 bytes are used then.
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error;
    // ERANGE means the buffer was too small, so it doubles, for example from 16384 to 32768, until
    // the entry fits.
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) ==
           ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0)
        return system_failure("Couldn't resolve home directory: ", error);
    // A zero return with a null result means the user database has no entry for this user.
    if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0')
        return fail("Couldn't resolve home directory: HOME is not set and the user database has "
                    "no home folder for this user");
    return to_utf8_lossy(found->pw_dir);
}

} // namespace

// The trash_paths lambda holds trash by reference, which is why trash must outlive the registry.
void register_fs_commands(CommandRegistry& registry, Trash& trash) {
    // list_dir is registered with add_text because its function returns JSON text rather than a
    // Json value.
    registry.add_text(
        "list_dir", RunsOn::Main,
        {ArgSpec{"path", ArgType::Text}, ArgSpec{"showHidden", ArgType::Boolean, Required::No}},
        list_dir);
    registry.add("read_text_file", RunsOn::Main,
                 {ArgSpec{"path", ArgType::Text},
                  ArgSpec{"maxBytes", ArgType::UnsignedInteger, Required::No}},
                 read_text_file);
    registry.add("write_text_file", RunsOn::Main,
                 {ArgSpec{"path", ArgType::Text}, ArgSpec{"content", ArgType::Text},
                  ArgSpec{"secret", ArgType::Boolean, Required::No}},
                 write_text_file);
    registry.add("create_dir", RunsOn::Main,
                 {ArgSpec{"path", ArgType::Text}, ArgSpec{"name", ArgType::Text}}, create_dir);
    registry.add("rename_path", RunsOn::Main,
                 {ArgSpec{"from", ArgType::Text}, ArgSpec{"toName", ArgType::Text}}, rename_path);
    registry.add("move_path", RunsOn::Main,
                 {ArgSpec{"from", ArgType::Text}, ArgSpec{"toDir", ArgType::Text}}, move_path);
    registry.add("copy_path", RunsOn::Main,
                 {ArgSpec{"from", ArgType::Text}, ArgSpec{"toDir", ArgType::Text}}, copy_path);
    registry.add("trash_paths", RunsOn::Main, {ArgSpec{"paths", ArgType::TextArray}},
                 [&trash](const Args& args) { return trash_paths(args, trash); });
    registry.add("home_dir", RunsOn::Main, {}, home_dir);
}

} // namespace korvane
