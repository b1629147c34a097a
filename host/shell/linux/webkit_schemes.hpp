#pragma once
// The two URI schemes of the web view: "korvane" serves the embedded UI from memory, "asset"
// serves local files inside the path scope.

#include "host/shell/shell.hpp"

#include <webkit2/webkit2.h>

namespace korvane {

// Registers both schemes on `web_context` as secure and CORS-enabled. `context` must outlive
// the web context. Main thread only.
void register_schemes(WebKitWebContext* web_context, const AppContext& context);

} // namespace korvane
