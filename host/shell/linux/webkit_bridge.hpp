#pragma once
// The invoke bridge: `window.__KORVANE_HOST__.invoke(name, args)` in the page becomes a call
// into the command registry; the answer goes back as the promise's value or rejection.
// Small calls travel as script messages; large ones (a whole data map) as the body of a POST to
// the app scheme, which carries bytes and skips the script-message copies.

#include "host/app/command_registry.hpp"
#include "host/core/worker_pool.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace korvane {

class WebKitBridge {
  public:
    // Installs the page script and the message handler on `content_manager`. The registry and
    // the content manager must outlive the bridge. Main thread only.
    WebKitBridge(WebKitUserContentManager* content_manager, const CommandRegistry& registry);
    ~WebKitBridge();
    WebKitBridge(const WebKitBridge&) = delete;
    WebKitBridge& operator=(const WebKitBridge&) = delete;

    // The script that defines the bridge object before any page script runs.
    static std::string page_script(const std::string& token);

    // Answers a POST to kInvokePath on the app scheme. Main thread only.
    void handle_scheme_request(WebKitURISchemeRequest* request);
    static constexpr const char* kInvokePath = "/.invoke";

  private:
    // Receives the answer as JSON text: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
    using Respond = std::function<void(const std::string&)>;

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self);
    void dispatch(std::string_view message, Respond respond);

    WebKitUserContentManager* m_content_manager;
    const CommandRegistry& m_registry;
    std::string m_token; // proves a message came from the bridge object, not another frame
    gulong m_handler_id = 0;
    WorkerPool m_workers{2};
};

} // namespace korvane
