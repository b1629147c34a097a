#pragma once
// Wiring of the program: the plug-ins, the host commands and the application context.

#include "host/app/start_options.hpp"
#include "host/core/command_registry.hpp"
#include "host/shell/keychain.hpp"
#include "host/shell/shell.hpp"
#include "host/shell/trash.hpp"

#include <memory>

namespace korvane {

// The registry with the platform plug-ins in their fixed order: key-value store, dialogs (added
// by the shell with its window), opener, notifications, HTTP client (which may reach `api_base`'s
// origin only).
std::unique_ptr<CommandRegistry> create_registry_with_plugins(const std::string& api_base);

// Identity, window and security configuration, permission scope and the embedded asset table.
Result<AppContext> build_app_context(const StartOptions& options);

// The system services the host commands use; they outlive the registry.
struct HostServices {
    std::unique_ptr<Keychain> keychain;
    std::unique_ptr<Trash> trash;
};
HostServices create_host_services();

// The host commands of the registry (files, keychain, encryption) and app information.
void register_host_commands(CommandRegistry& registry, const AppContext& context,
                            HostServices& services);

} // namespace korvane
