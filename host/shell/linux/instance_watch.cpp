/*
 * Keeps one process-wide Watch. watch_instance_requests first stops any earlier watch, then adds a
 * source on the default main context for the primary's listening socket. That source's callback
 * hands each readable event to answer_one with `show`, and the source is kept alive. Without a
 * valid socket, nothing is watched.
 */
#include "host/shell/linux/instance_watch.hpp"

#include <glib-unix.h>

namespace korvane {
namespace {

struct Watch {
    PrimaryInstance* primary = nullptr;
    std::function<void()> show;
    guint source = 0;
};

Watch& watch() {
    static Watch instance;
    return instance;
}

gboolean on_request(gint, GIOCondition, gpointer) {
    Watch& w = watch();
    if (w.primary != nullptr)
        w.primary->answer_one(w.show);
    return G_SOURCE_CONTINUE;
}

} // namespace

void watch_instance_requests(PrimaryInstance& primary, std::function<void()> show) {
    stop_watching_instance();
    Watch& w = watch();
    w.primary = &primary;
    w.show = std::move(show);
    if (primary.listen_fd() >= 0)
        w.source = g_unix_fd_add(primary.listen_fd(), G_IO_IN, on_request, nullptr);
}

void stop_watching_instance() {
    Watch& w = watch();
    if (w.source != 0)
        g_source_remove(w.source);
    w.source = 0;
    w.primary = nullptr;
    w.show = nullptr;
}

} // namespace korvane
