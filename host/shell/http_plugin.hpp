#pragma once
// The HTTP client the page uses for the cloud service: requests are made by the host, and only to
// the origin of the API base (plain http only when that host is a loopback address).

#include "host/core/command_registry.hpp"

#include <string>

namespace korvane {

// Registers plugin:http|fetch (background) and plugin:http|cancel (main thread). Closing the
// registry ends the requests under way within 50 ms and refuses later ones.
void register_http_plugin(CommandRegistry& registry, std::string api_base);

} // namespace korvane
