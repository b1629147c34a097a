/*
 * Registers the open, save and message dialog commands, each of which answers later through its
 * Reply once the GTK dialog closes. One DialogState is shared by every handler and holds the
 * parent window and a queue of scripted answers. While that queue is non-empty, the next dialog
 * command of any kind takes its front answer and opens nothing. File choosers are built by
 * open_chooser. The dialog and its Reply are handed to the response handler, which frees both.
 */
#include "host/shell/linux/dialog_plugin.hpp"

#include "host/shell/linux/glib_ptr.hpp"

#include <deque>
#include <memory>

namespace korvane {
namespace {

// Shared through a shared_ptr by all the command lambdas, so it lives as long as any registered
// handler does.
struct DialogState {
    GtkWindow* parent = nullptr;
    // Answers are taken from the front, in the order automation:dialog_answer queued them.
    std::deque<Json> scripted_answers; // automation only
};

// Adds one GTK filter for each object in `filters` that has an `extensions` array. Anything other
// than an array adds nothing, and entries of other shapes or non-string extensions are skipped.
// Each extension gives two patterns: "jpg" gives "*.jpg" and "*.JPG".
void add_filters(GtkFileChooser* chooser, const Json& filters) {
    if (!filters.is_array())
        return;
    for (const auto& item : filters) {
        if (!item.is_object() || !item.contains("extensions") || !item["extensions"].is_array())
            continue;
        GtkFileFilter* filter = gtk_file_filter_new();
        std::string name = item.value("name", "");
        gtk_file_filter_set_name(filter, name.c_str());
        for (const auto& ext : item["extensions"]) {
            if (!ext.is_string())
                continue;
            std::string pattern = "*." + ext.get<std::string>();
            gtk_file_filter_add_pattern(filter, pattern.c_str());
            // Also match upper-case names: "Photo.JPG" for "jpg".
            GCharPtr upper(g_utf8_strup(pattern.c_str(), -1));
            gtk_file_filter_add_pattern(filter, upper.get());
        }
        gtk_file_chooser_add_filter(chooser, filter); // takes the floating reference
    }
}

// Everything the response handler needs; the signal connection made in open_chooser owns it until
// the response arrives.
struct ChooserRun {
    GtkFileChooserNative* dialog;
    bool multiple;
    Reply reply;
};

// Takes back ownership of the ChooserRun released in open_chooser, so it is freed however the
// dialog ends. Only GTK_RESPONSE_ACCEPT yields paths, and every other response answers null. With
// `multiple` the answer is the array of paths; otherwise it is the first path as a string. An
// accepted but empty selection still answers null.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<ChooserRun> run(static_cast<ChooserRun*>(data));
    Json answer; // null: cancelled
    if (response == GTK_RESPONSE_ACCEPT) {
        GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        Json paths = Json::array();
        for (GSList* it = files; it != nullptr; it = it->next) {
            paths.push_back(static_cast<char*>(it->data));
            // Each file name is owned by the list and is freed once it has been copied into the
            // JSON array.
            g_free(it->data);
        }
        g_slist_free(files);
        if (!paths.empty())
            answer = run->multiple ? paths : paths.front();
    }
    // Drops the reference that gtk_file_chooser_native_new returned, before the reply is sent.
    g_object_unref(dialog);
    run->reply(answer);
}

void open_chooser(const DialogState& state, GtkFileChooserAction action, const Args& args,
                  Reply reply) {
    // Defaults to "Save" for save choosers and to "Open" for both file and folder choosers.
    std::string title = args.optional_text("title").value_or(
        action == GTK_FILE_CHOOSER_ACTION_SAVE ? "Save" : "Open");
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title.c_str(), state.parent, action, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    // Multiple selection is never offered for saving, whatever the arguments say.
    bool multiple = args.boolean("multiple", false) && action != GTK_FILE_CHOOSER_ACTION_SAVE;
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    add_filters(chooser, args.json("filters"));
    if (auto default_path = args.optional_text("defaultPath")) {
        // For saving, "/home/a/notes.txt" opens in "/home/a" with "notes.txt" filled in as the
        // name, while a relative "notes.txt" only fills in the name. For opening, only an absolute
        // path is used, and it is taken as the folder itself.
        if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
            GCharPtr dir(g_path_get_dirname(default_path->c_str()));
            GCharPtr base(g_path_get_basename(default_path->c_str()));
            if (g_path_is_absolute(default_path->c_str()))
                gtk_file_chooser_set_current_folder(chooser, dir.get());
            gtk_file_chooser_set_current_name(chooser, base.get());
        } else if (g_path_is_absolute(default_path->c_str())) {
            gtk_file_chooser_set_current_folder(chooser, default_path->c_str());
        }
    }
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE)
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // The raw pointer passed as signal data is reclaimed and freed by on_chooser_response.
    auto run = std::make_unique<ChooserRun>(ChooserRun{dialog, multiple, std::move(reply)});
    g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), run.release());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Any kind other than "warning" or "error" shows as information, including the "info" default the
