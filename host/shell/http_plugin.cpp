#include "host/shell/http_plugin.hpp"

#include "host/core/identity.hpp"
#include "host/core/utf8.hpp"
#include "host/shell/scope.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <curl/curl.h>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace korvane {
namespace {

// Answers the page cannot use are not worth holding in memory.
constexpr std::size_t kMaxResponseMiB = 64;
constexpr std::size_t kMaxResponseBytes = kMaxResponseMiB << 20;
// Cancellations that arrived before their request started, kept so that the request still
// stops; request ids are unique per page, so old entries only need to age out.
constexpr std::size_t kMaxEarlyCancellations = 256;

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// Requests that may be cancelled, by the id the page chose. Touched from the main thread
// (cancel) and from workers (fetch), hence the mutex.
class CancelTable {
  public:
    Result<CancelFlag> begin(std::uint64_t rid) {
        std::lock_guard lock(m_mutex);
        if (m_running.contains(rid))
            return fail("The request id " + std::to_string(rid) + " is already in use.");
        auto flag = std::make_shared<std::atomic<bool>>(false);
        if (auto early = std::find(m_early.begin(), m_early.end(), rid); early != m_early.end()) {
            m_early.erase(early);
            flag->store(true);
        }
        m_running.emplace(rid, flag);
        return flag;
    }
    void end(std::uint64_t rid) {
        std::lock_guard lock(m_mutex);
        m_running.erase(rid);
    }
    void cancel(std::uint64_t rid) {
        std::lock_guard lock(m_mutex);
        if (auto it = m_running.find(rid); it != m_running.end()) {
            it->second->store(true);
            return;
        }
        m_early.push_back(rid);
        if (m_early.size() > kMaxEarlyCancellations)
            m_early.pop_front();
    }

  private:
    std::mutex m_mutex;
    std::map<std::uint64_t, CancelFlag> m_running;
    std::deque<std::uint64_t> m_early;
};

// Removes a request from the table on every way out of a fetch.
class CancelRegistration {
  public:
    CancelRegistration(CancelTable& table, std::optional<std::uint64_t> rid)
        : m_table(table), m_rid(rid) {}
    CancelRegistration(const CancelRegistration&) = delete;
    CancelRegistration& operator=(const CancelRegistration&) = delete;
    ~CancelRegistration() {
        if (m_rid)
            m_table.end(*m_rid);
    }

  private:
    CancelTable& m_table;
    std::optional<std::uint64_t> m_rid;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// RFC 9110 §5.6.2 token, the syntax of methods and header names.
bool is_token(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) !=
                                      std::string_view::npos;
    });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The scheme, host and port as libcurl itself will read them must be those that were allowed,
// so that no difference between two URL parsers can send a request elsewhere.
bool curl_reads_same_origin(CURLU* url, const Origin& allowed) {
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl_url_get(url, which, &text, flags) != CURLUE_OK)
            return std::nullopt;
        CurlText owned(text);
        return std::string(text);
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || part(CURLUPART_USER, 0) || part(CURLUPART_PASSWORD, 0))
        return false;
    std::string bare_host = *host;
    if (bare_host.size() > 2 && bare_host.front() == '[' && bare_host.back() == ']')
        bare_host = bare_host.substr(1, bare_host.size() - 2);
    return lower(*scheme) == allowed.scheme && lower(bare_host) == allowed.host &&
           *port == std::to_string(allowed.port);
}

struct Transfer {
    std::string body;
    bool too_large = false;
    int status_line_count = 0;
    std::string status_text;
    Json headers = Json::object();
    CancelFlag cancelled;
    // Set when the program is closing: every transfer of the plug-in stops, and none starts.
    const std::atomic<bool>* closing = nullptr;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->body.size() + bytes > kMaxResponseBytes) {
        transfer->too_large = true;
        return 0; // makes libcurl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.substr(0, 5) == "HTTP/") {
        // A new response starts (after a 1xx answer, for example): only the last one counts.
        ++transfer->status_line_count;
        transfer->headers = Json::object();
        transfer->status_text.clear();
        auto first_space = line.find(' ');
        auto second_space =
            first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
        if (second_space != std::string_view::npos)
            transfer->status_text = to_utf8_lossy(trim(line.substr(second_space + 1)));
        return bytes;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return bytes; // the blank line that ends the block
    std::string name = to_utf8_lossy(lower(std::string(trim(line.substr(0, colon)))));
    std::string value = to_utf8_lossy(trim(line.substr(colon + 1)));
    if (transfer->headers.contains(name))
        transfer->headers[name] = transfer->headers[name].get<std::string>() + ", " + value;
    else
        transfer->headers[name] = value;
    return bytes;
}

