/*
 * Registers three commands that hand URLs and in-scope files to the desktop. open_url checks the
 * URL against the allowed kinds and launches it; open_path and reveal_item_in_dir first resolve
 * the path inside the scope, then turn it into a file URI. reveal_item_in_dir asks the file
 * manager over the bus to select the item and, when that call fails for any reason, opens the
 * containing folder instead.
 */
#include "host/shell/linux/opener_plugin.hpp"

#include "host/shell/linux/bus_call.hpp"

#include <cstdlib>
#include <memory>

namespace korvane {
namespace {

// No shell is involved: GIO starts the handler registered for the URI's scheme or file type,
// with the URI as one argument.
Result<void> launch_with_gio(const std::string& uri) {
    GErrorPtr error;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out()))
        return fail(one_line(error.get()));
    return {};
}

// Fails on paths GLib cannot turn into a URI, such as relative ones; otherwise it percent-encodes,
// so a b#ü.txt becomes a%20b%23%C3%BC.txt.
Result<std::string> file_uri(const std::string& path) {
    GErrorPtr error;
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, error.out()));
    if (!uri)
        return fail(one_line(error.get()));
    return std::string(uri.get());
}

struct OpenerState {
    PathScope scope;
    OpenerDesktop desktop;

    Result<std::string> checked_path(const Args& args) const {
        return check_path_in_scope(args.text("path"), scope, resolve_real_path);
    }
    // Opens with whatever the desktop registers for the item's type; directories in scope open
    // too.
    Result<void> open_file(const std::string& path) const {
        auto uri = file_uri(path);
        if (!uri)
            return fail(uri.error());
        return desktop.launch_uri(*uri);
    }
};

// Scope errors pass through unchanged, so reveal refuses with the same sentence as open_path for
// the same path; later errors name the path as the caller wrote it.
void reveal(const std::shared_ptr<const OpenerState>& state, const Args& args, Reply reply) {
    const std::string& written = args.text("path");
    auto path = state->checked_path(args);
    if (!path)
        return reply(fail(path.error()));
    auto uri = file_uri(*path);
    if (!uri)
        return reply(fail("Couldn't show " + written + " in its folder: " + uri.error()));

    // The file manager's own interface selects the item; without one, open its folder.
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri->c_str());
    // No reply type is given: ShowItems returns nothing, and only success or failure matters.
    BusMethodCall call{state->desktop.bus_address,
                       "org.freedesktop.FileManager1",
                       "/org/freedesktop/FileManager1",
                       "org.freedesktop.FileManager1",
                       "ShowItems",
                       GVariantPtr(g_variant_new("(ass)", &uris, "")),
                       nullptr};
    // The state is captured by shared pointer so it stays alive until the bus answers. The folder
    // is the parent of the resolved path: revealing /s/docs/f.txt falls back to opening /s/docs.
    call_bus_method(std::move(call), [state, written,
                                      folder = std::filesystem::path(*path).parent_path().string(),
                                      reply = std::move(reply)](Result<GVariantPtr> shown) {
        if (shown)
            return reply(Json(nullptr));
        if (auto opened = state->open_file(folder); !opened)
            return reply(fail("Couldn't show " + written + " in its folder: " + opened.error()));
        reply(Json(nullptr));
    });
}

} // namespace

void register_opener_plugin_with(CommandRegistry& registry, PathScope scope,
                                 OpenerDesktop desktop) {
    // An empty launcher falls back to GIO, which is how register_opener_plugin gets real launches
    // from a default OpenerDesktop.
    if (!desktop.launch_uri)
        desktop.launch_uri = launch_with_gio;
    auto state =
        std::make_shared<const OpenerState>(OpenerState{std::move(scope), std::move(desktop)});

    registry.add("plugin:opener|open_url", RunsOn::Main, {{"url", ArgType::Text}},
                 [state](const Args& args) -> Result<Json> {
                     const std::string& url = args.text("url");
                     // Refused URLs never reach the launcher.
                     if (!opener_url_allowed(url))
                         return fail("The URL " + url + " is not allowed.");
                     if (auto opened = state->desktop.launch_uri(url); !opened)
                         return fail("Couldn't open " + url + ": " + opened.error());
                     return Json(nullptr);
                 });

    registry.add("plugin:opener|open_path", RunsOn::Main, {{"path", ArgType::Text}},
                 [state](const Args& args) -> Result<Json> {
                     auto path = state->checked_path(args);
                     if (!path)
                         return fail(path.error());
                     if (auto opened = state->open_file(*path); !opened)
                         return fail("Couldn't open " + args.text("path") + ": " + opened.error());
                     return Json(nullptr);
                 });

    registry.add_deferred(
        "plugin:opener|reveal_item_in_dir", {{"path", ArgType::Text}},
        [state](const Args& args, Reply reply) { reveal(state, args, std::move(reply)); });
}

void register_opener_plugin(CommandRegistry& registry, PathScope scope) {
    register_opener_plugin_with(registry, std::move(scope), OpenerDesktop{});
}

} // namespace korvane