// caller passes when none is given.
GtkMessageType message_type(const std::string& kind) {
    if (kind == "warning")
        return GTK_MESSAGE_WARNING;
    if (kind == "error")
        return GTK_MESSAGE_ERROR;
    return GTK_MESSAGE_INFO;
}

} // namespace

void register_dialog_plugin(CommandRegistry& registry, GtkWindow* parent, Automation automation) {
    auto state = std::make_shared<DialogState>();
    state->parent = parent;

    // Answers a scripted dialog at once; false when no answer is queued.
    auto scripted = [state](Reply& reply) {
        if (state->scripted_answers.empty())
            return false;
        // Answers are consumed first in, first out, so queued answers pair with dialog commands in
        // the order those commands arrive.
        Json answer = std::move(state->scripted_answers.front());
        state->scripted_answers.pop_front();
        reply(answer);
        return true;
    };

    registry.add_deferred("plugin:dialog|open",
                          {{"directory", ArgType::Boolean, Required::No},
                           {"multiple", ArgType::Boolean, Required::No},
                           {"filters", ArgType::Any, Required::No},
                           {"defaultPath", ArgType::Text, Required::No},
                           {"title", ArgType::Text, Required::No}},
                          [state, scripted](const Args& args, Reply reply) {
                              // A queued answer takes precedence over the real chooser, with no
                              // check that it fits this command.
                              if (scripted(reply))
                                  return;
                              open_chooser(*state,
                                           args.boolean("directory", false)
                                               ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                               : GTK_FILE_CHOOSER_ACTION_OPEN,
                                           args, std::move(reply));
                          });
    registry.add_deferred("plugin:dialog|save",
                          {{"filters", ArgType::Any, Required::No},
                           {"defaultPath", ArgType::Text, Required::No},
                           {"title", ArgType::Text, Required::No}},
                          [state, scripted](const Args& args, Reply reply) {
                              if (scripted(reply))
                                  return;
                              open_chooser(*state, GTK_FILE_CHOOSER_ACTION_SAVE, args,
                                           std::move(reply));
                          });
    registry.add_deferred(
        "plugin:dialog|message",
        {{"message", ArgType::Text},
         {"title", ArgType::Text, Required::No},
         {"kind", ArgType::Text, Required::No}},
        [state, scripted](const Args& args, Reply reply) {
            if (scripted(reply))
                return;
            // The message goes through "%s", so any percent signs in it are shown as text rather
            // than read as a format.
            GtkWidget* dialog =
                gtk_message_dialog_new(state->parent, GTK_DIALOG_MODAL,
                                       message_type(args.optional_text("kind").value_or("info")),
                                       GTK_BUTTONS_OK, "%s", args.text("message").c_str());
            if (auto title = args.optional_text("title"))
                gtk_window_set_title(GTK_WINDOW(dialog), title->c_str());
            auto owned = std::make_unique<Reply>(std::move(reply));
            // Any response, including closing the window, destroys the dialog and answers "Ok".
            // The Reply released below is reclaimed and freed inside this handler.
            g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                                 std::unique_ptr<Reply> answer(static_cast<Reply*>(data));
                                 gtk_widget_destroy(GTK_WIDGET(d));
                                 (*answer)(Json("Ok"));
                             }),
                             owned.release());
            gtk_widget_show(dialog);
        });

    if (automation == Automation::On) {
        // Registered only under automation. The queued answer is the argument's JSON as given, and
        // the command itself returns null.
        registry.add("automation:dialog_answer", RunsOn::Main,
                     {{"answer", ArgType::Any, Required::No}},
                     [state](const Args& args) -> Result<Json> {
                         state->scripted_answers.push_back(args.json("answer"));
                         return Json();
                     });
    }
}

} // namespace korvane
