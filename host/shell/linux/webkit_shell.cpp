// The GTK 3 + WebKitGTK backend of the shell: one undecorated, maximised window holding the web
// view; navigation never leaves the app's own origin.

#include "host/core/identity.hpp"
#include "host/shell/linux/bench_observer.hpp"
#include "host/shell/linux/dialog_plugin.hpp"
#include "host/shell/linux/fontconfig_lookup.hpp"
#include "host/shell/linux/glib_ptr.hpp"
#include "host/shell/linux/main_loop.hpp"
#include "host/shell/linux/print_plugin.hpp"
#include "host/shell/linux/start_state.hpp"
#include "host/shell/linux/start_trace.hpp"
#include "host/shell/linux/webkit_bridge.hpp"
#include "host/shell/linux/webkit_schemes.hpp"
#include "host/shell/linux/window_plugin.hpp"
#include "host/shell/shell.hpp"

#include <csignal>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string_view>
#include <webkit2/webkit2.h>

namespace korvane {
namespace {

bool has_prefix(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool is_app_uri(const std::string& uri) {
    return has_prefix(uri, "korvane://localhost/");
}

// Documents come only from the app itself, in the top frame and in any frame. Local files are
// never shown as documents of their own: previews load them as pictures or as data (asset URLs
// in <img> and fetch), so data:, blob:, about:, file:, asset: and web addresses never load as a
// page inside the window.
bool frame_may_load(const std::string& uri) {
    return is_app_uri(uri);
}

// A web address the user clicked goes to the system browser; nothing else leaves the window.
void hand_to_browser(WebKitNavigationAction* action, const std::string& uri) {
    if (!webkit_navigation_action_is_user_gesture(action))
        return;
    if (!has_prefix(uri, "http://") && !has_prefix(uri, "https://") &&
        !has_prefix(uri, "mailto:") && !has_prefix(uri, "tel:"))
        return;
    if (!opener_url_allowed(uri))
        return;
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Nothing is saved to disk behind the user's back: a response the view cannot show is
        // dropped instead of becoming a download.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    std::string uri = webkit_uri_request_get_uri(request);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && frame_may_load(uri))
        return FALSE;
    webkit_policy_decision_ignore(decision);
    hand_to_browser(action, uri);
    return TRUE;
}

// The top frame never leaves the app: should a load of anything else in it get past the policy
// above, it is stopped before it commits, or replaced by the app's page if it did.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    static constexpr const char* kSteps[] = {"load-started", "load-redirected", "load-committed",
                                             "load-finished"};
    start_trace(kSteps[event]);
    if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_COMMITTED)
        return;
    const char* uri = webkit_web_view_get_uri(view);
    if (uri != nullptr && is_app_uri(uri))
        return;
    webkit_web_view_stop_loading(view);
    if (event == WEBKIT_LOAD_COMMITTED)
        webkit_web_view_load_uri(view, kEntryUrl);
}

// Calls `done` after the first frame drawn once the entry page has finished loading.
void watch_first_paint(WebKitWebView* view, const std::function<void()>& done) {
    struct Watch {
        std::function<void()> done;
        bool loaded = false;
        bool fired = false;
    };
    // Lives as long as the view: the load-changed closure owns it.
    Watch* watch = std::make_unique<Watch>(Watch{done}).release();
    g_signal_connect_data(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
            if (event == WEBKIT_LOAD_FINISHED)
                static_cast<Watch*>(data)->loaded = true;
        }),
        watch, [](gpointer data, GClosure*) { std::unique_ptr<Watch>(static_cast<Watch*>(data)); },
        GConnectFlags(0));
    g_signal_connect_after(view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) {
                               auto* w = static_cast<Watch*>(data);
                               if (w->loaded && !w->fired) {
                                   w->fired = true;
                                   w->done();
                               }
                               return FALSE;
                           }),
                           watch);
}

