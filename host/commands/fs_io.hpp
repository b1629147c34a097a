#pragma once
// File reads and writes behind the file commands. Errors carry only the system's description of
// the failure ("Permission denied"); the command puts its own sentence in front.

#include "host/core/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The operating system's one-line description of `error_number`.
std::string system_error_text(int error_number);

// The first `limit` bytes of the file (fewer when it is shorter).
Result<std::string> read_file_prefix(const std::string& path, std::uint64_t limit);

// Gives the file `content`, or creates it; parent folders are not created. The bytes go to a
// new file beside the target that is synced and then renamed over it, so a failure part-way
// leaves the old contents whole. The old file's permission bits, owner (where allowed) and
// extended attributes are kept (a new file gets 0666 less the umask); a symbolic link is written
// through, so the link stays a link. A file with more than one link, or one in a folder that
// allows no new file, is written in place instead, so its links and the file itself survive.
// With `secret`, a new file is created with mode 0600 and an existing one is set to 0600
// before anything is written.
Result<void> replace_file_contents(const std::string& path, std::string_view content,
                                   bool secret = false);

// Copies a regular file's contents and permission bits to `to`, which must not exist yet (the
// system refuses otherwise). A copy that fails part-way is removed.
Result<void> copy_file_to_new(const std::string& from, const std::string& to);

} // namespace korvane
