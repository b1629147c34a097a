/*
 * Registers the two custom URI schemes on a WebKit web context and answers their requests. The app
 * scheme answers only its own origin: the invoke path goes to the given handler, and any other
 * path is served from the embedded, compressed bundle with a strict content policy. The asset
 * scheme opens a local file within the context's scope and streams it from the checked descriptor
 * with passive headers. Both build their answers through finish, which adds the shared CORS and
 * no-store headers.
 */
#include "host/shell/linux/webkit_schemes.hpp"

#include "host/core/identity.hpp"
#include "host/shell/asset_files.hpp"
#include "host/shell/linux/glib_ptr.hpp"
#include "host/shell/linux/start_trace.hpp"

#include <gio/gunixinputstream.h>
#include <initializer_list>
#include <libsoup/soup.h>
#include <memory>

namespace korvane {
namespace {

// What the app's own pages may load: the bundle itself, previews and document bytes from the
// asset protocol, and nothing from anywhere else. Scripts and workers come only from the bundle;
// inline styles stay allowed for the style attributes the views set.
constexpr const char* kAppContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; worker-src 'self'; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' asset: data: blob:; "
    "font-src 'self' data:; connect-src 'self' asset:; frame-src asset:; media-src 'self' asset:; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// One extra response header, appended after the shared ones in finish.
struct Header {
    const char* name;
    const char* value;
};

// Builds a response from `stream` of `length` bytes, then drops this function's own reference to
// it once the request is finished.
void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, const char* mime,
            int status, const char* reason, std::initializer_list<Header> extra = {}) {
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, status, reason);
    webkit_uri_scheme_response_set_content_type(response, mime);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The headers given here replace the response's own, the type included; with nosniff a
    // response without it would be refused as a stylesheet or script.
    soup_message_headers_set_content_type(headers, mime, nullptr);
    // The page (korvane://localhost) fetches previews and document bytes from this scheme.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "korvane://localhost");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    for (const auto& header : extra)
        soup_message_headers_append(headers, header.name, header.value);
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

// An empty text/plain body of length 0, for errors; the extra headers still go out, so asset
// errors keep their passive headers.
void finish_status(WebKitURISchemeRequest* request, int status, const char* reason,
                   std::initializer_list<Header> extra = {}) {
    GObjectPtr<GInputStream> empty(g_memory_input_stream_new());
    finish(request, empty.get(), 0, "text/plain", status, reason, extra);
}

// Owned by the scheme registration: the destroy notify in register_schemes deletes it, while
// `context` is only borrowed.
struct AppScheme {
    const AppContext* context;
    std::string invoke_path;
    InvokeRequestHandler on_invoke;
};

// Order matters: the origin check runs first, so even the invoke path on another host gets 404; an
// empty `on_invoke` sends the invoke path to the bundle lookup like any other path.
void serve_app(WebKitURISchemeRequest* request, gpointer data) {
    const auto* scheme = static_cast<const AppScheme*>(data);
    const AppContext* context = scheme->context;
    const char* host_path = webkit_uri_scheme_request_get_path(request);
    std::string uri = webkit_uri_scheme_request_get_uri(request);
    // rfind from position 0 is a prefix test: it returns 0 only when the URI begins with the
    // origin followed by "/".
    if (uri.rfind(std::string(kAppOrigin) + "/", 0) != 0) {
        finish_status(request, 404, "Not Found");
        return;
    }
    if (scheme->on_invoke && host_path != nullptr && scheme->invoke_path == host_path) {
        scheme->on_invoke(request);
        return;
    }
    // A request with no path is looked up as "/".
    const EmbeddedAsset* asset = context->assets.find(host_path != nullptr ? host_path : "/");
    if (asset == nullptr) {
        finish_status(request, 404, "Not Found");
        return;
    }
    start_trace("serve:", host_path != nullptr ? host_path : "/");
    auto bytes = decompress_asset(*asset);
    // A bundle entry that fails to decompress answers 500, not 404.
    if (!bytes) {
        finish_status(request, 500, "Internal Server Error");
        return;
    }
    auto size = static_cast<gint64>(bytes->size());
    // g_bytes_new copies the data, so the stream stays valid after `bytes` goes out of scope at
    // return.
    GBytesPtr owned(g_bytes_new(bytes->data(), bytes->size()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(owned.get()));
    std::string mime(asset->mime);
    finish(request, stream.get(), size, mime.c_str(), 200, "OK",
           {{"Content-Security-Policy", kAppContentSecurityPolicy},
            {"X-Content-Type-Options", "nosniff"}});
    start_trace("served:", host_path != nullptr ? host_path : "/");
}

// Only the statuses listed get their phrase; any other, such as 500, goes out as "Error".
const char* reason_phrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 415:
        return "Unsupported Media Type";
    default:
        return "Error";
    }
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
    const auto* context = static_cast<const AppContext*>(data);
    std::initializer_list<Header> passive = {
        {"Content-Security-Policy", kAssetContentSecurityPolicy},
        {"X-Content-Type-Options", kAssetContentTypeOptions},
        // The page may see that the bytes it was handed are passive.
        {"Access-Control-Expose-Headers", "Content-Security-Policy, X-Content-Type-Options"}};
    // Any status other than 200 from open_asset is answered with an empty body and that status.
    AssetFile file = open_asset(webkit_uri_scheme_request_get_uri(request), context->asset_scope);
    if (file.status != 200) {
        finish_status(request, file.status, reason_phrase(file.status), passive);
        return;
    }
    // The stream owns the descriptor that was checked: the bytes sent are that file's.
    GObjectPtr<GInputStream> stream(g_unix_input_stream_new(file.fd.release(), TRUE));
    finish(request, stream.get(), static_cast<gint64>(file.size), file.mime.c_str(), 200, "OK",
           passive);
}

} // namespace

void register_schemes(WebKitWebContext* web_context, const AppContext& context,
                      std::string invoke_path, InvokeRequestHandler on_invoke) {
    auto scheme = std::make_unique<AppScheme>(
        AppScheme{&context, std::move(invoke_path), std::move(on_invoke)});
    // The request's path is compared with the stored invoke path on every app-scheme request.
    webkit_web_context_register_uri_scheme(
        web_context, "korvane", serve_app, scheme.release(),
        [](gpointer data) { std::unique_ptr<AppScheme>(static_cast<AppScheme*>(data)); });
    // The cast only fits the gpointer parameter; serve_asset reads it back as const, and the
    // nullptr destroy notify leaves the context to its owner.
    auto* data = const_cast<AppContext*>(&context);
    webkit_web_context_register_uri_scheme(web_context, "asset", serve_asset, data, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    // Both schemes are marked secure and CORS-enabled, which the Access-Control-Allow-Origin
    // header in finish depends on for fetches from the page.
    for (const char* scheme : {"korvane", "asset"}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
}

} // namespace korvane