// The window manager's close (Alt+F4, a panel's Close) goes to the page first: it saves what is
// still on its way to the disk, then closes the window itself through the window plug-in (or
// minimises it when closing is set to minimise). A page that does not take the request, or does
// not answer within the grace period, does not keep the window open.
//
// SIGTERM (a logout, a service manager, `kill`) ends the run the same way, except that the page
// cannot keep the window open: it is given the grace period to write what is still on its way to
// the disk (a keystroke made just before, the encrypted map's coalesced save), then the window
// goes. A second SIGTERM does not wait.
class PageFirstClose {
  public:
    static constexpr guint kGraceMs = 5000;

    PageFirstClose(GtkWidget* window, WebKitWebView* view) : m_window(window), m_view(view) {
        g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), this);
        g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](PageFirstClose* self) {
                                     self->m_window = nullptr;
                                     self->stop_watchdog();
                                 }),
                                 this);
        m_terminate_source = g_unix_signal_add(SIGTERM, on_terminate, this);
    }
    PageFirstClose(const PageFirstClose&) = delete;
    PageFirstClose& operator=(const PageFirstClose&) = delete;
    ~PageFirstClose() {
        stop_watchdog();
        if (m_terminate_source != 0)
            g_source_remove(m_terminate_source);
    }

  private:
    static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<PageFirstClose*>(data);
        if (self->m_watchdog == 0 && !self->m_terminating)
            self->ask_page();
        return TRUE; // the page (or the watchdog) closes the window
    }

    void start_watchdog() {
        m_watchdog = g_timeout_add(
            kGraceMs,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<PageFirstClose*>(data);
                self->m_watchdog = 0;
                self->destroy_window();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    void ask_page() {
        start_watchdog();
        static constexpr char kScript[] =
            "!window.dispatchEvent(new Event('korvane:close-requested', { cancelable: true }))";
        webkit_web_view_evaluate_javascript(m_view, kScript, -1, nullptr, nullptr, nullptr,
                                            on_page_answer, this);
    }

    static void on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PageFirstClose*>(data);
        GErrorPtr error;
        GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
        bool taken =
            value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
        // Ending on SIGTERM meanwhile: its own wait decides.
        if (self->m_terminating)
            return;
        self->stop_watchdog();
        if (!taken)
            self->destroy_window();
    }

    static gboolean on_terminate(gpointer data) {
        auto* self = static_cast<PageFirstClose*>(data);
        if (self->m_terminating || self->m_window == nullptr) {
            self->destroy_window();
            return G_SOURCE_CONTINUE;
        }
        self->m_terminating = true;
        self->stop_watchdog();
        self->start_watchdog();
        // Each listener hands over the promise of its writes; the answer comes once all settled.
        static constexpr char kScript[] =
            "const writes = [];"
            "window.dispatchEvent(new CustomEvent('korvane:quit-requested',"
            " { detail: { waitFor: (write) => { writes.push(write); } } }));"
            "await Promise.allSettled(writes);"
            "return true;";
        webkit_web_view_call_async_javascript_function(self->m_view, kScript, -1, nullptr, nullptr,
                                                       nullptr, nullptr, on_page_settled, self);
        return G_SOURCE_CONTINUE;
    }

    static void on_page_settled(GObject* view, GAsyncResult* result, gpointer data) {
        GErrorPtr error;
        GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, error.out()));
        static_cast<PageFirstClose*>(data)->destroy_window();
    }

    void stop_watchdog() {
        if (m_watchdog != 0)
            g_source_remove(m_watchdog);
        m_watchdog = 0;
    }

    void destroy_window() {
        stop_watchdog();
        if (m_window != nullptr)
            gtk_widget_destroy(m_window);
    }

    GtkWidget* m_window;
    WebKitWebView* m_view;
    guint m_watchdog = 0;
    guint m_terminate_source = 0;
    bool m_terminating = false;
};

