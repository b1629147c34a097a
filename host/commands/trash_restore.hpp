#pragma once
// Putting items back from the desktop's home Trash, which follows the freedesktop layout: each
// trashed item sits in "<trash>/files/NAME" and its record in "<trash>/info/NAME.trashinfo"
// holds the percent-encoded original path ("Path=") and the deletion date.

#include "host/core/command_registry.hpp"
#include "host/core/result.hpp"
#include "host/shell/scope.hpp"
#include "host/shell/trash.hpp"

#include <set>
#include <string>
#include <vector>

namespace korvane {

// One item the Trash took: where it was and the record that can put it back.
struct TrashRecord {
    std::string original;
    std::string info_file;
};

// The names of the records in "<trash_dir>/info"; empty when there is no such folder.
std::set<std::string> trash_record_names(const std::string& trash_dir);

// The original path a record names (decoded, absolute), or why the record cannot be used.
Result<std::string> read_trash_record(const std::string& info_file);

// The records that appeared in "<trash_dir>/info" since `before` and name one of `paths`, in the
// order of `paths`; an item whose record is elsewhere (another disk's Trash) is left out.
std::vector<TrashRecord> new_trash_records(const std::string& trash_dir,
                                           const std::set<std::string>& before,
                                           const std::vector<std::string>& paths);

// Moves the item of `info_file` back to its original path and drops the record. Refuses a
// record outside "<trash_dir>/info", an original path outside `scope`, a folder that is gone and
// a place that is taken; never replaces anything. Answers the restored path.
Result<std::string> restore_from_trash(const std::string& info_file, const std::string& trash_dir,
                                       const PathScope& scope, const ResolvePath& resolve);

// "restore_from_trash" {trashInfo}. `trash` must outlive the registry. Main thread only.
void register_trash_restore_command(CommandRegistry& registry, Trash& trash, PathScope scope);

} // namespace korvane
