#pragma once
// What every platform backend provides; the linux/ folder implements it for GTK and WebKitGTK.

#include "host/core/command_registry.hpp"
#include "host/shell/keychain.hpp"
#include "host/shell/scope.hpp"
#include "host/shell/shell.hpp"
#include "host/shell/trash.hpp"

#include <memory>
#include <string>

namespace korvane {

std::unique_ptr<Keychain> create_platform_keychain();
std::unique_ptr<Trash> create_platform_trash();

// The plug-ins that need no window, in their fixed order: key-value store, opener,
// notifications, HTTP client. (Dialogs come with the window, from the shell.)
void register_platform_plugins(CommandRegistry& registry, const std::string& app_data_dir,
                               const PathScope& scope, const std::string& api_base);

} // namespace korvane
