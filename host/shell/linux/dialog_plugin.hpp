#pragma once
// Native message, open and save dialogs. Main thread only.

#include "host/core/command_registry.hpp"
#include "host/shell/shell.hpp"

#include <gtk/gtk.h>

namespace korvane {

// With Automation::On the operation "automation:dialog_answer" is registered too: it queues the
// answers that the next dialogs give without opening, so end-to-end tests can answer them.
void register_dialog_plugin(CommandRegistry& registry, GtkWindow* parent, Automation automation);

} // namespace korvane
