/*
 * Builds what the program's start-up wires together: a registry holding the platform plug-ins, the
 * AppContext with identity, window, a home-folder path scope and the embedded assets, the system
 * keychain and trash services, and the host commands registered on the registry against those
 * services and that context.
 */
#include "host/app/app.hpp"

#include "host/commands/content_hash.hpp"
#include "host/commands/fs_commands.hpp"
#include "host/commands/keychain_commands.hpp"
#include "host/commands/trash_restore.hpp"
#include "host/core/identity.hpp"
#include "host/enc/enc_commands.hpp"
#include "host/shell/app_plugins.hpp"
#include "host/shell/platform.hpp"

namespace korvane {

std::unique_ptr<CommandRegistry> create_registry_with_plugins(const std::string& api_base) {
    auto registry = std::make_unique<CommandRegistry>();
    std::string home = home_dir_path();
    register_platform_plugins(*registry, app_data_dir(),
                              PathScope::for_home(home, resolve_real_path), api_base);
    return registry;
}

Result<AppContext> build_app_context(const StartOptions& options) {
    AssetTable assets(embedded_assets());
    // Without /index.html there is no page to show, so the context is refused before any window
    // exists.
    if (assets.find("/index.html") == nullptr)
        return fail("the embedded UI has no index.html");
    std::string home = home_dir_path();
    // The path scope is built from the home folder, so an unknown home stops the start.
    if (home.empty())
        return fail("the home folder is unknown");
    WindowConfig window;
    window.title = kProductName;
    return AppContext{kProductName,   kVersion,
                      kAppIdentifier, kEntryUrl,
                      app_data_dir(), options.api_base,
                      window,         PathScope::for_home(home, resolve_real_path),
                      assets,         options.automation};
}

HostServices create_host_services() {
    return HostServices{create_platform_keychain(), create_platform_trash()};
}

void register_host_commands(CommandRegistry& registry, const AppContext& context,
                            HostServices& services) {
    // The commands are given the services by reference, so the services must outlive the registry.
    register_fs_commands(registry, *services.trash);
    register_trash_restore_command(registry, *services.trash, context.asset_scope);
    register_hash_files_command(registry, context.asset_scope);
    register_keychain_commands(registry, *services.keychain);
    register_enc_commands(registry, *services.keychain, context.app_data_dir);
    register_app_plugins(registry, context);
}

} // namespace korvane
