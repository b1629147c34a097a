#pragma once
// Window operations and queries for the UI's own title bar. Main thread only.

#include "host/core/command_registry.hpp"

#include <gtk/gtk.h>

namespace korvane {

// `window` must outlive the registry's use of these operations.
void register_window_plugin(CommandRegistry& registry, GtkWindow* window);

} // namespace korvane
