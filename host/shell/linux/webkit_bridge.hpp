#pragma once
// The invoke bridge: `window.__KORVANE_HOST__.invoke(name, args)` in the page becomes a call
// into the command registry; the answer goes back as the promise's value or rejection.
// Small calls travel as script messages; large ones (a whole data map) as the body of a POST to
// the app scheme, which carries bytes and skips the script-message copies.

#include "host/core/command_registry.hpp"
#include "host/core/worker_pool.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace korvane {

// Whether `uri` is one of the app's own pages (korvane://localhost/…).
bool is_app_page_uri(std::string_view uri);

class WebKitBridge {
  public:
    // Installs the page script and the message handler on `content_manager`. The registry and
    // the content manager must outlive the bridge. `api_base` is handed to the page as the
    // bridge object's `apiBase`: the one address of the cloud service the page talks to.
    // Main thread only.
    WebKitBridge(WebKitUserContentManager* content_manager, const CommandRegistry& registry,
                 const std::string& api_base);
    ~WebKitBridge();
    WebKitBridge(const WebKitBridge&) = delete;
    WebKitBridge& operator=(const WebKitBridge&) = delete;

    // Messages are answered only while `view`'s top frame shows the app's own page.
    void attach(WebKitWebView* view);

    // For closing, the moment the window goes: nothing more is answered; a reply that comes
    // later is dropped. Main thread only.
    void stop_answering();
    // Then, once the loop has ended: stops taking background calls and joins the workers after
    // they finish what they have. Main thread only.
    void shutdown();

    // The pages that get the bridge object (a user-script URL pattern).
    static constexpr const char* kAppPages = "korvane://localhost/*";

    // The script that defines the bridge object before any page script runs.
    static std::string page_script(const std::string& token, const std::string& api_base);

    // Answers a POST to kInvokePath on the app scheme. Main thread only.
    void handle_scheme_request(WebKitURISchemeRequest* request);
    static constexpr const char* kInvokePath = "/.invoke";

  private:
    // Receives the answer as JSON text: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
    using Respond = std::function<void(const std::string&)>;

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self);
    void dispatch(std::string_view message, Respond respond);
    bool sent_by_app_page(WebKitWebView* view) const;

    WebKitUserContentManager* m_content_manager;
    WebKitWebView* m_view = nullptr;
    const CommandRegistry& m_registry;
    std::string m_token; // proves a message came from the bridge object, not another frame
    gulong m_handler_id = 0;
    // False once shut down; the replies check it before they touch the page. Main thread only.
    std::shared_ptr<bool> m_answering = std::make_shared<bool>(true);
    WorkerPool m_workers{2};
};

} // namespace korvane