bool stopped(const Transfer& transfer) {
    return (transfer.closing != nullptr && transfer.closing->load()) ||
           (transfer.cancelled && transfer.cancelled->load());
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return stopped(*static_cast<Transfer*>(user)) ? 1 : 0;
}

// How long a waiting transfer goes without looking at its cancel flag. libcurl's own progress
// callback comes only about once a second while nothing arrives, which let a stopped AI request
// stay open long enough for the service to finish it and charge.
constexpr int kCancelCheckMs = 50;

// Runs the transfer to its end, looking at the cancel flag at least every kCancelCheckMs: a
// cancel closes the connection within that time, so the service sees the client leave before it
// answers. Answers CURLE_ABORTED_BY_CALLBACK when stopped.
CURLcode perform_until_stopped(CURL* handle, const Transfer& transfer) {
    CurlMulti multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_SEND_ERROR;
            break;
        }
        if (running == 0)
            break;
        if (stopped(transfer)) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(multi.get(), nullptr, 0, kCancelCheckMs, nullptr) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
    }
    if (running == 0) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                code = message->data.result;
        }
    }
    curl_multi_remove_handle(multi.get(), handle);
    return code;
}

// Headers the transfer itself decides; letting the page set them could desynchronise the
// message framing or the virtual host.
bool is_reserved_header(const std::string& lower_name) {
    return lower_name == "host" || lower_name == "content-length" ||
           lower_name == "transfer-encoding" || lower_name == "connection" ||
           lower_name == "expect";
}

// What goes after the headers: nothing, an empty form of libcurl's POST, or the page's text.
enum class Payload { None, Empty, Text };

Result<CurlList> build_header_list(const Args& args, Payload payload) {
    curl_slist* raw = nullptr;
    auto append = [&](const std::string& line) -> bool {
        curl_slist* grown = curl_slist_append(raw, line.c_str());
        if (grown == nullptr)
            return false;
        raw = grown;
        return true;
    };
    bool has_content_type = false;
    bool ok = true;
    std::string refused;
    if (args.has("headers")) {
        for (const auto& [name, value] : args.json("headers").items()) {
            std::string lower_name = lower(name);
            if (!is_token(name) || !value.is_string() || is_reserved_header(lower_name) ||
                value.get_ref<const std::string&>().find_first_of(std::string("\r\n\0", 3)) !=
                    std::string::npos) {
                refused = name;
                break;
            }
            has_content_type = has_content_type || lower_name == "content-type";
            const auto& text = value.get_ref<const std::string&>();
            // "Name;" is libcurl's way to send a header with an empty value.
            ok = ok && append(text.empty() ? name + ";" : name + ": " + text);
        }
    }
    // libcurl would declare any POST body a form; a page's body without a declared type is text,
    // and an empty one has no type.
    if (payload == Payload::Text && !has_content_type)
        ok = ok && append("Content-Type: text/plain;charset=UTF-8");
    if (payload == Payload::Empty && !has_content_type)
        ok = ok && append("Content-Type:");
    ok = ok && append("Expect:"); // no 100-continue round trip for larger bodies
    CurlList list(raw);
    if (!refused.empty())
        return fail("The header " + refused + " is not allowed.");
    if (!ok)
        return fail("Network error: out of memory.");
    return list;
}

