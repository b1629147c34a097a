#include "host/shell/linux/webkit_schemes.hpp"

#include "host/app/identity.hpp"
#include "host/shell/linux/glib_ptr.hpp"

#include <climits>
#include <cstdlib>
#include <libsoup/soup.h>
#include <memory>

namespace korvane {
namespace {

void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, const char* mime,
            int status, const char* reason) {
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, status, reason);
    webkit_uri_scheme_response_set_content_type(response, mime);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The page (korvane://localhost) fetches previews and document bytes from this scheme.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "korvane://localhost");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

void finish_status(WebKitURISchemeRequest* request, int status, const char* reason) {
    GObjectPtr<GInputStream> empty(g_memory_input_stream_new());
    finish(request, empty.get(), 0, "text/plain", status, reason);
}

struct AppScheme {
    const AppContext* context;
    std::string invoke_path;
    InvokeRequestHandler on_invoke;
};

void serve_app(WebKitURISchemeRequest* request, gpointer data) {
    const auto* scheme = static_cast<const AppScheme*>(data);
    const AppContext* context = scheme->context;
    const char* host_path = webkit_uri_scheme_request_get_path(request);
    std::string uri = webkit_uri_scheme_request_get_uri(request);
    if (uri.rfind(std::string(kAppOrigin) + "/", 0) != 0) {
        finish_status(request, 404, "Not Found");
        return;
    }
    if (scheme->on_invoke && host_path != nullptr && scheme->invoke_path == host_path) {
        scheme->on_invoke(request);
        return;
    }
    const EmbeddedAsset* asset = context->assets.find(host_path != nullptr ? host_path : "/");
    if (asset == nullptr) {
        finish_status(request, 404, "Not Found");
        return;
    }
    auto bytes = decompress_asset(*asset);
    if (!bytes) {
        finish_status(request, 500, "Internal Server Error");
        return;
    }
    auto size = static_cast<gint64>(bytes->size());
    GBytesPtr owned(g_bytes_new(bytes->data(), bytes->size()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(owned.get()));
    std::string mime(asset->mime);
    finish(request, stream.get(), size, mime.c_str(), 200, "OK");
}

std::optional<std::string> resolve_real_path(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr)
        return std::nullopt;
    return std::string(buffer);
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
    const auto* context = static_cast<const AppContext*>(data);
    auto path = asset_url_to_path(webkit_uri_scheme_request_get_uri(request));
    if (!path) {
        finish_status(request, 400, "Bad Request");
        return;
    }
    auto resolved = check_path_in_scope(path.value(), context->asset_scope, resolve_real_path);
    if (!resolved) {
        finish_status(request, 403, "Forbidden");
        return;
    }
    GObjectPtr<GFile> file(g_file_new_for_path(resolved->c_str()));
    GErrorPtr error;
    GObjectPtr<GFileInfo> info(g_file_query_info(file.get(),
                                                 G_FILE_ATTRIBUTE_STANDARD_SIZE
                                                 "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE
                                                 "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
                                                 G_FILE_QUERY_INFO_NONE, nullptr, error.out()));
    if (!info || g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) {
        finish_status(request, 404, "Not Found");
        return;
    }
    GObjectPtr<GFileInputStream> stream(g_file_read(file.get(), nullptr, error.out()));
    if (!stream) {
        finish_status(request, 403, "Forbidden");
        return;
    }
    const char* content_type = g_file_info_get_content_type(info.get());
    GCharPtr mime(content_type != nullptr ? g_content_type_get_mime_type(content_type) : nullptr);
    finish(request, G_INPUT_STREAM(stream.get()), g_file_info_get_size(info.get()),
           mime ? mime.get() : "application/octet-stream", 200, "OK");
}

} // namespace

void register_schemes(WebKitWebContext* web_context, const AppContext& context,
                      std::string invoke_path, InvokeRequestHandler on_invoke) {
    auto scheme = std::make_unique<AppScheme>(
        AppScheme{&context, std::move(invoke_path), std::move(on_invoke)});
    webkit_web_context_register_uri_scheme(
        web_context, "korvane", serve_app, scheme.release(),
        [](gpointer data) { std::unique_ptr<AppScheme>(static_cast<AppScheme*>(data)); });
    auto* data = const_cast<AppContext*>(&context);
    webkit_web_context_register_uri_scheme(web_context, "asset", serve_asset, data, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    for (const char* scheme : {"korvane", "asset"}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
}

} // namespace korvane
