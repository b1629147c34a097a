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
#include <optional>
#include <thread>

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
// (fetch, cancel) and from the network thread (a request ending), hence the mutex.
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
    return transfer.cancelled && transfer.cancelled->load();
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return stopped(*static_cast<Transfer*>(user)) ? 1 : 0;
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

// One request on its way: everything libcurl reads or writes during the transfer, at an address
// that stays put until the transfer has ended. Ending it frees its request id.
struct Job {
    Job(CancelTable& cancels, std::optional<std::uint64_t> rid) : registration(cancels, rid) {}

    CurlUrl url;
    CurlList headers;
    CurlEasy easy;
    Transfer transfer;
    std::array<char, CURL_ERROR_SIZE> error_text{};
    std::string requested_url;
    CancelRegistration registration;
};

// Checks the page's request and sets up its transfer, without touching the network. Main thread.
Result<std::unique_ptr<Job>> prepare(const Args& args, const std::string& api_base,
                                     CancelTable& cancels) {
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

    auto rid = args.unsigned_integer("rid");
    CancelFlag cancelled;
    if (rid) {
        auto flag = cancels.begin(*rid);
        if (!flag)
            return fail(flag.error());
        cancelled = std::move(flag.value());
    }
    auto job = std::make_unique<Job>(cancels, rid);
    job->transfer.cancelled = std::move(cancelled);
    job->url = std::move(parsed);
    job->headers = std::move(headers.value());
    job->requested_url = url;
    job->easy.reset(curl_easy_init());
    if (!job->easy)
        return fail("Network error: couldn't start a request.");
    CURL* handle = job->easy.get();
    Transfer& transfer = job->transfer;
    // libcurl keeps its own copies of the texts set here, except for the URL handle, the header
    // list and the error buffer, which the job holds.
    const std::string user_agent = std::string(kProductName) + "/" + kVersion;
    curl_easy_setopt(handle, CURLOPT_CURLU, job->url.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A redirect could leave the allowed origin; the page sees the 3xx answer instead.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Each request has a connection of its own, closed when it ends: no idle connection stays
    // open to the service between requests, so the service sees every request end as it ends.
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, job->error_text.data());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, job->headers.get());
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

    return job;
}

// What the page gets for a transfer libcurl has finished with `code`. Engine thread.
Result<Json> outcome(Job& job, CURLcode code) {
    Transfer& transfer = job.transfer;
    CURL* handle = job.easy.get();
    if (stopped(transfer))
        return fail("Request cancelled.");
    if (transfer.too_large)
        return fail("Network error: the response is larger than " +
                    std::to_string(kMaxResponseMiB) + " MiB.");
    if (code != CURLE_OK)
        return fail("Network error: " + std::string(job.error_text[0] != '\0'
                                                        ? job.error_text.data()
                                                        : curl_easy_strerror(code)));

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    char* effective_url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective_url);
    return Json{{"status", status},
                {"statusText", transfer.status_text},
                {"headers", std::move(transfer.headers)},
                {"body", to_utf8_lossy(transfer.body)},
                {"url", effective_url != nullptr ? std::string(effective_url) : job.requested_url}};
}

// A cancel, or the program closing, reaches a waiting transfer within this time even if the wake
// that goes with it were lost; libcurl's own progress callback comes only about once a second
// while nothing arrives, which let a stopped AI request stay open long enough for the service to
// finish it and charge.
constexpr int kCancelCheckMs = 50;
// With nothing under way the thread only waits to be woken.
constexpr int kIdleWaitMs = 60 * 60 * 1000;

// Drives every request of the plug-in from one thread of its own with a libcurl multi handle, so
// a request that waits a minute for an AI answer holds no worker of the bridge. Requests start
// from the main thread; each answer is posted back to it, where its reply runs and ends.
class HttpEngine {
  public:
    explicit HttpEngine(MainThread& main_thread)
        : m_main_thread(main_thread), m_multi(curl_multi_init()) {
        if (m_multi)
            m_thread = std::thread([this] { run(); });
    }
    ~HttpEngine() { close(); }
    HttpEngine(const HttpEngine&) = delete;
    HttpEngine& operator=(const HttpEngine&) = delete;

    CancelTable& cancels() { return m_cancels; }

    // Hands `job` to the thread. Once closed, it is refused here with "Request cancelled.".
    // Main thread.
    void start(std::unique_ptr<Job> job, Reply reply) {
        if (!m_multi)
            return reply(fail("Network error: couldn't start a request."));
        std::unique_lock lock(m_mutex);
        if (m_closed) {
            lock.unlock();
            return reply(fail("Request cancelled."));
        }
        m_arrived.push_back({std::move(job), std::move(reply)});
        lock.unlock();
        wake();
    }

