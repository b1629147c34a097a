#pragma once
// The HTTP client the page uses for the cloud service: requests are made by the host, and only to
// the origin of the API base (plain http only when that host is a loopback address).

#include "host/core/command_registry.hpp"

#include <string>

namespace korvane {

// Registers plugin:http|fetch (background) and plugin:http|cancel (main thread).
void register_http_plugin(CommandRegistry& registry, std::string api_base);

// For closing the program: transfers under way end within about a second with "Request
// cancelled.", and requests that start later end before connecting, so no worker holds the
// process open waiting for a server. resume_http_requests undoes it (tests).
void stop_http_requests();
void resume_http_requests();

} // namespace korvane
