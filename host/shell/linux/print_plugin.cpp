/*
 * Prints an HTML page passed as a command argument, either through the print dialog or, for
 * automation, straight to a PDF file. start() loads the HTML into a web view inside an off-screen
 * window; when the load finishes, print_loaded() starts a print operation on A4. Its signals, a
 * cancelled dialog or a failed load answer the caller, and each of those ends through finish(),
 * which frees the job and its window on a later idle turn.
 */
#include "host/shell/linux/print_plugin.hpp"

#include "host/shell/linux/glib_ptr.hpp"

#include <memory>
#include <string>
#include <webkit2/webkit2.h>

namespace korvane {
namespace {

// One page on its way to the printer. It owns an off-screen window holding the page's web view;
// everything goes when the printing has finished, failed or was cancelled.
struct PrintJob {
    GtkWindow* parent = nullptr;
    GtkWidget* holder = nullptr; // GtkOffscreenWindow
    WebKitWebView* view = nullptr;
    std::string pdf_path; // empty: the dialog asks where to print
    Reply reply;
    // Makes the reply happen once: later results, such as finish()'s fallback sentence, are
    // dropped.
    bool answered = false;
    // Set once print_loaded starts, so a second load-finished does not start another operation.
    bool printing = false;

    void answer(Result<Json> result) {
        if (answered)
            return;
        answered = true;
        reply(std::move(result));
    }
};

// Deferred through an idle source so the job and the web view are not destroyed inside the signal
// handler still using them. If nothing has answered yet, the caller gets the stopped sentence;
// destroying the holder takes the view with it.
void finish(PrintJob* job) {
    // Later, outside the web view's own signal.
    g_idle_add(
        +[](gpointer data) -> gboolean {
            std::unique_ptr<PrintJob> owned(static_cast<PrintJob*>(data));
            owned->answer(fail("Printing stopped before the page was printed."));
            gtk_widget_destroy(owned->holder);
            return G_SOURCE_REMOVE;
        },
        job);
}

GtkPageSetup* a4_page() {
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size_and_default_margins(setup, a4);
    gtk_paper_size_free(a4);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    // The pages carry their own margins (their CSS @page rule); the sheet adds a small one.
    for (auto side : {&gtk_page_setup_set_top_margin, &gtk_page_setup_set_bottom_margin,
                      &gtk_page_setup_set_left_margin, &gtk_page_setup_set_right_margin})
        (*side)(setup, 12.0, GTK_UNIT_MM);
    return setup;
}

void print_loaded(PrintJob* job) {
    // Skips a job that has already started or already answered, such as one whose load failed
    // first.
    if (job->printing || job->answered)
        return;
    job->printing = true;
    WebKitPrintOperation* operation = webkit_print_operation_new(job->view);
    GObjectPtr<GtkPageSetup> setup(a4_page());
    webkit_print_operation_set_page_setup(operation, setup.get());
    g_signal_connect(operation, "failed",
                     G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                         auto* job = static_cast<PrintJob*>(data);
                         job->answer(fail(std::string("Couldn't print: ") + error->message));
                     }),
                     job);
    g_signal_connect(operation, "finished",
                     G_CALLBACK(+[](WebKitPrintOperation* op, gpointer data) {
                         auto* job = static_cast<PrintJob*>(data);
                         // If failed already answered, this "printed" is dropped by answer().
                         job->answer(Json("printed"));
                         // The operation was created with a reference of its own, released here
                         // before the job is freed.
                         g_object_unref(op);
                         finish(job);
                     }),
                     job);

    if (!job->pdf_path.empty()) {
        GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
        // The file printer writing PDF to the job's path, started without any dialog.
        gtk_print_settings_set_printer(settings.get(), "Print to File");
        gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        GCharPtr uri(g_filename_to_uri(job->pdf_path.c_str(), nullptr, nullptr));
        gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
        webkit_print_operation_set_print_settings(operation, settings.get());
        webkit_print_operation_print(operation);
        return;
    }
    // A modal dialog over the main window; printing, when chosen, goes on after it closed.
    WebKitPrintOperationResponse response =
        webkit_print_operation_run_dialog(operation, job->parent);
    // Only a cancel ends the job here; when the user prints, the finished signal answers later.
    if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
        job->answer(Json("cancelled"));
        g_object_unref(operation);
        finish(job);
    }
}

void start(GtkWindow* parent, const std::string& html, std::string pdf_path, Reply reply) {
    // The web view's signals own the job from here on; finish() takes it back and frees it.
    PrintJob* job = std::make_unique<PrintJob>(
                        PrintJob{parent, nullptr, nullptr, std::move(pdf_path), std::move(reply)})
                        .release();
    // A context of its own: the page shares no process, storage or scheme with the app.
    GObjectPtr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
    job->view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(job->view);
    // Script is off, so the page is shown from its HTML and CSS alone.
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_auto_load_images(settings, TRUE);
    // Nothing the page names may load or open: it holds everything it shows.
    g_signal_connect(job->view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) -> gboolean {
                         // Responses pass; every navigation except about:blank, the base URI used
                         // below, is ignored, and that covers link clicks and new-window requests
                         // alike.
                         if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
                             return FALSE;
                         WebKitNavigationAction* action =
                             webkit_navigation_policy_decision_get_navigation_action(
                                 WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                         const char* uri = webkit_uri_request_get_uri(
                             webkit_navigation_action_get_request(action));
                         if (uri != nullptr && g_str_equal(uri, "about:blank"))
                             return FALSE;
                         webkit_policy_decision_ignore(decision);
                         return TRUE;
                     }),
                     nullptr);
    job->holder = gtk_offscreen_window_new();
    // The off-screen window gives the view a size and a realized widget to lay the page out in,
    // without anything appearing on screen.
    gtk_window_set_default_size(GTK_WINDOW(job->holder), 794, 1123);
    gtk_container_add(GTK_CONTAINER(job->holder), GTK_WIDGET(job->view));
    gtk_widget_show_all(job->holder);
    g_signal_connect(job->view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_FINISHED)
                             print_loaded(static_cast<PrintJob*>(data));
                     }),
                     job);
    g_signal_connect(job->view, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                    gpointer data) -> gboolean {
                         auto* job = static_cast<PrintJob*>(data);
                         // A failed load answers with WebKit's message and ends the job; returning
                         // TRUE stops further handlers.
                         job->answer(fail(std::string("Couldn't print: ") + error->message));
                         finish(job);
                         return TRUE;
                     }),
                     job);
    // Loading with base URI about:blank is the one navigation the policy handler lets through.
    webkit_web_view_load_html(job->view, html.c_str(), "about:blank");
}

} // namespace

void register_print_plugin(CommandRegistry& registry, GtkWindow* parent, Automation automation) {
    registry.add_deferred("plugin:print|page", {{"html", ArgType::Text}},
                          [parent](const Args& args, Reply reply) {
                              start(parent, args.text("html"), "", std::move(reply));
                          });
    // The PDF command exists only when automation is on; it prints without any dialog.
    if (automation == Automation::On) {
        registry.add_deferred(
            "automation:print_to_pdf", {{"html", ArgType::Text}, {"path", ArgType::Text}},
            [parent](const Args& args, Reply reply) {
                start(parent, args.text("html"), args.text("path"), std::move(reply));
            });
    }
}

} // namespace korvane
