/*
 * Exposes desktop notifications as commands. The three permission commands answer at once with a
 * fixed grant; notify turns its title and optional body into a Notify call on
 * org.freedesktop.Notifications and answers only when that bus call completes, on the bus address
 * captured at registration.
 */
#include "host/shell/linux/notification_plugin.hpp"

#include "host/core/identity.hpp"
#include "host/shell/linux/bus_call.hpp"

namespace korvane {
namespace {

// Desktop Notifications Specification: Notify(app_name, replaces_id, app_icon, summary, body,
// actions, hints, expire_timeout) -> id.
GVariant* notify_parameters(const std::string& title, const std::string& body) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // replaces_id 0 asks for a new notification rather than replacing one, the icon is empty and
    // -1 leaves the expiry to the server. For title "Hello" with no body the tuple is
    // (kProductName, 0, "", "Hello", "", [], {}, -1); the two builders are only initialised, so
    // they end as empty arrays.
    return g_variant_new("(susssasa{sv}i)", kProductName, 0u, "", title.c_str(), body.c_str(),
                         &actions, &hints, -1);
}

} // namespace

void register_notification_plugin_on_bus(CommandRegistry& registry, std::string bus_address) {
    // The desktop shows notifications without asking; there is no permission to hold back.
    registry.add("plugin:notification|is_permission_granted", RunsOn::Main, {},
                 [](const Args&) -> Result<Json> { return Json(true); });
    registry.add("plugin:notification|request_permission", RunsOn::Main, {},
                 [](const Args&) -> Result<Json> { return Json("granted"); });
    registry.add("plugin:notification|permission_state", RunsOn::Main, {},
                 [](const Args&) -> Result<Json> { return Json("granted"); });

    registry.add_deferred(
        "plugin:notification|notify",
        {{"title", ArgType::Text}, {"body", ArgType::Text, Required::No}},
        [bus_address = std::move(bus_address)](const Args& args, Reply reply) {
            BusMethodCall call{bus_address,
                               "org.freedesktop.Notifications",
                               "/org/freedesktop/Notifications",
                               "org.freedesktop.Notifications",
                               "Notify",
                               GVariantPtr(notify_parameters(
                                   args.text("title"), args.optional_text("body").value_or(""))),
                               G_VARIANT_TYPE("(u)")};
            call_bus_method(
                std::move(call), [reply = std::move(reply)](Result<GVariantPtr> answer) {
                    // The returned id is checked against (u) and then dropped; the caller sees
                    // null on success and a sentence built from the bus error otherwise.
                    if (!answer)
                        return reply(fail("Couldn't show the notification: " + answer.error()));
                    reply(Json(nullptr));
                });
        });
}

void register_notification_plugin(CommandRegistry& registry) {
    // An empty address sends notify to the session bus.
    register_notification_plugin_on_bus(registry, {});
}

} // namespace korvane