Result<Json> fetch(const Args& args, const std::string& api_base, CancelTable& cancels,
                   const std::atomic<bool>& closing) {
    const std::string& url = args.text("url");
    const std::string refused_url = "The URL " + url + " is not allowed.";
    if (!http_url_allowed(url, api_base))
        return fail(refused_url);
    auto origin = parse_origin(url);
    CurlUrl parsed(curl_url());
    if (!origin || !parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        !curl_reads_same_origin(parsed.get(), *origin))
        return fail(refused_url);

    std::string method = args.optional_text("method").value_or("GET");
    // Standard methods are case-insensitive; others are sent as written.
    for (const char* standard : {"DELETE", "GET", "HEAD", "OPTIONS", "PATCH", "POST", "PUT"})
        if (upper(method) == standard)
            method = standard;
    if (!is_token(method) || upper(method) == "CONNECT" || upper(method) == "TRACE" ||
        upper(method) == "TRACK")
        return fail("The method " + method + " is not allowed.");
    auto body = args.optional_text("body");
    if (body && (method == "GET" || method == "HEAD"))
        return fail("A " + method + " request cannot have a body.");

    Payload payload = body ? Payload::Text : method == "POST" ? Payload::Empty : Payload::None;
    auto headers = build_header_list(args, payload);
    if (!headers)
        return fail(headers.error());

    Transfer transfer;
    transfer.closing = &closing;
    auto rid = args.unsigned_integer("rid");
    if (rid) {
        auto flag = cancels.begin(*rid);
        if (!flag)
            return fail(flag.error());
        transfer.cancelled = std::move(flag.value());
    }
    CancelRegistration registration(cancels, rid);

    CurlEasy easy(curl_easy_init());
    if (!easy)
        return fail("Network error: couldn't start a request.");
    CURL* handle = easy.get();
    std::array<char, CURL_ERROR_SIZE> error_text{};
    const std::string user_agent = std::string(kProductName) + "/" + kVersion;
    curl_easy_setopt(handle, CURLOPT_CURLU, parsed.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A redirect could leave the allowed origin; the page sees the 3xx answer instead.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text.data());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers->get());
    if (is_loopback_host(origin->host))
        curl_easy_setopt(handle, CURLOPT_NOPROXY, origin->host.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    if (method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (method == "GET") {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else {
        if (method != "POST")
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (payload != Payload::None) {
            // The size goes first, so that libcurl copies exactly that many bytes.
            std::string_view payload = body ? std::string_view(*body) : std::string_view("");
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(payload.size()));
            curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, payload.data());
        }
    }

    if (stopped(transfer))
        return fail("Request cancelled.");
    CURLcode code = perform_until_stopped(handle, transfer);
    if (stopped(transfer))
        return fail("Request cancelled.");
    if (transfer.too_large)
        return fail("Network error: the response is larger than " +
                    std::to_string(kMaxResponseMiB) + " MiB.");
    if (code != CURLE_OK)
        return fail("Network error: " + std::string(error_text[0] != '\0'
                                                        ? error_text.data()
                                                        : curl_easy_strerror(code)));

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    char* effective_url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective_url);
    return Json{{"status", status},
                {"statusText", transfer.status_text},
                {"headers", std::move(transfer.headers)},
                {"body", to_utf8_lossy(transfer.body)},
                {"url", effective_url != nullptr ? std::string(effective_url) : url}};
}

} // namespace

void register_http_plugin(CommandRegistry& registry, std::string api_base) {
    // Once, before any worker can start a request.
    static std::once_flag curl_ready;
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    auto cancels = std::make_shared<CancelTable>();
    auto closing = std::make_shared<std::atomic<bool>>(false);
    registry.add("plugin:http|fetch", RunsOn::Background,
                 {{"url", ArgType::Text},
                  {"method", ArgType::Text, Required::No},
                  {"headers", ArgType::Object, Required::No},
                  {"body", ArgType::Text, Required::No},
                  {"rid", ArgType::UnsignedInteger, Required::No}},
                 [cancels, closing, api_base = std::move(api_base)](const Args& args) {
                     return fetch(args, api_base, *cancels, *closing);
                 });
    registry.add("plugin:http|cancel", RunsOn::Main, {{"rid", ArgType::UnsignedInteger}},
                 [cancels](const Args& args) -> Result<Json> {
                     cancels->cancel(*args.unsigned_integer("rid"));
                     return Json(nullptr);
                 });
    // Closing: requests under way end within kCancelCheckMs with "Request cancelled.", and those
    // that start later end before connecting, so no worker holds the process open waiting for a
    // server.
    registry.add_closing_step([closing] { closing->store(true); });
}

} // namespace korvane
