#pragma once
// Operations that only read the built-in configuration: application information and the
// well-known folders.

#include "host/core/command_registry.hpp"
#include "host/shell/shell.hpp"

namespace korvane {

void register_app_plugins(CommandRegistry& registry, const AppContext& context);

} // namespace korvane
