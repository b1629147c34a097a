#pragma once
// Comparing file contents for the duplicate finder. Files are read only as far as needed: the
// first block of each, and the whole file only when another file of the call has the same size
// and the same first block.

#include "host/core/command_registry.hpp"
#include "host/shell/scope.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace korvane {

// Bytes hashed before deciding whether a file must be read whole.
constexpr std::size_t kFirstBlockBytes = 64 * 1024;

// One path's answer: a digest, or the sentence saying why the file could not be read.
struct FileDigest {
    std::string path;   // as given
    std::string digest; // empty when `error` is set
    std::string error;
};

// Within one call, two paths get equal digests exactly when their bytes are equal (SHA-256).
// A digest is a token to compare, not to show: the whole file's SHA-256 in hex when the file was
// read whole, "first:<size>:<SHA-256 of the first block>" when its size and first block already
// set it apart. Each path must lie in `scope` as written and with its links resolved, and must
// lead to a regular file.
std::vector<FileDigest> hash_files(const std::vector<std::string>& paths, const PathScope& scope,
                                   const ResolvePath& resolve,
                                   std::size_t first_block = kFirstBlockBytes);

// "hash_files" {paths} → [{path, digest} | {path, error}] in the order given; runs on a worker.
void register_hash_files_command(CommandRegistry& registry, PathScope scope);

} // namespace korvane
