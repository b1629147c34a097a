#pragma once
// Start-up and frame benchmarks only: a script that watches the page and hands what it measured
// back to the program. It runs among the page's own scripts, as the same script does in a
// browser, so it can drive the measuring stands the app installs for benchmarks.

#include <functional>
#include <string>
#include <webkit2/webkit2.h>

namespace korvane {

// Adds `source` to the app's pages at document start; each
// `window.webkit.messageHandlers.korvaneBench.postMessage(text)` reaches `received`.
void add_bench_observer(WebKitUserContentManager* content, const std::string& source,
                        std::function<void(const std::string&)> received);

} // namespace korvane
