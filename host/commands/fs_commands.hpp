#pragma once
// The file commands: list, read, write, create a folder, rename, move, copy, move to the Trash
// and find the home folder. Each takes paths as given and answers with a value or one sentence.

#include "host/core/command_registry.hpp"
#include "host/shell/trash.hpp"

namespace korvane {

// `trash` must outlive the registry. Main thread only.
void register_fs_commands(CommandRegistry& registry, Trash& trash);

} // namespace korvane
