/*
 * Chooses the Linux implementations behind the platform interfaces: the keychain and trash
 * backends, and the plug-ins registered on the command registry.
 */
#include "host/shell/platform.hpp"

#include "host/shell/http_plugin.hpp"
#include "host/shell/linux/gio_trash.hpp"
#include "host/shell/linux/main_loop.hpp"
#include "host/shell/linux/notification_plugin.hpp"
#include "host/shell/linux/opener_plugin.hpp"
#include "host/shell/linux/secret_keychain.hpp"
#include "host/shell/store_plugin.hpp"

namespace korvane {

std::unique_ptr<Keychain> create_platform_keychain() {
    return std::make_unique<SecretKeychain>();
}

std::unique_ptr<Trash> create_platform_trash() {
    return std::make_unique<GioTrash>();
}

void register_platform_plugins(CommandRegistry& registry, const std::string& app_data_dir,
                               const PathScope& scope, const std::string& api_base) {
    // The store and HTTP plug-ins answer through the program's main thread; the opener is limited
    // to the scope.
    register_store_plugin(registry, default_main_thread(), app_data_dir);
    register_opener_plugin(registry, scope);
    register_notification_plugin(registry);
    register_http_plugin(registry, default_main_thread(), api_base);
}

} // namespace korvane
