#pragma once
// The HTTP client the page uses for the cloud service: requests are made by the host, and only to
// the origin of the API base (plain http only when that host is a loopback address).

#include "host/core/command_registry.hpp"
#include "host/shell/main_thread.hpp"

#include <string>

namespace korvane {

// Registers plugin:http|fetch and plugin:http|cancel. A fetch is checked on the main thread, then
// waits on the plug-in's own network thread, never on a worker, and answers on `main_thread`.
// Closing the registry ends the requests under way at once and refuses later ones.
void register_http_plugin(CommandRegistry& registry, MainThread& main_thread, std::string api_base);

} // namespace korvane