    // Makes the thread look at the cancel flags now. Any thread.
    void wake() {
        if (m_multi)
            curl_multi_wakeup(m_multi.get());
    }

    // For closing: ends every request under way with "Request cancelled." (an answer the closed
    // main thread drops), refuses later ones and joins the thread, which takes milliseconds. Main
    // thread; later calls do nothing.
    void close() {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        wake();
        if (m_thread.joinable())
            m_thread.join();
    }

  private:
    struct Pending {
        std::unique_ptr<Job> job;
        Reply reply;
    };

    // Frees the job (and with it its request id) before the answer can reach the page, so the
    // page may use the id again as soon as it has its answer.
    void finish(Pending pending, Result<Json> result) {
        pending.job.reset();
        m_main_thread.post(
            [reply = std::move(pending.reply), result = std::move(result)]() { reply(result); });
    }

    void run() {
        CURLM* multi = m_multi.get();
        std::map<CURL*, Pending> running;
        auto end = [&](std::map<CURL*, Pending>::iterator it, Result<Json> result) {
            curl_multi_remove_handle(multi, it->first); // closes the connection if unfinished
            Pending pending = std::move(it->second);
            running.erase(it);
            finish(std::move(pending), std::move(result));
        };
        for (;;) {
            std::deque<Pending> arrived;
            bool closed = false;
            {
                std::lock_guard lock(m_mutex);
                arrived.swap(m_arrived);
                closed = m_closed;
            }
            if (closed) {
                for (auto& pending : arrived)
                    finish(std::move(pending), fail("Request cancelled."));
                while (!running.empty())
                    end(running.begin(), fail("Request cancelled."));
                return;
            }
            for (auto& pending : arrived) {
                // Cancelled before it started: it never connects.
                if (stopped(pending.job->transfer)) {
                    finish(std::move(pending), fail("Request cancelled."));
                    continue;
                }
                CURL* handle = pending.job->easy.get();
                if (curl_multi_add_handle(multi, handle) != CURLM_OK) {
                    finish(std::move(pending), fail("Network error: couldn't start a request."));
                    continue;
                }
                running.emplace(handle, std::move(pending));
            }
            int still_running = 0;
            CURLMcode performed = curl_multi_perform(multi, &still_running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                auto it = running.find(message->easy_handle);
                if (message->msg == CURLMSG_DONE && it != running.end())
                    end(it, outcome(*it->second.job, message->data.result));
            }
            for (auto it = running.begin(); it != running.end();) {
                auto next = std::next(it);
                if (performed != CURLM_OK)
                    end(it, fail(std::string("Network error: ") + curl_multi_strerror(performed)));
                else if (stopped(it->second.job->transfer))
                    end(it, fail("Request cancelled."));
                it = next;
            }
            curl_multi_poll(multi, nullptr, 0, running.empty() ? kIdleWaitMs : kCancelCheckMs,
                            nullptr);
        }
    }

    MainThread& m_main_thread;
    CancelTable m_cancels; // outlives the jobs, which free their ids in it
    CurlMulti m_multi;
    std::mutex m_mutex;
    std::deque<Pending> m_arrived;
    bool m_closed = false;
    std::thread m_thread; // last: it ends before what it uses goes
};

} // namespace

void register_http_plugin(CommandRegistry& registry, MainThread& main_thread,
                          std::string api_base) {
    // Once, before any request can start.
    static std::once_flag curl_ready;
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    auto engine = std::make_shared<HttpEngine>(main_thread);
    registry.add_deferred("plugin:http|fetch",
                          {{"url", ArgType::Text},
                           {"method", ArgType::Text, Required::No},
                           {"headers", ArgType::Object, Required::No},
                           {"body", ArgType::Text, Required::No},
                           {"rid", ArgType::UnsignedInteger, Required::No}},
                          [engine, api_base = std::move(api_base)](const Args& args, Reply reply) {
                              auto job = prepare(args, api_base, engine->cancels());
                              if (!job)
                                  return reply(fail(job.error()));
                              engine->start(std::move(job.value()), std::move(reply));
                          });
    registry.add("plugin:http|cancel", RunsOn::Main, {{"rid", ArgType::UnsignedInteger}},
                 [engine](const Args& args) -> Result<Json> {
                     engine->cancels().cancel(*args.unsigned_integer("rid"));
                     engine->wake();
                     return Json(nullptr);
                 });
    // Closing: requests under way end at once with "Request cancelled.", and those asked for
    // later are refused before connecting, so nothing holds the process open waiting for a
    // server.
    registry.add_closing_step([engine] { engine->close(); });
}

} // namespace korvane
