/*
 * Connects the app's page to the command registry through an injected script and two transports.
 * The script exposes invoke on a frozen window object and sends messages of 64 KiB or less as
 * script messages with reply, and larger ones as POST bodies to the app scheme. Both entries
 * accept only messages from the attached view while it shows an app page. dispatch then checks the
 * per-bridge random token, finds and decodes the command, and routes it. The encoded answer goes
 * back through a PendingReply or PendingRequest that shared ownership keeps alive until it is
 * sent, unless stop_answering has cleared the flag first.
 */
#include "host/shell/linux/webkit_bridge.hpp"

#include "host/core/identity.hpp"
#include "host/core/json_parse.hpp"
#include "host/shell/command_route.hpp"
#include "host/shell/linux/glib_ptr.hpp"
#include "host/shell/linux/main_loop.hpp"

#include <openssl/rand.h>

namespace korvane {
namespace {

// Used both in the injected script and in the signal detail, so the two always name the same
// handler.
constexpr const char* kHandlerName = "korvane";

std::string random_token() {
    // 24 random bytes become 48 hex characters, high nibble first; for example, the byte 0xa7
    // becomes "a7". Without a random source the program stops.
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        g_error("no secure random source for the bridge token");
    static const char* kHex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

// The answer travels as one JSON text: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
std::string encode_answer(const Result<std::string>& answer) {
    // The value is already JSON text and is spliced in as it is. The error is serialized with
    // replacement, so invalid UTF-8 becomes replacement characters instead of throwing.
    if (answer)
        return R"({"ok":true,"value":)" + answer.value() + "}";
    return R"({"ok":false,"error":)" +
           Json(answer.error()).dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
}

// Owns one pending script-message reply until it is answered, on the main thread.
class PendingReply {
  public:
    // Takes its own references on the reply and the JS context, so both outlive the signal handler
    // that created them. Copying is deleted so the reply reference is dropped exactly once.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* js)
        : m_reply(webkit_script_message_reply_ref(reply)), m_js(GObjectPtr<JSCContext>::ref(js)) {}
    ~PendingReply() { webkit_script_message_reply_unref(m_reply); }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    void answer(const std::string& text) {
        // The answer goes back as a JS string, which the page script passes to JSON.parse.
        GObjectPtr<JSCValue> value(jsc_value_new_string(m_js.get(), text.c_str()));
        webkit_script_message_reply_return_value(m_reply, value.get());
    }

  private:
    WebKitScriptMessageReply* m_reply;
    GObjectPtr<JSCContext> m_js;
};

// Owns one pending app-scheme request until it is answered, on the main thread.
class PendingRequest {
  public:
    explicit PendingRequest(WebKitURISchemeRequest* request)
        : m_request(GObjectPtr<WebKitURISchemeRequest>::ref(request)) {}

    // The response length is the byte count of the text, sent as application/json.
    void answer(const std::string& text) {
        GBytesPtr bytes(g_bytes_new(text.data(), text.size()));
        GObjectPtr<GInputStream> body(g_memory_input_stream_new_from_bytes(bytes.get()));
        GObjectPtr<WebKitURISchemeResponse> response(
            webkit_uri_scheme_response_new(body.get(), static_cast<gint64>(text.size())));
        webkit_uri_scheme_response_set_content_type(response.get(), "application/json");
        webkit_uri_scheme_request_finish_with_response(m_request.get(), response.get());
    }

  private:
    GObjectPtr<WebKitURISchemeRequest> m_request;
};

// The whole request body; WebKit hands it over already in memory.
std::string read_all(GInputStream* stream) {
    std::string out;
    if (stream == nullptr)
        return out;
    // A read of 0 means the end and a negative read means an error. Either one returns what has
    // been read so far.
    char buffer[64 * 1024];
    for (;;) {
        gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (got <= 0)
            return out;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

std::string WebKitBridge::page_script(const std::string& token, const std::string& api_base) {
    std::string script = R"JS((() => {
  const handler = window.webkit.messageHandlers.@HANDLER@;
  const token = "@TOKEN@";
  // Past this size a call goes as a request body: bytes instead of script-message copies.
  const large = 64 * 1024;
  const invoke = (name, args) => {
    let message;
    try {
      message = JSON.stringify({ t: token, cmd: String(name), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(String(e));
    }
    const sent =
      message.length > large
        ? fetch("@INVOKE_URL@", { method: "POST", body: message }).then((r) => r.text())
        : handler.postMessage(message);
    return sent.then((text) => {
      const answer = JSON.parse(text);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  };
  const convertFileSrc = (path) => "asset://localhost/" + encodeURIComponent(path);
  // Asked for now, while the page's own scripts still load: the state its first view needs.
  const startState = invoke("app_start_state");
  startState.catch(() => undefined);
  Object.defineProperty(window, "__KORVANE_HOST__", {
    value: Object.freeze({ invoke, convertFileSrc, apiBase: @API_BASE@, startState }),
    writable: false,
    configurable: false,
  });
})();)JS";
    auto fill = [&script](std::string_view placeholder, const std::string& value) {
        script.replace(script.find(placeholder), placeholder.size(), value);
    };
    fill("@HANDLER@", kHandlerName);
    fill("@TOKEN@", token);
    fill("@INVOKE_URL@", std::string(kAppOrigin) + kInvokePath);
    fill("@API_BASE@", Json(api_base).dump()); // a JSON string is a JavaScript string literal
    return script;
}

WebKitBridge::WebKitBridge(WebKitUserContentManager* content_manager,
                           const CommandRegistry& registry, const std::string& api_base)
    : m_content_manager(content_manager), m_registry(registry), m_token(random_token()) {
    std::string source = page_script(m_token, api_base);
    // The app's own page in the top frame only: previews, and any other document that might
    // end up in the window, never see the bridge object or its token.
    static const gchar* const kAllowList[] = {kAppPages, nullptr};
    // Injected at document start into the top frame of the allow-listed app pages only, before any
    // of the page's own scripts run.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kAllowList, nullptr);
    webkit_user_content_manager_add_script(content_manager, script);
    webkit_user_script_unref(script);
    // The signal detail selects messages for this handler alone, and this is passed as the
    // handler's data.
    webkit_user_content_manager_register_script_message_handler_with_reply(content_manager,
                                                                           kHandlerName, nullptr);
    std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
    m_handler_id = g_signal_connect(content_manager, signal.c_str(), G_CALLBACK(on_message), this);
}

WebKitBridge::~WebKitBridge() {
    // Disconnect first so no message arrives while the bridge is being destroyed.
    if (m_handler_id != 0)
        g_signal_handler_disconnect(m_content_manager, m_handler_id);
}

// Replies still in flight check the flag and drop their answers. Clearing the view makes
// sent_by_app_page reject every later message.
void WebKitBridge::stop_answering() {
    *m_answering = false;
    m_view = nullptr;
}

// Answers are stopped before the workers are shut down, so nothing that finishes during shutdown
// reaches the page.
void WebKitBridge::shutdown() {
    stop_answering();
    m_workers.shutdown();
}

void WebKitBridge::attach(WebKitWebView* view) {
    m_view = view;
}

// Rejects everything before attach and after stop_answering, and any view other than the attached
// one. The view's current URI must also be an app page.
bool WebKitBridge::sent_by_app_page(WebKitWebView* view) const {
    if (view == nullptr || view != m_view)
        return false;
    const char* uri = webkit_web_view_get_uri(view);
    return uri != nullptr && is_app_page_uri(uri);
}

bool is_app_page_uri(std::string_view uri) {
    constexpr std::string_view kPrefix = "korvane://localhost/";
    return uri.substr(0, kPrefix.size()) == kPrefix;
}

gboolean WebKitBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer self) {
    auto* bridge = static_cast<WebKitBridge*>(self);
    // Messages carry no frame of their own: the page in the top frame must be the app's.
    if (!bridge->sent_by_app_page(bridge->m_view)) {
        // Every rejection uses the same text. Returning TRUE tells WebKit that the reply has been
        // handled.
        webkit_script_message_reply_return_error_message(reply, "Malformed host message.");
        return TRUE;
    }
    if (!jsc_value_is_string(value)) {
        webkit_script_message_reply_return_error_message(reply, "Malformed host message.");
        return TRUE;
    }
    GCharPtr text(jsc_value_to_string(value));
    // Shared so the reply lives until the respond callback runs, which can be after this handler
    // has returned.
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    bridge->dispatch(text.get(),
                     [pending, answering = bridge->m_answering](const std::string& answer) {
                         if (*answering)
                             pending->answer(answer);
                     });
    return TRUE;
}

void WebKitBridge::handle_scheme_request(WebKitURISchemeRequest* request) {
    // Created first so that even a rejected request is finished with an answer.
    auto pending = std::make_shared<PendingRequest>(request);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method == nullptr || std::string_view(method) != "POST" ||
        !sent_by_app_page(webkit_uri_scheme_request_get_web_view(request))) {
        pending->answer(encode_answer(fail("Malformed host message.")));
        return;
    }
    GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
    std::string message = read_all(body.get());
    dispatch(message, [pending, answering = m_answering](const std::string& answer) {
        if (*answering)
            pending->answer(answer);
    });
}

void WebKitBridge::dispatch(std::string_view message, Respond respond) {
    auto answer_text = [respond](const Result<std::string>& result) {
        respond(encode_answer(result));
    };
    auto document = parse_json(message);
    Json parsed = document ? std::move(document.value()) : Json();
    // Unparsable text becomes null and fails the object check. The token must match exactly and
    // cmd must be a string. A missing args member reaches decode as null.
    if (!parsed.is_object() || !parsed.contains("t") || !parsed["t"].is_string() ||
        parsed["t"].get_ref<const std::string&>() != m_token || !parsed.contains("cmd") ||
        !parsed["cmd"].is_string()) {
        answer_text(fail("Malformed host message."));
        return;
    }
    std::string name = parsed["cmd"].get<std::string>();
    const Command* command = m_registry.find(name);
    if (command == nullptr) {
        answer_text(fail(unknown_command_message(name)));
        return;
    }
    auto args = m_registry.decode(*command, std::move(parsed["args"]));
    if (!args) {
        answer_text(fail(args.error()));
        return;
    }
    // The command's answer or failure reaches respond through answer_text.
    route_command(m_registry, *command, std::move(args.value()), m_workers, default_main_thread(),
                  std::move(answer_text));
}

} // namespace korvane
