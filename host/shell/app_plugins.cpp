/*
 * Registers commands, each set to run on RunsOn::Main, that answer only from the AppContext given
 * at startup. Some return fixed application values. One returns the path of a named folder: the
 * app data folder, the home folder or the temporary folder.
 */
#include "host/shell/app_plugins.hpp"

#include "host/core/identity.hpp"

#include <cstdlib>

namespace korvane {

void register_app_plugins(CommandRegistry& registry, const AppContext& context) {
    // Each constant command ignores its arguments and returns the value captured when it was
    // registered.
    auto constant = [&registry](std::string name, Json value) {
        registry.add(std::move(name), RunsOn::Main, {},
                     [value = std::move(value)](const Args&) -> Result<Json> { return value; });
    };
    constant("plugin:app|version", context.version);
    constant("plugin:app|name", context.product_name);
    constant("plugin:app|identifier", context.identifier);
    // shell_version reports the same text as version.
    constant("plugin:app|shell_version", context.version);
    constant("plugin:app|bundle_type", "executable");
    constant("plugin:app|supports_multiple_windows", false);

    // Copied so that the lambda keeps its own string instead of a reference into context.
    std::string app_data = context.app_data_dir;
    registry.add("plugin:path|resolve_directory", RunsOn::Main, {{"directory", ArgType::Text}},
                 [app_data](const Args& args) -> Result<Json> {
                     const auto& which = args.text("directory");
                     // AppData and AppLocalData both name the one app data folder. The comparisons
                     // are exact, so a name that differs only in case falls through to the error
                     // below.
                     if (which == "AppData" || which == "AppLocalData")
                         return app_data;
                     if (which == "Home") {
                         auto home = home_dir_path();
                         if (home.empty())
                             return fail("Couldn't resolve the home folder.");
                         return home;
                     }
                     if (which == "Temp") {
                         // An unset or empty TMPDIR falls back to /tmp.
                         const char* tmp = std::getenv("TMPDIR");
                         return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
                     }
                     return fail("Unknown folder: " + which + ".");
                 });
}

} // namespace korvane
