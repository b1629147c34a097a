#include "host/shell/linux/main_loop.hpp"

#include <glib.h>
#include <memory>

namespace korvane {

void run_on_main_loop(std::function<void()> work) {
    // Always queued as a source of the default context, never run on the calling thread: a
    // worker may momentarily be able to acquire that context (g_main_context_invoke would then
    // run the work right there), and what the work touches belongs to the main thread.
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        owned.release(),
        [](gpointer data) {
            std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data));
        });
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

} // namespace korvane
