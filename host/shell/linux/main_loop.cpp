#include "host/shell/linux/main_loop.hpp"

#include <glib.h>

namespace korvane {

// What an idle source runs: the queue, while its owner lives. Only the main thread reads or
// clears `owner` (the sources run there, the destructor runs there).
struct GlibMainThread::Target {
    GlibMainThread* owner;
};

GlibMainThread::GlibMainThread() : m_target(std::make_shared<Target>(Target{this})) {}

GlibMainThread::~GlibMainThread() {
    m_target->owner = nullptr;
    close();
}

void GlibMainThread::wake() {
    // Always a source of the default context, never a call on this thread: a worker may
    // momentarily be able to acquire that context (g_main_context_invoke would then run the work
    // right there), and the main thread itself may be inside the code the work depends on.
    auto target = std::make_unique<std::shared_ptr<Target>>(m_target);
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            if (GlibMainThread* owner = (*static_cast<std::shared_ptr<Target>*>(data))->owner)
                owner->run_pending();
            return G_SOURCE_REMOVE;
        },
        target.release(),
        [](gpointer data) {
            std::unique_ptr<std::shared_ptr<Target>>(static_cast<std::shared_ptr<Target>*>(data));
        });
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

GlibMainThread& default_main_thread() {
    // Left to the end of the process: sources may still point at it then.
    static auto* main_thread = new GlibMainThread();
    return *main_thread;
}

void run_on_main_loop(std::function<void()> work) {
    default_main_thread().post(std::move(work));
}

} // namespace korvane
