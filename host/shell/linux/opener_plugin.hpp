#pragma once
// Opens URLs and files with the desktop's default applications and shows items in the file
// manager. Main thread only.

#include "host/core/command_registry.hpp"
#include "host/shell/scope.hpp"

#include <functional>
#include <string>

namespace korvane {

// How the opener reaches the desktop.
struct OpenerDesktop {
    // Hands a URI to its default application; the error is the system's own message.
    std::function<Result<void>(const std::string& uri)> launch_uri;
    std::string bus_address; // of the file manager's bus; empty: the session bus
};

// Registers plugin:opener|open_url, open_path and reveal_item_in_dir, launching through GIO and
// asking the file manager on the session bus. Paths must lie inside `scope`.
void register_opener_plugin(CommandRegistry& registry, PathScope scope);

// The same with another way of reaching the desktop; tests use it to record launches instead
// of starting programs.
void register_opener_plugin_with(CommandRegistry& registry, PathScope scope, OpenerDesktop desktop);

} // namespace korvane
