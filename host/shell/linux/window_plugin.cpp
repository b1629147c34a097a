#include "host/shell/linux/window_plugin.hpp"

namespace korvane {
namespace {

Json size_json(int width, int height) {
    return Json{{"width", width}, {"height", height}};
}

bool has_state(GtkWindow* window, GdkWindowState state) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    return gdk != nullptr && (gdk_window_get_state(gdk) & state) != 0;
}

bool prefers_dark() {
    GtkSettings* settings = gtk_settings_get_default();
    gboolean dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
                 nullptr);
    bool dark_theme = theme != nullptr && g_str_has_suffix(theme, "-dark");
    g_free(theme);
    return dark || dark_theme;
}

void begin_drag(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr)
        return;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
}

} // namespace

void register_window_plugin(CommandRegistry& registry, GtkWindow* window) {
    using Body = std::function<Json(GtkWindow*)>;
    auto op = [&registry, window](const std::string& name, Body body) {
        registry.add(
            "plugin:window|" + name, RunsOn::Main, {},
            [window, body = std::move(body)](const Args&) -> Result<Json> { return body(window); });
    };
    auto action = [&op](const std::string& name, std::function<void(GtkWindow*)> act) {
        op(name, [act = std::move(act)](GtkWindow* w) {
            act(w);
            return Json();
        });
    };

    action("minimize", [](GtkWindow* w) { gtk_window_iconify(w); });
    action("maximize", [](GtkWindow* w) { gtk_window_maximize(w); });
    action("unmaximize", [](GtkWindow* w) { gtk_window_unmaximize(w); });
    action("toggle_maximize", [](GtkWindow* w) {
        if (gtk_window_is_maximized(w))
            gtk_window_unmaximize(w);
        else
            gtk_window_maximize(w);
    });
    // The page's own close: it has saved what it had, so the window goes without asking it again.
    action("close", [](GtkWindow* w) { gtk_widget_destroy(GTK_WIDGET(w)); });
    action("show", [](GtkWindow* w) {
        gtk_widget_show(GTK_WIDGET(w));
        gtk_window_present(w);
    });
    action("hide", [](GtkWindow* w) { gtk_widget_hide(GTK_WIDGET(w)); });
    action("set_focus", [](GtkWindow* w) { gtk_window_present(w); });
    action("start_dragging", begin_drag);

    op("is_maximized", [](GtkWindow* w) { return Json(gtk_window_is_maximized(w) != FALSE); });
    op("is_minimized", [](GtkWindow* w) { return Json(has_state(w, GDK_WINDOW_STATE_ICONIFIED)); });
    op("is_fullscreen",
       [](GtkWindow* w) { return Json(has_state(w, GDK_WINDOW_STATE_FULLSCREEN)); });
    op("is_focused", [](GtkWindow* w) { return Json(gtk_window_is_active(w) != FALSE); });
    op("is_visible",
       [](GtkWindow* w) { return Json(gtk_widget_is_visible(GTK_WIDGET(w)) != FALSE); });
    op("is_decorated", [](GtkWindow* w) { return Json(gtk_window_get_decorated(w) != FALSE); });
    op("is_resizable", [](GtkWindow* w) { return Json(gtk_window_get_resizable(w) != FALSE); });
    op("is_enabled",
       [](GtkWindow* w) { return Json(gtk_widget_is_sensitive(GTK_WIDGET(w)) != FALSE); });
    for (const char* always_true : {"is_maximizable", "is_minimizable", "is_closable"})
        op(always_true, [](GtkWindow*) { return Json(true); });
    op("is_always_on_top", [](GtkWindow*) { return Json(false); });
    op("title",
       [](GtkWindow* w) { return Json(gtk_window_get_title(w) ? gtk_window_get_title(w) : ""); });
    op("theme", [](GtkWindow*) { return Json(prefers_dark() ? "dark" : "light"); });
    op("scale_factor",
       [](GtkWindow* w) { return Json(gtk_widget_get_scale_factor(GTK_WIDGET(w))); });
    // Logical pixels: the size the page lays out in.
    op("inner_size", [](GtkWindow* w) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
        GtkAllocation a{};
        gtk_widget_get_allocation(child != nullptr ? child : GTK_WIDGET(w), &a);
        return size_json(a.width, a.height);
    });
    op("outer_size", [](GtkWindow* w) {
        int width = 0;
        int height = 0;
        gtk_window_get_size(w, &width, &height);
        return size_json(width, height);
    });
    op("outer_position", [](GtkWindow* w) {
        int x = 0;
        int y = 0;
        gtk_window_get_position(w, &x, &y);
        return Json{{"x", x}, {"y", y}};
    });
}

} // namespace korvane
