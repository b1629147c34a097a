#pragma once
// The two URI schemes of the web view: "korvane" serves the embedded UI from memory, "asset"
// serves local files inside the path scope.

#include "host/shell/shell.hpp"

#include <functional>
#include <string>
#include <webkit2/webkit2.h>

namespace korvane {

// Answers requests to the app scheme's invoke path (the bridge's path for large calls).
using InvokeRequestHandler = std::function<void(WebKitURISchemeRequest*)>;

// Registers both schemes on `web_context` as secure and CORS-enabled. `context` and
// `invoke_path`'s handler must outlive the web context. Main thread only.
void register_schemes(WebKitWebContext* web_context, const AppContext& context,
                      std::string invoke_path = {}, InvokeRequestHandler on_invoke = {});

} // namespace korvane