// The inspector can read and change everything the page holds: only under automation (the test
// driver) or in a debug build.
bool developer_tools_allowed(const AppContext& context) {
#ifdef NDEBUG
    return context.automation == Automation::On;
#else
    (void)context;
    return true;
#endif
}

// Whether the web view would composite through a software GL driver: no GPU render node, or
// the driver told to draw in software. There, compositing layers on the GPU path cost more than
// they save: measured on the same page (bench/startup_vs_chromium.py), drawing without it takes
// a menu from 61 ms to 19 ms, a view switch from 142 ms to 96 ms, and the web process's resident
// pages from 379 MiB to 274 MiB.
bool software_rendering() {
    const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced != nullptr && std::string_view(forced) != "" && std::string_view(forced) != "0")
        return true;
    GDir* dri = g_dir_open("/dev/dri", 0, nullptr);
    if (dri == nullptr)
        return true;
    bool render_node = false;
    while (const char* name = g_dir_read_name(dri))
        render_node = render_node || g_str_has_prefix(name, "renderD");
    g_dir_close(dri);
    return !render_node;
}

// The interface's font list narrowed to the family it comes to on this system (see ui_font.hpp),
// for the app's own pages only.
void add_ui_font_sheet(WebKitUserContentManager* content) {
    std::optional<std::string> family = resolve_ui_font(kUiFontFamilies, fontconfig_lookup());
    start_trace("ui-font");
    if (!family)
        return;
    static const gchar* const kAllowList[] = {WebKitBridge::kAppPages, nullptr};
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
        ui_font_sheet(*family).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_STYLE_LEVEL_USER, kAllowList, nullptr);
    webkit_user_content_manager_add_style_sheet(content, sheet);
    webkit_user_style_sheet_unref(sheet);
}

class WebKitShell final : public Shell {
  public:
    Result<void> run(const AppContext& context, CommandRegistry& registry) override;

  private:
    static WebKitWebView* on_automation_web_view(WebKitAutomationSession*, gpointer self) {
        return static_cast<WebKitShell*>(self)->m_view;
    }
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self) {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, kProductName);
        webkit_application_info_set_version(info, 0, 1, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_web_view), self);
    }

    WebKitWebView* m_view = nullptr;
    std::unique_ptr<PageFirstClose> m_close;
};

