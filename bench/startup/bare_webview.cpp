// The peer for start-up figures: a plain GTK window with a WebKit view showing the same
// embedded bundle through the same scheme, with no bridge, plug-ins or commands (the page runs
// as it does in a browser). --bench-script PATH adds the observer script; --hw never|on-demand|
// always sets the hardware-acceleration policy (the engine's default otherwise), for comparing
// frame times.

#include "bench/startup/bench_args.hpp"
#include "bench/startup/first_paint.hpp"
#include "host/core/identity.hpp"
#include "host/shell/linux/bench_observer.hpp"
#include "host/shell/linux/start_trace.hpp"
#include "host/shell/linux/webkit_schemes.hpp"

#include <cstring>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

// The array is indexed by the event's value. It relies on WebKitLoadEvent numbering started,
// redirected, committed and finished as 0 to 3.
void trace_load(WebKitLoadEvent event) {
    static constexpr const char* kSteps[] = {"load-started", "load-redirected", "load-committed",
                                             "load-finished"};
    korvane::start_trace(kSteps[event]);
}

} // namespace

int main(int argc, char** argv) {
    // --exit is recognised only as the first argument. It is static so the captureless callback
    // below can read it, since the `+` turns that callback into a plain function pointer, which
    // cannot capture.
    static bool exit_after_paint = argc > 1 && std::strcmp(argv[1], "--exit") == 0;
    korvane::start_trace("main");
    gtk_init(nullptr, nullptr);
    korvane::start_trace("gtk-init");
    korvane::AppContext context{.assets = korvane::AssetTable(korvane::embedded_assets())};
    // The ephemeral context keeps no cache or storage on disk, so every start is cold.
    WebKitWebContext* web_context = webkit_web_context_new_ephemeral();
    korvane::start_trace("web-context");
    // The schemes must be registered before the entry URL is loaded through them.
    korvane::register_schemes(web_context, context);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    std::string script =
        korvane::bench::read_script(korvane::bench::flag_value(argc, argv, "--bench-script"));
    // If the flag is absent or the script reads as empty, no observer is added.
    if (!script.empty())
        korvane::add_bench_observer(content, script, korvane::bench::print_bench_message);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                              "user-content-manager", content, nullptr));
    // Any value other than never or always selects on-demand, and without the flag the engine's
    // default stays.
    std::string hw = korvane::bench::flag_value(argc, argv, "--hw");
    if (!hw.empty()) {
        WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
        webkit_settings_set_hardware_acceleration_policy(
            settings, hw == "never"    ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                      : hw == "always" ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                       : WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
    }
    // Static so both signal callbacks can share them without captures.
    static bool loaded = false;
    static bool fired = false;
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                         trace_load(event);
                         // Latches: once the load has finished it stays true.
                         loaded = loaded || event == WEBKIT_LOAD_FINISHED;
                     }),
                     nullptr);
    // Connected after the view's own draw handler, so the report follows a frame WebKit has drawn.
    // `fired` limits the report to the first draw after loading. Returning FALSE lets other
    // handlers still run.
    g_signal_connect_after(view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) {
                               if (loaded && !fired) {
                                   fired = true;
                                   korvane::bench::report_first_paint();
                                   if (exit_after_paint)
                                       gtk_main_quit();
                               }
                               return FALSE;
                           }),
                           nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    korvane::start_trace("view-created");
    // The load is requested before the window is shown. The trace marks record how these steps
    // overlap.
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), korvane::kEntryUrl);
    korvane::start_trace("load-requested");
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_widget_show_all(window);
    korvane::start_trace("window-shown");
    // Returns when the window is destroyed or, with --exit, after the first paint has been
    // reported.
    gtk_main();
    return 0;
}
