#pragma once
// System notifications through the desktop's notification service on the session bus.

#include "host/core/command_registry.hpp"

#include <string>

namespace korvane {

// Registers plugin:notification|is_permission_granted, request_permission, permission_state
// (main thread) and notify (answers when the notification service has).
void register_notification_plugin(CommandRegistry& registry);

// The same, talking to the message bus at `bus_address` instead of the session bus.
void register_notification_plugin_on_bus(CommandRegistry& registry, std::string bus_address);

} // namespace korvane
