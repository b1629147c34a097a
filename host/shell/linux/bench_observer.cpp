/*
 * Injects a script into top-level frames at document start and routes its korvaneBench messages to
 * a C++ callback. The callback lives on the heap, owned by the signal connection, and the destroy
 * notifier frees it when the handler is disconnected.
 */
#include "host/shell/linux/bench_observer.hpp"

#include "host/shell/linux/glib_ptr.hpp"

#include <memory>

namespace korvane {

void add_bench_observer(WebKitUserContentManager* content, const std::string& source,
                        std::function<void(const std::string&)> received) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(content, "korvaneBench");
    using Received = std::function<void(const std::string&)>;
    g_signal_connect_data(
        content, "script-message-received::korvaneBench",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
            // GCharPtr frees the string from jsc_value_to_string once the callback returns.
            GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
            (*static_cast<Received*>(data))(text.get());
        }),
        std::make_unique<Received>(std::move(received)).release(),
        [](gpointer data, GClosure*) { std::unique_ptr<Received>(static_cast<Received*>(data)); },
        GConnectFlags(0));
}

} // namespace korvane
