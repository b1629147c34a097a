#pragma once
// The key-value store plug-in: JSON store files in the app data folder, opened by plain file name
// and addressed afterwards by that name (the "rid"). Main thread only.

#include "host/core/command_registry.hpp"
#include "host/shell/main_thread.hpp"

#include <string>

namespace korvane {

// Registers plugin:store|load, get_store, get, set, has, delete, clear, reset, keys, values,
// entries, length, reload and save. The open stores live as long as the registry's commands.
// Saves are written on a thread of the plug-in's own and answered through `main_thread`, which
// must outlive the registry; closing the registry writes the saves still queued, then joins that
// thread.
void register_store_plugin(CommandRegistry& registry, MainThread& main_thread,
                           std::string app_data_dir);

} // namespace korvane
