#pragma once
// Start-up and frame benchmarks only: a script that watches the page from a world of its own
// (it shares the document, not the page's scripts or the bridge object) and hands what it
// measured back to the program.

#include <functional>
#include <string>
#include <webkit2/webkit2.h>

namespace korvane {

// Adds `source` to the app's pages at document start in the "korvane-bench" world; each
// `window.webkit.messageHandlers.korvaneBench.postMessage(text)` there reaches `received`.
void add_bench_observer(WebKitUserContentManager* content, const std::string& source,
                        std::function<void(const std::string&)> received);

} // namespace korvane