Result<void> WebKitShell::run(const AppContext& context, CommandRegistry& registry) {
    // First, so the keychain and the data file are read on a worker while GTK and the web
    // process start.
    start_trace("shell-run");
    // Without a GPU the view draws in software (see software_rendering): the frames then need
    // no DMA-BUF renderer, whose set-up (an EGL display on the software GL driver, loaded with
    // its compiler) took 130 ms of the main thread before the web process could be started, and
    // the web process needs no compositing set-up either (50 ms more before it loads the page;
    // it draws as with the NEVER policy below). Set before the start reading's thread begins
    // (the workers started so far wait for work), and only where the user has not chosen.
    bool software = software_rendering();
    if (software) {
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
        g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    }
    register_start_state_command(registry);
    if (!gtk_init_check(nullptr, nullptr))
        return fail("cannot open the display");
    start_trace("gtk-init");

    // Nothing the page stores is written by the web view: the data map has its own files.
    GObjectPtr<WebKitWebContext> web_context(webkit_web_context_new_ephemeral());
    bool automated = context.automation == Automation::On;
    webkit_web_context_set_automation_allowed(web_context.get(), automated);
    if (automated)
        g_signal_connect(web_context.get(), "automation-started", G_CALLBACK(on_automation_started),
                         this);
    start_trace("web-context");
    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    WebKitBridge bridge(content.get(), registry, context.api_base);
    if (!context.bench_script.empty())
        add_bench_observer(content.get(), context.bench_script, context.on_bench_message);
    register_schemes(
        web_context.get(), context, WebKitBridge::kInvokePath,
        [&bridge](WebKitURISchemeRequest* request) { bridge.handle_scheme_request(request); });

    // The view and its load come first: the web and network processes start and fetch the page
    // while GTK builds and maps the window around it.
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(),
                                          "user-content-manager", content.get(),
                                          "is-controlled-by-automation", automated, nullptr));
    g_object_ref_sink(m_view);
    bridge.attach(m_view);
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_enable_developer_extras(settings, developer_tools_allowed(context));
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    if (software)
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    if (context.on_first_paint)
        watch_first_paint(m_view, context.on_first_paint);
    start_trace("view-created");
    webkit_web_view_load_uri(m_view, context.entry_url.c_str());
    start_trace("load-requested");
    // Asking fontconfig takes 30-40 ms, spent here while the web process starts: the sheet reaches
    // it long before the page's first layout (navigation starts some 150 ms after the request).
    add_ui_font_sheet(content.get());

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), context.window.title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window), context.window.decorated);
    gtk_window_set_default_size(GTK_WINDOW(window), context.window.width, context.window.height);
    GdkGeometry limits{};
    limits.min_width = context.window.min_width;
    limits.min_height = context.window.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
    gtk_window_set_role(GTK_WINDOW(window), context.window.label.c_str());
    // From the moment the window goes, nothing answers the page: queued answers and those the
    // workers post later are dropped, so none reaches a web view that no longer exists.
    g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](WebKitBridge* bridge) {
                                 bridge->stop_answering();
                                 default_main_thread().close();
                                 gtk_main_quit();
                             }),
                             &bridge);
    // window.close() and a WebDriver session's end ask the view to close: the window goes with it.
    g_signal_connect_swapped(m_view, "close", G_CALLBACK(gtk_widget_destroy), window);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(m_view));
    g_object_unref(m_view); // the window holds it now
    m_close = std::make_unique<PageFirstClose>(window, m_view);

    register_window_plugin(registry, GTK_WINDOW(window));
    register_dialog_plugin(registry, GTK_WINDOW(window), context.automation);
    register_print_plugin(registry, GTK_WINDOW(window), context.automation);
    // The page's text size setting: scales text and layout together, as a browser's zoom does,
    // so the CSS pixels the page lays out with stay consistent.
    registry.add("plugin:webview|set_zoom", RunsOn::Main, {{"percent", ArgType::UnsignedInteger}},
                 [view = m_view](const Args& args) -> Result<Json> {
                     std::uint64_t percent = args.unsigned_integer("percent").value_or(0);
                     if (percent < 50 || percent > 300)
                         return fail("The zoom " + std::to_string(percent) +
                                     "% is outside 50% to 300%.");
                     webkit_web_view_set_zoom_level(view, static_cast<double>(percent) / 100.0);
                     return Json();
                 });
    registry.add(
        "plugin:webview|toggle_devtools", RunsOn::Main, {},
        [view = m_view, allowed = developer_tools_allowed(context)](const Args&) -> Result<Json> {
            if (!allowed)
                return fail("The developer tools are off in this build.");
            WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
            if (webkit_web_inspector_get_web_view(inspector) != nullptr)
                webkit_web_inspector_close(inspector);
            else
                webkit_web_inspector_show(inspector);
            return Json();
        });

    if (context.window.start_maximized)
        gtk_window_maximize(GTK_WINDOW(window));
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
    start_trace("window-shown");
    gtk_main();
    // The window is gone. Drain the workers while the bridge and the web context still exist:
    // the plug-ins stop (network requests end within 50 ms, queued saves are written), the bridge
    // stops answering and joins its workers, and whatever they answered meanwhile is dropped
    // here, on the main thread.
    registry.close();
    bridge.shutdown();
    default_main_thread().close();
    return {};
}

} // namespace

std::unique_ptr<Shell> create_platform_shell() {
    return std::make_unique<WebKitShell>();
}

} // namespace korvane
